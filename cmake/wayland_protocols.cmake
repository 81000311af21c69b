# The Wayland protocols the saver speaks besides the core one, as C bindings
# made by wayland-scanner at build time and compiled as C: xdg-shell from
# wayland-protocols (the layer shell refers to its popups), and wlroots' layer
# shell, which no binary package carries: its XML comes from Debian's wlroots
# source package, checked by the SHA-256 of the upstream tarball and of the
# file itself, and is kept once per machine for every build folder. The
# virtual pointer's XML comes from the same tarball, for a test tool.
include(${CMAKE_SOURCE_DIR}/cmake/debian_source.cmake)

pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WEXEL_WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(wexel_wayland_protocols_dir wayland-protocols pkgdatadir)
if(NOT WEXEL_WAYLAND_SCANNER OR NOT wexel_wayland_protocols_dir)
  message(FATAL_ERROR "wayland-scanner or wayland-protocols is missing: run scripts/setup.sh")
endif()

set(WEXEL_WLROOTS_SOURCE_PACKAGE wlroots)
set(WEXEL_WLROOTS_VERSION_PATTERN "^0\\.15\\.1-")
set(WEXEL_WLROOTS_ORIG wlroots_0.15.1.orig.tar.xz)
set(WEXEL_WLROOTS_ORIG_SHA256 e55b07264339dc258afbf950b36da932d510caf6e9721d500f9a94d27ce2f14d)
set(WEXEL_WLROOTS_PROTOCOLS
  wlr-layer-shell-unstable-v1 996b8c66e1c2276c443336d4cb174634e8e5948823779042f244930525b79cc2
  wlr-virtual-pointer-unstable-v1 3ff6d540be0bc5228195bf072bde42117ea17945a5c2061add5d3cf97d6bb524)

wexel_machine_cache(wayland-protocols wexel_protocols_cache)
# Whether every XML file is in the cache, unchanged.
function(wexel_protocols_cached out)
  set(cached TRUE)
  set(pairs ${WEXEL_WLROOTS_PROTOCOLS})
  while(pairs)
    list(POP_FRONT pairs name sha256)
    set(file ${wexel_protocols_cache}/${name}.xml)
    if(EXISTS ${file})
      file(SHA256 ${file} actual)
    else()
      set(actual "")
    endif()
    if(NOT actual STREQUAL sha256)
      set(cached FALSE)
    endif()
  endwhile()
  set(${out} ${cached} PARENT_SCOPE)
endfunction()

wexel_protocols_cached(wexel_cached)
if(NOT wexel_cached)
  # One build at a time fills the cache; a build that waited finds it filled.
  file(MAKE_DIRECTORY ${wexel_protocols_cache}/sources)
  file(LOCK ${wexel_protocols_cache}/lock GUARD FILE TIMEOUT 600)
  wexel_protocols_cached(wexel_cached)
  if(NOT wexel_cached)
    message(STATUS "Fetching the layer shell's XML from Debian's ${WEXEL_WLROOTS_SOURCE_PACKAGE} source (once per machine)")
    wexel_fetch_source(${wexel_protocols_cache}/sources ${WEXEL_WLROOTS_SOURCE_PACKAGE}
                       "${WEXEL_WLROOTS_VERSION_PATTERN}" ${WEXEL_WLROOTS_ORIG} ${WEXEL_WLROOTS_ORIG_SHA256}
                       WEXEL_WLROOTS_SOURCE)
    set(work ${wexel_protocols_cache}/partial)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    set(pairs ${WEXEL_WLROOTS_PROTOCOLS})
    while(pairs)
      list(POP_FRONT pairs name sha256)
      wexel_run(tar -xJf ${wexel_protocols_cache}/sources/${WEXEL_WLROOTS_ORIG} -C ${work}
                --strip-components=2 wlroots-0.15.1/protocol/${name}.xml)
      file(SHA256 ${work}/${name}.xml actual)
      if(NOT actual STREQUAL sha256)
        message(FATAL_ERROR "${name}.xml has SHA-256 ${actual}, not the pinned ${sha256}")
      endif()
      # Moved into place whole: a build stopped half-way leaves no file that looks right.
      file(RENAME ${work}/${name}.xml ${wexel_protocols_cache}/${name}.xml)
    endwhile()
    file(REMOVE_RECURSE ${work})
  endif()
  file(LOCK ${wexel_protocols_cache}/lock RELEASE)
endif()

# Makes the client header and the code of one protocol's XML into the build's
# generated/wayland folder; appends the code to the list named by sources.
function(wexel_wayland_binding xml name sources)
  set(folder ${CMAKE_BINARY_DIR}/generated/wayland)
  add_custom_command(
    OUTPUT ${folder}/${name}.h ${folder}/${name}.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${WEXEL_WAYLAND_SCANNER} client-header ${xml} ${folder}/${name}.h
    COMMAND ${WEXEL_WAYLAND_SCANNER} private-code ${xml} ${folder}/${name}.c
    DEPENDS ${xml}
    VERBATIM)
  set(${sources} ${${sources}} ${folder}/${name}.c ${folder}/${name}.h PARENT_SCOPE)
endfunction()

enable_language(C)
set(wexel_protocol_sources)
wexel_wayland_binding(${wexel_wayland_protocols_dir}/stable/xdg-shell/xdg-shell.xml xdg-shell wexel_protocol_sources)
wexel_wayland_binding(${wexel_protocols_cache}/wlr-layer-shell-unstable-v1.xml wlr-layer-shell-unstable-v1
                      wexel_protocol_sources)
add_library(wexel_wayland_protocols STATIC ${wexel_protocol_sources})
target_include_directories(wexel_wayland_protocols PUBLIC ${CMAKE_BINARY_DIR}/generated/wayland)
target_link_libraries(wexel_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

# The virtual pointer, for the test tool that moves the pointer under a compositor.
set(wexel_pointer_sources)
wexel_wayland_binding(${wexel_protocols_cache}/wlr-virtual-pointer-unstable-v1.xml wlr-virtual-pointer-unstable-v1
                      wexel_pointer_sources)
add_library(wexel_wayland_pointer_protocol STATIC EXCLUDE_FROM_ALL ${wexel_pointer_sources})
target_include_directories(wexel_wayland_pointer_protocol PUBLIC ${CMAKE_BINARY_DIR}/generated/wayland)
target_link_libraries(wexel_wayland_pointer_protocol PUBLIC PkgConfig::WAYLAND_CLIENT)
