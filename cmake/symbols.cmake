# The Linux binaries' debugging information, for reading a user's crash
# address: `cmake --build <build> --target linux_symbols` makes
#   wexel-saver-<version>-linux-<arch>-symbols.tar.xz
# from the build's unstripped program, its libEGL.so and the GPU library as
# npm has it; the package ships them stripped, with the same build ids.
# Unpacked into / (or with gdb's debug-file-directory pointed at its
# usr/lib/debug), gdb and addr2line find each binary's symbols by its build id.
find_program(WEXEL_DPKG dpkg)
set(wexel_symbols_arch ${CMAKE_SYSTEM_PROCESSOR})
if(WEXEL_DPKG)
  execute_process(COMMAND ${WEXEL_DPKG} --print-architecture OUTPUT_VARIABLE wexel_symbols_arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(WEXEL_LINUX_SYMBOLS ${CMAKE_BINARY_DIR}/wexel-saver-${PROJECT_VERSION}-linux-${wexel_symbols_arch}-symbols.tar.xz)
add_custom_command(
  OUTPUT ${WEXEL_LINUX_SYMBOLS}
  COMMAND ${CMAKE_COMMAND} -DARCHIVE=${WEXEL_LINUX_SYMBOLS} -DSTAGE=${CMAKE_BINARY_DIR}/symbols
          -DDATE=${WEXEL_SOURCE_DATE_EPOCH} -DOBJCOPY=${CMAKE_OBJCOPY} -DREADELF=${CMAKE_READELF}
          -P ${CMAKE_SOURCE_DIR}/cmake/symbols_archive.cmake --
          $<TARGET_FILE:wexel-saver> $<TARGET_FILE:egl_bare_name> ${WEXEL_DAWN_LIBRARY}
  DEPENDS wexel-saver egl_bare_name ${WEXEL_DAWN_LIBRARY} ${CMAKE_SOURCE_DIR}/cmake/symbols_archive.cmake
  COMMENT "Making ${WEXEL_LINUX_SYMBOLS}"
  VERBATIM)
add_custom_target(linux_symbols DEPENDS ${WEXEL_LINUX_SYMBOLS})
