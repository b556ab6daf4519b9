# Helpers that keep each subsystem's CMakeLists.txt to one line or two.

# tovane_library(<subsystem> [DEPS <targets>...])
# Builds src/<subsystem>/*.cpp (with its .h, .ui and .qrc files) into the static library
# tovane_<subsystem>. Include paths are relative to src/, as in #include "core/Cp932.h".
function(tovane_library sub)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(tovane_${sub} STATIC ${sources})
  target_include_directories(tovane_${sub} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tovane_${sub} PUBLIC ${ARG_DEPS} PRIVATE tovane_warnings)
endfunction()

# tovane_test(<name> [LIBS <targets>...])
# Builds every tests/<folder>/*.cpp into one GoogleTest program and registers each test
# with ctest, headless (offscreen Qt platform).
function(tovane_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tovane_test_support ${ARG_LIBS} tovane_warnings)
  # One environment entry only: the discovered tests' properties are written one list
  # element to an argument, so a second entry would be read as a property of its own.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    # The slowest test takes about 15 s; a hang (SANE's test backend now and then) is cut
    # after a minute, and the test run once more, instead of holding the run for five.
    PROPERTIES TIMEOUT 60 ENVIRONMENT QT_QPA_PLATFORM=offscreen
    DISCOVERY_TIMEOUT 60)
endfunction()
