# SDL2 and libpng for the Windows build, from Debian's own source packages at
# the versions the Linux build uses, cross-built once into the build folder
# (<build>/deps) and reused by every later configure. zlib comes from Debian's
# libz-mingw-w64-dev.
#
# The pins: the upstream version and the SHA-256 of Debian's copy of the
# upstream tarball. apt checks every file it fetches against the archive's
# signed index; the tarball hash makes sure that what is built is the code
# pinned here, whichever Debian revision (security patches) the archive
# offers at the time.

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

set(WEXEL_DEPS_DIR ${CMAKE_BINARY_DIR}/deps)
set(WEXEL_DEPS_PREFIX ${WEXEL_DEPS_DIR}/prefix)
# They go into the program: the folders they are built in must not show in it
# (cmake/reproducible.cmake).
set(WEXEL_DEPS_FLAGS "-ffile-prefix-map=${WEXEL_DEPS_DIR}=deps")
string(SHA256 wexel_deps_key
  "${WEXEL_SDL2_ORIG_SHA256};${WEXEL_PNG_ORIG_SHA256};${WEXEL_SDL2_OPTIONS};${WEXEL_PNG_OPTIONS};${CMAKE_CXX_COMPILER};${WEXEL_DEPS_FLAGS}")
set(WEXEL_DEPS_STAMP ${WEXEL_DEPS_PREFIX}/built-${wexel_deps_key}.stamp)

function(wexel_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
endfunction()

# Fetches the newest source version of package that matches pattern, checks
# its upstream tarball and unpacks it into <deps>/src/<name>.
function(wexel_fetch_source package pattern orig sha256 name)
  set(sources ${WEXEL_DEPS_DIR}/sources)
  file(MAKE_DIRECTORY ${sources})
  execute_process(COMMAND apt-cache showsrc --only-source ${package}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE listed ERROR_QUIET)
  string(REGEX MATCHALL "\nVersion: [^\n]+" versions "\n${listing}")
  set(candidates)
  foreach(line IN LISTS versions)
    string(REGEX REPLACE "^\nVersion: " "" version "${line}")
    if(version MATCHES "${pattern}")
      list(APPEND candidates ${version})
    endif()
  endforeach()
  if(NOT candidates)
    message(FATAL_ERROR "apt offers no source of ${package} matching ${pattern}: "
                        "run scripts/setup.sh, which adds Debian's deb-src entries")
  endif()
  list(SORT candidates COMPARE NATURAL ORDER DESCENDING)
  set(fetched "")
  foreach(version IN LISTS candidates)
    execute_process(COMMAND apt-get source --download-only -qq ${package}=${version}
                    WORKING_DIRECTORY ${sources} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
      set(fetched ${version})
      break()
    endif()
  endforeach()
  if(NOT fetched)
    message(FATAL_ERROR "none of the sources ${candidates} of ${package} could be fetched")
  endif()
  file(SHA256 ${sources}/${orig} actual)
  if(NOT actual STREQUAL sha256)
    message(FATAL_ERROR "${orig} has SHA-256 ${actual}, not the pinned ${sha256}")
  endif()
  string(REGEX REPLACE "^[0-9]+:" "" file_version "${fetched}")
  file(REMOVE_RECURSE ${WEXEL_DEPS_DIR}/src/${name})
  file(MAKE_DIRECTORY ${WEXEL_DEPS_DIR}/src)
  wexel_run(dpkg-source --no-check -q -x ${sources}/${package}_${file_version}.dsc ${WEXEL_DEPS_DIR}/src/${name})
  message(STATUS "Windows dependency: ${package} ${fetched}")
endfunction()

function(wexel_build_dependency name)
  set(build ${WEXEL_DEPS_DIR}/build/${name})
  file(REMOVE_RECURSE ${build})
  wexel_run(${CMAKE_COMMAND} -S ${WEXEL_DEPS_DIR}/src/${name} -B ${build} -G ${CMAKE_GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=${WEXEL_DEPS_PREFIX} -DCMAKE_C_FLAGS=${WEXEL_DEPS_FLAGS} ${ARGN})
  wexel_run(${CMAKE_COMMAND} --build ${build} --parallel 2)
  wexel_run(${CMAKE_COMMAND} --install ${build})
endfunction()

if(NOT EXISTS ${WEXEL_DEPS_STAMP})
  message(STATUS "Building SDL2 and libpng for Windows into ${WEXEL_DEPS_DIR} (once)")
  file(REMOVE_RECURSE ${WEXEL_DEPS_PREFIX})
  wexel_fetch_source(${WEXEL_SDL2_SOURCE_PACKAGE} "${WEXEL_SDL2_VERSION_PATTERN}" ${WEXEL_SDL2_ORIG}
                     ${WEXEL_SDL2_ORIG_SHA256} sdl2)
  wexel_fetch_source(${WEXEL_PNG_SOURCE_PACKAGE} "${WEXEL_PNG_VERSION_PATTERN}" ${WEXEL_PNG_ORIG}
                     ${WEXEL_PNG_ORIG_SHA256} png)
  wexel_build_dependency(sdl2 ${WEXEL_SDL2_OPTIONS})
  wexel_build_dependency(png ${WEXEL_PNG_OPTIONS})
  file(TOUCH ${WEXEL_DEPS_STAMP})
endif()

find_package(SDL2 CONFIG REQUIRED PATHS ${WEXEL_DEPS_PREFIX} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

add_library(wexel_zlib STATIC IMPORTED)
set_target_properties(wexel_zlib PROPERTIES IMPORTED_LOCATION ${WEXEL_ZLIB_LIBRARY}
                                            INTERFACE_INCLUDE_DIRECTORIES ${WEXEL_ZLIB_INCLUDE_DIR})
add_library(wexel_png STATIC IMPORTED)
set_target_properties(wexel_png PROPERTIES IMPORTED_LOCATION ${WEXEL_DEPS_PREFIX}/lib/libpng16.a
                                           INTERFACE_INCLUDE_DIRECTORIES ${WEXEL_DEPS_PREFIX}/include
                                           INTERFACE_LINK_LIBRARIES wexel_zlib)
