# brax_add_library(Name [DEPENDS lib...])
# One library per folder: public headers in include/<Name>/, sources in source/
# (and platform/<system>/ where the library has a platform layer).
function(brax_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCE_DIRS" ${ARGN})
  set(dirs source ${ARG_SOURCE_DIRS})
  set(sources)
  foreach(dir ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/source)
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# brax_add_tests(Name [DEPENDS lib...] [PROPERTIES ...])
# Every tests/*.cpp of the library becomes one GoogleTest executable, Name_tests.
function(brax_add_tests name)
  if(NOT VANTREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name}_tests ${test_sources})
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE
    BRAX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name}_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${name})
endfunction()
