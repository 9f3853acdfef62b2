# cmake -DPROGRAM=test.exe [-DEMULATOR=wine-run] -DCASES=list -P check_case_list.cmake
# Checks that the list file CASES names exactly the tests of the GoogleTest
# program PROGRAM (as --gtest_list_tests gives them), so that a test added to
# the program, or one renamed, cannot be left out of its per-case registration.

execute_process(COMMAND ${EMULATOR} ${PROGRAM} --gtest_list_tests
                RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# The listing: a "Suite." line, then its tests indented, a parameter's value
# after "#"; Windows programs end their lines with CR LF.
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(actual "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND suite)
    list(APPEND actual "${suite}${CMAKE_MATCH_1}")
  endif()
endforeach()

file(STRINGS ${CASES} listed REGEX "^[^#]")
set(missing ${actual})
list(REMOVE_ITEM missing ${listed})
set(stale ${listed})
list(REMOVE_ITEM stale ${actual})
if(NOT actual)
  message(FATAL_ERROR "${PROGRAM} listed no tests:\n${listing}")
endif()
if(missing OR stale)
  list(JOIN missing "\n  " missing)
  list(JOIN stale "\n  " stale)
  message(FATAL_ERROR "${CASES} does not match the tests of ${PROGRAM}\n"
                      "not listed:\n  ${missing}\nlisted but not in the program:\n  ${stale}")
endif()
set(unique ${listed})
list(REMOVE_DUPLICATES unique)
list(LENGTH listed listedCount)
list(LENGTH unique count)
if(NOT listedCount EQUAL count)
  message(FATAL_ERROR "${CASES} lists a test twice")
endif()
message(STATUS "${count} tests, each listed once")
