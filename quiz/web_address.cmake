# The author's web address is fixed at build time and must fit the quiz
# record's field of 24 characters. Included by quiz/CMakeLists.txt; also runs
# as a script (cmake -DQUIZ_WEB_ADDRESS=... -P web_address.cmake), which is how
# the tests check the refusal.
set(QUIZ_WEB_ADDRESS_MAX_LENGTH 24)

function(quiz_check_web_address address)
  string(LENGTH "${address}" length)
  if(length GREATER QUIZ_WEB_ADDRESS_MAX_LENGTH)
    message(FATAL_ERROR "QUIZ_WEB_ADDRESS \"${address}\" has ${length} characters; "
                        "at most ${QUIZ_WEB_ADDRESS_MAX_LENGTH} fit")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  quiz_check_web_address("${QUIZ_WEB_ADDRESS}")
endif()
