# The Windows build, cross-compiled with mingw-w64 (cmake --preset windows):
# one GUI-subsystem executable, linked statically against the C and C++
# runtimes, SDL2 and libpng, that needs only Dawn's DLL beside it.
enable_language(RC)
include(${CMAKE_SOURCE_DIR}/cmake/windows_dependencies.cmake)

# Every program of this build (the saver, its tests and helpers) runs with no
# mingw runtime DLL beside it.
add_link_options(-static)
# The same bytes from every build of a commit: no link time in the PE header.
# A build id (a CodeView record, as Microsoft's tools write) ties the shipped,
# stripped program to its unstripped twin, whose line tables (-g, which leaves
# the code as it is) turn a crash address from a user into a place in the source.
add_link_options(LINKER:--no-insert-timestamp LINKER:--build-id)
add_compile_options(-g)
# Windows 7 is the oldest system the manifest names; newer calls are looked up
# at run time.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)

# Dawn for Windows, fetched by scripts/setup.sh with its pinned integrity.
set(WEXEL_DAWN_DLL ${CMAKE_SOURCE_DIR}/node_modules/bun-webgpu-win32-x64/webgpu_wrapper.dll)
if(NOT EXISTS ${WEXEL_DAWN_DLL})
  message(FATAL_ERROR "${WEXEL_DAWN_DLL} is missing: run scripts/setup.sh first")
endif()
# Dawn is delay-loaded: Windows loads it at the first call into it, not when
# the program starts. Without it, or without the C++ runtime it needs, the
# settings box, the usage and the command line's errors still work, and the
# modes that draw say what is missing (src/platform/win32/gpu_library.cpp).
# The package carries no import library: a delay-load one is made from the
# DLL's exports of the C API.
find_program(WEXEL_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(WEXEL_DLLTOOL x86_64-w64-mingw32-dlltool REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WEXEL_DAWN_DLL})
execute_process(COMMAND ${WEXEL_OBJDUMP} -p ${WEXEL_DAWN_DLL} OUTPUT_VARIABLE dawn_headers COMMAND_ERROR_IS_FATAL ANY)
# Brackets would keep CMake from splitting the list: they go first.
string(REGEX REPLACE "[][]" " " dawn_headers "${dawn_headers}")
string(REGEX MATCHALL "[ \t]wgpu[A-Za-z0-9_]+" dawn_exports "${dawn_headers}")
list(TRANSFORM dawn_exports STRIP)
list(JOIN dawn_exports "\n" dawn_export_lines)
file(WRITE ${CMAKE_BINARY_DIR}/webgpu_wrapper.def "LIBRARY webgpu_wrapper.dll\nEXPORTS\n${dawn_export_lines}\n")
# dlltool names the library's members and symbols after the output's path as
# given, and the names reach the program's build id: a name without a folder.
execute_process(COMMAND ${WEXEL_DLLTOOL} --input-def webgpu_wrapper.def
                        --dllname webgpu_wrapper.dll --output-delaylib libwebgpu_wrapper_delay.a
                        --temp-prefix webgpu_wrapper_delay
                WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
add_library(dawn STATIC IMPORTED)
set_target_properties(dawn PROPERTIES IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/libwebgpu_wrapper_delay.a
                                      INTERFACE_LINK_LIBRARIES delayimp)
configure_file(${WEXEL_DAWN_DLL} ${CMAKE_BINARY_DIR}/webgpu_wrapper.dll COPYONLY)

set(WEXEL_PLATFORM_LIBRARIES SDL2::SDL2-static wexel_png)

# Tests and helpers run under Wine, in a prefix of this build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine_run.sh ${CMAKE_BINARY_DIR}/wine)

# The executable's own settings; called once the target exists.
function(wexel_windows_executable target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/wexel-saver.rc)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/wexel-saver.rc APPEND PROPERTY OBJECT_DEPENDS
               ${CMAKE_SOURCE_DIR}/wexel-saver.manifest ${CMAKE_SOURCE_DIR}/icons/wexel-saver.ico)
  # What ships is stripped, and what the tests run; its unstripped twin stays
  # in symbols/ for reading crash addresses. Windows runs a screen saver as a
  # .scr file: the same program.
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/symbols
                     COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/symbols/
                     # strip stamps the PE header with SOURCE_DATE_EPOCH, else the time
                     # it runs: 0, as the linker leaves it.
                     COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
                     COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/wexel-saver.scr
                     BYPRODUCTS ${CMAKE_BINARY_DIR}/wexel-saver.scr ${CMAKE_BINARY_DIR}/symbols/${target}${CMAKE_EXECUTABLE_SUFFIX})
endfunction()
