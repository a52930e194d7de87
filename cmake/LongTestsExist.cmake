# cmake -DPROGRAM=<GoogleTest program> -DNAMES=<name:name...> -P LongTestsExist.cmake
# Fails when a name given to brax_add_tests as LONG_TESTS matches no test of
# the program: a test renamed or removed would otherwise lose its limit, or
# the limit would go on standing for nothing.
string(REPLACE ":" ";" names "${NAMES}")
foreach(name ${names})
  execute_process(COMMAND ${PROGRAM} --gtest_list_tests --gtest_filter=${name}
    OUTPUT_VARIABLE listed RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${status})")
  endif()
  # A test's line is indented under its suite's.
  if(NOT listed MATCHES "\n  [^ ]")
    message(FATAL_ERROR "LONG_TESTS names no test of ${PROGRAM}: ${name}")
  endif()
endforeach()
message(STATUS "each of ${NAMES} names a test")
