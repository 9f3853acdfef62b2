# The quiz executable's format for the build scripts that make fixture
# players: read from common/quiz_format.h and quiz/limits.h, where it is
# written once, into QUIZ_<name> variables (QUIZ_IDR_QUIZ_PAYLOAD,
# QUIZ_IDR_REWARD_CODES, QUIZ_IDR_QUIZ_SETTINGS, QUIZ_kFirstPictureId, QUIZ_kQuizResourceType,
# QUIZ_kPictureResourceType, QUIZ_kMaxQuestions).
function(quiz_read_constants header)
  file(STRINGS ${header} lines REGEX "^constexpr (int|char) [A-Za-z_]+(\\[\\])? = ")
  foreach(line IN LISTS lines)
    if(line MATCHES "^constexpr int ([A-Za-z_]+) = ([0-9]+);")
      set(QUIZ_${CMAKE_MATCH_1} ${CMAKE_MATCH_2} PARENT_SCOPE)
    elseif(line MATCHES "^constexpr char ([A-Za-z_]+)\\[\\] = \"([^\"]*)\";")
      set(QUIZ_${CMAKE_MATCH_1} ${CMAKE_MATCH_2} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

quiz_read_constants(${CMAKE_SOURCE_DIR}/common/quiz_format.h)
quiz_read_constants(${CMAKE_SOURCE_DIR}/quiz/limits.h)
foreach(name IDR_QUIZ_PAYLOAD IDR_REWARD_CODES IDR_QUIZ_SETTINGS kFirstPictureId kQuizResourceType kPictureResourceType kMaxQuestions)
  if(NOT DEFINED QUIZ_${name})
    message(FATAL_ERROR "quiz_format.cmake: ${name} not found in the format headers")
  endif()
endforeach()
