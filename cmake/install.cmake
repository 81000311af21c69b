# What `cmake --install` puts under the prefix, and nothing else:
#   bin/wexel-saver
#   lib/x86_64-linux-gnu/wexel-saver/libwebgpu_wrapper.so and libEGL.so (on
#     Debian; lib/wexel-saver/ elsewhere), found through the program's RPATH,
#     relative to the program
#   share/man/man6/wexel-saver.6.gz
#   share/xscreensaver/config/wexel-saver.xml, XScreenSaver's description
#   share/doc/wexel-saver/, the GPU library's licence, which its terms ask to
#     travel with it
# The Debian package is made from the same rules (cmake/package.cmake).
include(GNUInstallDirs)

# A folder of the program's own, under the multiarch folder where there is one:
# there ldconfig has no business, and the package needs no script to run it.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(WEXEL_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/wexel-saver)
else()
  set(WEXEL_PRIVATE_LIBDIR lib/wexel-saver)
endif()
file(RELATIVE_PATH wexel_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${WEXEL_PRIVATE_LIBDIR})

# The GPU library opens EGL as libEGL.so, a name only Debian's development
# package provides, and crashes when it finds none. A library of that name
# beside it, which needs the runtime's libEGL.so.1, keeps the OpenGL ES back end
# working without development files. The build folder's program finds it too.
add_library(egl_bare_name SHARED ${CMAKE_SOURCE_DIR}/linux/egl_bare_name.cpp)
set_target_properties(egl_bare_name PROPERTIES
  OUTPUT_NAME EGL NO_SONAME TRUE LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(egl_bare_name PRIVATE -Wl,--no-as-needed -l:libEGL.so.1)
add_dependencies(wexel-saver egl_bare_name)

# An old-style DT_RPATH, not RUNPATH: the loader also searches it for the
# libraries the GPU library opens itself, which is how it finds libEGL.so above.
set_target_properties(wexel-saver PROPERTIES INSTALL_RPATH "$ORIGIN/${wexel_bin_to_lib}")
target_link_options(wexel-saver PRIVATE LINKER:--disable-new-dtags)

set(wexel_manual_page ${CMAKE_BINARY_DIR}/wexel-saver.6.gz)
add_custom_command(OUTPUT ${wexel_manual_page}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/linux/wexel-saver.6 ${wexel_manual_page}
  DEPENDS ${CMAKE_SOURCE_DIR}/linux/wexel-saver.6
  VERBATIM)
add_custom_target(manual_page ALL DEPENDS ${wexel_manual_page})

install(TARGETS wexel-saver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${WEXEL_DAWN_LIBRARY} DESTINATION ${WEXEL_PRIVATE_LIBDIR})
install(TARGETS egl_bare_name LIBRARY DESTINATION ${WEXEL_PRIVATE_LIBDIR})
install(FILES ${wexel_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/linux/wexel-saver.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${WEXEL_DAWN_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wexel-saver RENAME webgpu_wrapper.LICENSE)
