# What `cmake --install` puts under the prefix, and nothing else:
#   bin/wexel-saver
#   lib/x86_64-linux-gnu/wexel-saver/libwebgpu_wrapper.so and libEGL.so (on
#     Debian; lib/wexel-saver/ elsewhere), found through the program's RPATH,
#     relative to the program
#   share/man/man6/wexel-saver.6.gz
#   share/xscreensaver/config/wexel-saver.xml, XScreenSaver's description
#   share/applications/wexel-saver.desktop, the menu's launcher of the show in
#     a window, and its icon, share/icons/hicolor/NxN/apps/wexel-saver.png
#   share/doc/wexel-saver/: the copyright file in Debian's machine-readable
#     form, the changelog, and the GPU library's licence, which its terms ask
#     to travel with it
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

# Compressed without a name or time stamp, so the same source gives the same bytes.
function(wexel_gzip source output target)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
set(wexel_manual_page ${CMAKE_BINARY_DIR}/wexel-saver.6.gz)
wexel_gzip(${CMAKE_SOURCE_DIR}/linux/wexel-saver.6 ${wexel_manual_page} manual_page)
# The version is native (no Debian revision), so Debian looks for changelog.gz.
set(wexel_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
wexel_gzip(${CMAKE_SOURCE_DIR}/linux/changelog ${wexel_changelog} changelog)
# Whatever builds the program leaves a folder that installs: scripts/run.sh
# builds only the program, and `cmake --install` after it needs these too.
add_dependencies(wexel-saver manual_page changelog)

install(TARGETS wexel-saver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${WEXEL_DAWN_LIBRARY} DESTINATION ${WEXEL_PRIVATE_LIBDIR})
install(TARGETS egl_bare_name LIBRARY DESTINATION ${WEXEL_PRIVATE_LIBDIR})
install(FILES ${wexel_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/linux/wexel-saver.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${CMAKE_SOURCE_DIR}/linux/wexel-saver.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# scripts/icons.sh makes the pictures, the same as the Windows program's icon.
foreach(size IN ITEMS 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/wexel-saver-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME wexel-saver.png)
endforeach()
set(wexel_docdir ${CMAKE_INSTALL_DATADIR}/doc/wexel-saver)
install(FILES ${CMAKE_SOURCE_DIR}/linux/copyright ${wexel_changelog} DESTINATION ${wexel_docdir})
install(FILES ${WEXEL_DAWN_DIR}/LICENSE DESTINATION ${wexel_docdir} RENAME webgpu_wrapper.LICENSE)

# A stripped install (the package's, or `cmake --install --strip`) strips the
# GPU library too, which CMake leaves alone as a file it did not build, and
# drops the sections Debian's own packaging drops. The build's copies keep
# their symbols for debugging.
set(wexel_strip_code [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(binary IN ITEMS @CMAKE_INSTALL_BINDIR@/wexel-saver
                            @WEXEL_PRIVATE_LIBDIR@/libwebgpu_wrapper.so @WEXEL_PRIVATE_LIBDIR@/libEGL.so)
      set(binary "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binary}")
      execute_process(COMMAND "@CMAKE_STRIP@" --strip-unneeded --remove-section=.comment
        --remove-section=.note "${binary}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "could not strip ${binary}")
      endif()
    endforeach()
  endif()
]])
string(CONFIGURE "${wexel_strip_code}" wexel_strip_code @ONLY)
install(CODE "${wexel_strip_code}")
