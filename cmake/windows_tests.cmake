# Tests of the Windows build. They are Windows programs: CTest runs them under
# Wine through the cross-compiling emulator (scripts/wine_run.sh).

# GoogleTest from Debian's libgtest-dev sources, built for Windows.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The logic tests, as on Linux, less three: the PNG and whole-file tests drive
# POSIX files, devices and signals (tests/windows has the Windows side), and the allocation count
# replaces the global allocator with C11's aligned_alloc, which the Windows C
# runtime does not have.
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
list(REMOVE_ITEM UNIT_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/unit/png_file_test.cpp
     ${CMAKE_SOURCE_DIR}/tests/unit/whole_file_test.cpp ${CMAKE_SOURCE_DIR}/tests/unit/show_allocation_test.cpp)
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_link_libraries(unit_tests PRIVATE wexel gtest gtest_main)
add_test(NAME unit_tests COMMAND unit_tests)
set_tests_properties(unit_tests PROPERTIES LABELS unit TIMEOUT 300)

# The Windows side of the platform, the executable's resources, the window
# surface.
file(GLOB WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*_test.cpp)
add_executable(windows_tests ${WINDOWS_TEST_SOURCES})
target_include_directories(windows_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(windows_tests PRIVATE wexel gtest gtest_main)
add_dependencies(windows_tests wexel-saver windows_downloads)
target_compile_definitions(windows_tests PRIVATE WEXEL_VERSION=L"${PROJECT_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/wexel-saver.manifest ${CMAKE_BINARY_DIR}/tests/wexel-saver.manifest COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/icons/wexel-saver.ico ${CMAKE_BINARY_DIR}/tests/wexel-saver.ico COPYONLY)
add_test(NAME windows_tests COMMAND windows_tests --gtest_filter=-BackendType.*)
set_tests_properties(windows_tests PROPERTIES LABELS windows TIMEOUT 300)
# In a process of its own: the GPU library says what it found on connecting a
# back end only the first time a process connects it.
add_test(NAME windows_backend_types COMMAND windows_tests --gtest_filter=BackendType.*)
set_tests_properties(windows_backend_types PROPERTIES LABELS windows TIMEOUT 300)

# A small Windows program the end-to-end tests use: it makes a window for the
# preview to live in, and finds and closes the settings box.
add_executable(wine_helper ${CMAKE_SOURCE_DIR}/tests/windows/wine_helper.cpp)
set_target_properties(wine_helper PROPERTIES WIN32_EXECUTABLE TRUE)
