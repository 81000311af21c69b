# Same source, same bytes: two builds of one commit, made in other folders, at
# other times, under another umask, give the same programs, packages and
# downloads, so anyone can check that a release was built from its source
# (tests/release/reproducible_test.sh builds everything twice and compares).
#
# WEXEL_SOURCE_DATE_EPOCH is the one moment the build stamps on what it packs:
# SOURCE_DATE_EPOCH when the caller sets it (as Debian's tools do), else the
# time of the commit being built, from git, or, in a source archive made by
# `git archive`, from cmake/source_date, which git fills in for it.
include_guard(GLOBAL)

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(WEXEL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/source_date)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/source_date WEXEL_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
  if(NOT WEXEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    find_package(Git QUIET)
    if(GIT_EXECUTABLE)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                      OUTPUT_VARIABLE WEXEL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      # A new commit changes the date: configure again when HEAD moves.
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
                      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                      OUTPUT_VARIABLE wexel_head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(wexel_head_log AND EXISTS "${wexel_head_log}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${wexel_head_log})
      endif()
    endif()
  endif()
endif()
if(NOT WEXEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no date to stamp the packages with: this is neither a git checkout nor a source "
                      "archive made by `git archive`; set SOURCE_DATE_EPOCH (seconds since 1970)")
endif()
set(WEXEL_SOURCE_DATE_EPOCH ${WEXEL_SOURCE_DATE_EPOCH} CACHE INTERNAL "The date on every file the build packs")

# Neither the source folder nor the build folder may show in what is built
# (__FILE__ in assertions, the debug information's file names and working
# folder): both are named as one fixed folder, /usr/src/wexel-saver, the
# build folder as its build/. That rule comes last, so it wins for a build
# folder inside the source folder. A debugger finds the source with
# `set substitute-path /usr/src/wexel-saver <checkout>`.
set(WEXEL_PREFIX_MAP_FLAGS -ffile-prefix-map=${CMAKE_SOURCE_DIR}=/usr/src/wexel-saver
                           -ffile-prefix-map=${CMAKE_BINARY_DIR}=/usr/src/wexel-saver/build)
add_compile_options(${WEXEL_PREFIX_MAP_FLAGS})
