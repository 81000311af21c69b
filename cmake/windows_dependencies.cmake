# SDL2 and libpng for the Windows build, from Debian's own source packages at
# the versions the Linux build uses, cross-built once per machine into a cache
# outside every build folder and shared by all of them (the reproducibility
# rebuild included). zlib comes from Debian's libz-mingw-w64-dev.
#
# The pins: the upstream version and the SHA-256 of Debian's copy of the
# upstream tarball (cmake/debian_source.cmake). Debian's revision of it (its
# security patches) is the newest the archive offers, and it is part of the
# cache's key with the hash of its patch set, the cross toolchain's package
# versions and every flag: a Debian update gives a new key and a new build,
# never a stale one under an old name.
include(${CMAKE_SOURCE_DIR}/cmake/debian_source.cmake)

set(WEXEL_SDL2_SOURCE_PACKAGE libsdl2)
set(WEXEL_SDL2_VERSION_PATTERN "^2\\.26\\.5\\+dfsg-")
set(WEXEL_SDL2_ORIG libsdl2_2.26.5+dfsg.orig.tar.gz)
set(WEXEL_SDL2_ORIG_SHA256 b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3)
set(WEXEL_PNG_SOURCE_PACKAGE libpng1.6)
set(WEXEL_PNG_VERSION_PATTERN "^1\\.6\\.39-")
set(WEXEL_PNG_ORIG libpng1.6_1.6.39.orig.tar.gz)
set(WEXEL_PNG_ORIG_SHA256 a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441)
set(WEXEL_ZLIB_LIBRARY ${CMAKE_FIND_ROOT_PATH}/lib/libz.a)
set(WEXEL_ZLIB_INCLUDE_DIR ${CMAKE_FIND_ROOT_PATH}/include)

# Only the parts of SDL the program uses: windows, events, threads, timers.
set(WEXEL_SDL2_OPTIONS
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON
  -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF
  -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF
  -DSDL_WASAPI=OFF -DSDL_XINPUT=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF)
set(WEXEL_PNG_OPTIONS
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
  -DZLIB_LIBRARY=${WEXEL_ZLIB_LIBRARY} -DZLIB_INCLUDE_DIR=${WEXEL_ZLIB_INCLUDE_DIR})

set(WEXEL_DEPS_CACHE "" CACHE PATH
    "Where SDL2 and libpng for Windows are built once per machine (empty: the user's cache folder)")
if(WEXEL_DEPS_CACHE)
  set(wexel_deps_cache ${WEXEL_DEPS_CACHE})
else()
  wexel_machine_cache(windows-libraries wexel_deps_cache)
endif()

# The installed version of a Debian package, into out.
function(wexel_package_version package out)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                  OUTPUT_VARIABLE version RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0 OR version STREQUAL "")
    message(FATAL_ERROR "${package} is not installed: run scripts/setup.sh")
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

# One build at a time fills the cache; a build that waited finds it filled.
file(MAKE_DIRECTORY ${wexel_deps_cache}/sources)
file(LOCK ${wexel_deps_cache}/lock GUARD FILE TIMEOUT 3600)

wexel_fetch_source(${wexel_deps_cache}/sources ${WEXEL_SDL2_SOURCE_PACKAGE} "${WEXEL_SDL2_VERSION_PATTERN}"
                   ${WEXEL_SDL2_ORIG} ${WEXEL_SDL2_ORIG_SHA256} WEXEL_SDL2_SOURCE)
wexel_fetch_source(${wexel_deps_cache}/sources ${WEXEL_PNG_SOURCE_PACKAGE} "${WEXEL_PNG_VERSION_PATTERN}"
                   ${WEXEL_PNG_ORIG} ${WEXEL_PNG_ORIG_SHA256} WEXEL_PNG_SOURCE)
# What shapes the libraries' bytes besides their sources: the cross compiler,
# its binutils and its C runtime headers, and the CMake that drives the build.
set(wexel_deps_toolchain)
foreach(package gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev cmake)
  wexel_package_version(${package} version)
  list(APPEND wexel_deps_toolchain "${package} ${version}")
endforeach()
file(SHA256 ${CMAKE_TOOLCHAIN_FILE} wexel_toolchain_file_sha256)

# Built in a folder that changes with the cache's place, which must not show
# in the program (cmake/reproducible.cmake): its name is mapped away.
set(wexel_deps_prefix_map "-ffile-prefix-map=<deps>=deps")
string(SHA256 wexel_deps_key "${WEXEL_SDL2_ORIG_SHA256};${WEXEL_SDL2_SOURCE_VERSION};\
${WEXEL_SDL2_SOURCE_DSC_SHA256};${WEXEL_SDL2_SOURCE_DEBIAN_SHA256};${WEXEL_PNG_ORIG_SHA256};\
${WEXEL_PNG_SOURCE_VERSION};${WEXEL_PNG_SOURCE_DSC_SHA256};${WEXEL_PNG_SOURCE_DEBIAN_SHA256};\
${WEXEL_SDL2_OPTIONS};${WEXEL_PNG_OPTIONS};${wexel_deps_toolchain};${wexel_toolchain_file_sha256};\
${wexel_deps_prefix_map}")
string(SUBSTRING ${wexel_deps_key} 0 24 wexel_deps_key)
set(WEXEL_DEPS_DIR ${wexel_deps_cache}/${wexel_deps_key})
set(WEXEL_DEPS_PREFIX ${WEXEL_DEPS_DIR}/prefix)
# What went into the libraries and what came out, for the release's build record.
set(WEXEL_DEPS_RECORD ${WEXEL_DEPS_DIR}/record.txt CACHE INTERNAL "")

