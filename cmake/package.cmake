# `cpack -G DEB` in the build folder makes wexel-saver_<version>_<arch>.deb from
# the install rules. dpkg-shlibdeps finds the dependencies of every installed
# binary; what the GPU library opens at run time is added at packaging time by
# cmake/package_depends.cmake.
set(CPACK_PACKAGE_NAME wexel-saver)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

# The changelog's newest entry names the version and who made it: it must be
# this version's, and its signer is the package's maintainer.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/linux/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/linux/changelog wexel_changelog_heading LIMIT_COUNT 1)
file(STRINGS ${CMAKE_SOURCE_DIR}/linux/changelog wexel_changelog_signer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT wexel_changelog_heading MATCHES "^wexel-saver \\(([^)]+)\\) "
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "linux/changelog does not begin with an entry for version ${PROJECT_VERSION}")
endif()
if(NOT wexel_changelog_signer MATCHES "^ -- ([^<]+ <[^>]+>)  ")
  message(FATAL_ERROR "linux/changelog's newest entry is not signed with a name and an address")
endif()
set(CPACK_PACKAGE_CONTACT "${CMAKE_MATCH_1}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver: a slow, living picture of a game's board")
set(CPACK_PACKAGE_DESCRIPTION [=[
Wexel draws a grid of softly glowing dots on which the pieces of a game appear,
move, flare, break away and fall, some of them as animated piece bodies; in
some scenes a night sky with stars, a full moon or shooting stars lies behind
the board. Seven scenes take over from one another every 72 seconds.
It runs full screen, in a window, inside XScreenSaver, or writes pictures to
PNG files without any display. It draws through Dawn (WebGPU), which uses
Vulkan or, in software, Mesa's OpenGL ES.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_depends.cmake)
# The same bytes from every build of a commit (cmake/reproducible.cmake).
set(CPACK_WEXEL_SOURCE_DATE_EPOCH ${WEXEL_SOURCE_DATE_EPOCH})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_repack.cmake)
include(CPack)
