# brax_add_library(Name [DEPENDS lib...] [SOURCE_DIRS dir...] [EXCLUDE file...])
# One library per folder: public headers in include/<Name>/, sources in source/
# (and platform/<system>/ where the library has a platform layer). EXCLUDE
# names sources (relative to the folder) that a library of their own builds.
function(brax_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCE_DIRS;EXCLUDE" ${ARGN})
  set(dirs source ${ARG_SOURCE_DIRS})
  set(sources)
  foreach(dir ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/source)
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# brax_add_tests(Name [DEPENDS lib...] [LONG_TESTS Suite.Test...])
# Every tests/*.cpp of the library becomes one GoogleTest executable, Name_tests,
# whose tests CTest runs one by one. Tests that need an X display go in
# tests/display/*.cpp: they become Name_display_tests, run as one CTest test
# under a private Xvfb server of its own that does not reset between clients.
#
# A test's limit is at least five times what it takes in a full run on a quiet
# machine, so that no verdict changes when the machine is busy; a limit only
# catches a hang. The slowest machine seen running the suite took up to three
# times as long as a quick one of 8 processors: the times below are the quick
# one's. Unit tests keep the suite's limit of 300 s; LONG_TESTS names those
# that take more than 6 s (about 20 s on the slow machine), which get 900 s,
# enough for up to 56 s. A name may hold GoogleTest's wildcards.
function(brax_add_tests name)
  if(NOT VANTREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPENDS;LONG_TESTS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_sources)
    brax_test_executable(${name}_tests ${name} "${ARG_DEPENDS}" ${test_sources})
    # The list is asked for as the tests start: beside a second build on every
    # processor (load average 36) listing the engine's took 6 s, past CMake's
    # default of 5 s, which ends the whole run; the limit is ten times that.
    # A value-parameterised test is named by its own name's suffix alone, not
    # by a print of its value, which may hold addresses.
    set(discovery WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                  NO_PRETTY_VALUES)
    if(ARG_LONG_TESTS)
      string(REPLACE ";" ":" long_tests "${ARG_LONG_TESTS}")
      gtest_discover_tests(${name}_tests ${discovery} TEST_FILTER "-${long_tests}" PROPERTIES LABELS ${name})
      gtest_discover_tests(${name}_tests ${discovery} TEST_FILTER "${long_tests}"
        PROPERTIES LABELS ${name} TIMEOUT 900)
      add_test(NAME ${name}_long_tests_exist
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}_tests> -DNAMES=${long_tests}
                -P ${PROJECT_SOURCE_DIR}/cmake/LongTestsExist.cmake)
      set_tests_properties(${name}_long_tests_exist PROPERTIES LABELS ${name})
    else()
      gtest_discover_tests(${name}_tests ${discovery} PROPERTIES LABELS ${name})
    endif()
  endif()

  file(GLOB display_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/display/*.cpp)
  if(display_sources)
    brax_test_executable(${name}_display_tests ${name} "${ARG_DEPENDS}" ${display_sources})
    add_test(NAME ${name}_display_tests
      COMMAND xvfb-run -a -s "-screen 0 1024x768x24 +extension GLX -noreset"
              $<TARGET_FILE:${name}_display_tests>
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # xvfb-run -a picks its display number from lock files, which two runs starting
    # at once can both claim: display tests take turns. The engine's take the
    # longest, 23 s on the quick machine and 65 s on the slow one.
    set_tests_properties(${name}_display_tests PROPERTIES
      LABELS "${name};display" TIMEOUT 600 RESOURCE_LOCK x_display)
  endif()
endfunction()

function(brax_test_executable target library depends)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE ${library} ${depends} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    BRAX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    BRAX_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
endfunction()