# Unpacks a fetched source, with Debian's patches applied, into <work>/src/<name>.
function(wexel_unpack_source dsc work name)
  file(MAKE_DIRECTORY ${work}/src)
  wexel_run(dpkg-source --no-check -q -x ${dsc} ${work}/src/${name})
endfunction()

function(wexel_build_dependency work name)
  set(build ${work}/build/${name})
  string(REPLACE "<deps>" "${work}" flags "${wexel_deps_prefix_map}")
  wexel_run(${CMAKE_COMMAND} -S ${work}/src/${name} -B ${build} -G ${CMAKE_GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=${work}/prefix -DCMAKE_C_FLAGS=${flags} ${ARGN})
  wexel_run(${CMAKE_COMMAND} --build ${build} --parallel 2)
  wexel_run(${CMAKE_COMMAND} --install ${build})
endfunction()

# The libraries are made in a folder of their own and moved into place whole,
# so that a build stopped half-way leaves nothing that looks finished.
if(NOT EXISTS ${WEXEL_DEPS_RECORD})
  set(work ${wexel_deps_cache}/${wexel_deps_key}.partial)
  message(STATUS "Building SDL2 and libpng for Windows into ${WEXEL_DEPS_DIR} (once per machine)")
  file(REMOVE_RECURSE ${work} ${WEXEL_DEPS_DIR})
  message(STATUS "Windows dependencies: ${WEXEL_SDL2_SOURCE_PACKAGE} ${WEXEL_SDL2_SOURCE_VERSION}, "
                 "${WEXEL_PNG_SOURCE_PACKAGE} ${WEXEL_PNG_SOURCE_VERSION}")
  wexel_unpack_source(${WEXEL_SDL2_SOURCE_DSC} ${work} sdl2)
  wexel_unpack_source(${WEXEL_PNG_SOURCE_DSC} ${work} png)
  wexel_build_dependency(${work} sdl2 ${WEXEL_SDL2_OPTIONS})
  wexel_build_dependency(${work} png ${WEXEL_PNG_OPTIONS})
  file(SHA256 ${work}/prefix/lib/libSDL2.a sdl2_sha256)
  file(SHA256 ${work}/prefix/lib/libpng16.a png_sha256)
  set(record
    "Windows-Source: ${WEXEL_SDL2_SOURCE_PACKAGE} ${WEXEL_SDL2_SOURCE_VERSION} dsc-sha256 ${WEXEL_SDL2_SOURCE_DSC_SHA256} debian-sha256 ${WEXEL_SDL2_SOURCE_DEBIAN_SHA256}"
    "Windows-Source: ${WEXEL_PNG_SOURCE_PACKAGE} ${WEXEL_PNG_SOURCE_VERSION} dsc-sha256 ${WEXEL_PNG_SOURCE_DSC_SHA256} debian-sha256 ${WEXEL_PNG_SOURCE_DEBIAN_SHA256}"
    "Windows-Library: libSDL2.a sha256 ${sdl2_sha256}"
    "Windows-Library: libpng16.a sha256 ${png_sha256}")
  list(JOIN record "\n" record)
  file(WRITE ${work}/record.txt "${record}\n")
  # Only what the program links is kept: the unpacked sources and build trees go.
  file(REMOVE_RECURSE ${work}/src ${work}/build)
  file(RENAME ${work} ${WEXEL_DEPS_DIR})
endif()
file(LOCK ${wexel_deps_cache}/lock RELEASE)

find_package(SDL2 CONFIG REQUIRED PATHS ${WEXEL_DEPS_PREFIX} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

add_library(wexel_zlib STATIC IMPORTED)
set_target_properties(wexel_zlib PROPERTIES IMPORTED_LOCATION ${WEXEL_ZLIB_LIBRARY}
                                            INTERFACE_INCLUDE_DIRECTORIES ${WEXEL_ZLIB_INCLUDE_DIR})
add_library(wexel_png STATIC IMPORTED)
set_target_properties(wexel_png PROPERTIES IMPORTED_LOCATION ${WEXEL_DEPS_PREFIX}/lib/libpng16.a
                                           INTERFACE_INCLUDE_DIRECTORIES ${WEXEL_DEPS_PREFIX}/include
                                           INTERFACE_LINK_LIBRARIES wexel_zlib)
