# Read by cpack. dpkg-shlibdeps sees only the libraries a binary names; the GPU
# library also opens some itself (watched with LD_DEBUG=files, in a window and
# in a snapshot, through Vulkan and OpenGL ES): libvulkan.so.1,
# libX11-xcb.so.1, libX11.so.6 (which the program names too, so dpkg-shlibdeps
# has it already) and libEGL.so (ours, naming libEGL.so.1, which
# dpkg-shlibdeps sees). The package test fails on any library the installed
# program loads from outside the package's dependencies.
set(wexel_opened_libraries libvulkan.so.1 libX11-xcb.so.1)

if(CPACK_GENERATOR STREQUAL "DEB")
  execute_process(COMMAND /sbin/ldconfig -p OUTPUT_VARIABLE wexel_library_cache)
  set(wexel_opened_packages)
  foreach(library IN LISTS wexel_opened_libraries)
    if(NOT wexel_library_cache MATCHES "\t${library} \\(libc6,x86-64\\) => ([^\n]+)/[^/\n]+\n")
      message(FATAL_ERROR "${library}, which the GPU library opens, is not installed here")
    endif()
    # dpkg knows files by the directory their package named, not by /lib's link.
    file(REAL_PATH ${CMAKE_MATCH_1} directory)
    execute_process(COMMAND dpkg-query --search ${directory}/${library}
      OUTPUT_VARIABLE owner RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "no package owns ${directory}/${library}")
    endif()
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    list(APPEND wexel_opened_packages ${owner})
  endforeach()
  list(JOIN wexel_opened_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
