# Sources from Debian 12's archive, fetched with apt from its deb-src entries
# (scripts/setup.sh adds them, on Debian 13 too) and checked against a pinned
# SHA-256 of the upstream tarball: the Windows build's SDL2 and libpng, and
# the Wayland protocols that no binary package carries. apt checks every file it fetches
# against the archive's signed index; the tarball's hash makes sure that what
# is used is the code pinned here.
include_guard(GLOBAL)

# The folder under which such sources and what is made of them are kept once
# per machine and shared by every build folder, into out: under
# XDG_CACHE_HOME, or ~/.cache.
function(wexel_machine_cache name out)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(${out} $ENV{XDG_CACHE_HOME}/wexel-saver/${name} PARENT_SCOPE)
  else()
    set(${out} $ENV{HOME}/.cache/wexel-saver/${name} PARENT_SCOPE)
  endif()
endfunction()

function(wexel_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
endfunction()

# Fetches the newest source version of package that matches pattern and that
# the archive can give (its index may name a revision its mirror does not yet
# hold) into the folder sources, once, and checks the upstream tarball. Sets
# <prefix>_VERSION, <prefix>_DSC and <prefix>_DSC_SHA256 and
# <prefix>_DEBIAN_SHA256 (the SHA-256 of the .dsc, which names every file of
# the source with its hash, and of Debian's patch set).
function(wexel_fetch_source sources package pattern orig sha256 prefix)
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
    message(FATAL_ERROR "apt offers no source of ${package} matching ${pattern} (Debian 12's): on Debian 12 "
                        "or 13 run scripts/setup.sh, which adds deb-src entries for bookworm, bookworm-updates "
                        "and bookworm-security (or add them yourself and run apt-get update)")
  endif()
  list(SORT candidates COMPARE NATURAL ORDER DESCENDING)
  list(REMOVE_DUPLICATES candidates)
  set(fetched "")
  foreach(version IN LISTS candidates)
    string(REGEX REPLACE "^[0-9]+:" "" file_version "${version}")
    set(dsc ${sources}/${package}_${file_version}.dsc)
    set(patches ${sources}/${package}_${file_version}.debian.tar.xz)
    if(NOT EXISTS ${dsc} OR NOT EXISTS ${patches})
      execute_process(COMMAND apt-get source --download-only -qq ${package}=${version}
                      WORKING_DIRECTORY ${sources} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(EXISTS ${dsc} AND EXISTS ${patches})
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
  file(SHA256 ${dsc} dsc_sha256)
  file(SHA256 ${patches} debian_sha256)
  set(${prefix}_VERSION ${fetched} PARENT_SCOPE)
  set(${prefix}_DSC ${dsc} PARENT_SCOPE)
  set(${prefix}_DSC_SHA256 ${dsc_sha256} PARENT_SCOPE)
  set(${prefix}_DEBIAN_SHA256 ${debian_sha256} PARENT_SCOPE)
endfunction()

