# Player executables for the end-to-end tests: the real player (its entry,
# windows and resources) with a fixture quiz packed into "PATCH" 104 and 105
# and the pictures of a .rc script. Included from tests/CMakeLists.txt.
# The resources are packed again whenever the quiz or either host tool
# (quiz-fixture, lzw-pack in QUIZ_HOST_TOOLS_DIR) changes, so a changed encoder
# is what the end-to-end tests play.
#
# quiz_add_player_fixture(name quiz-file pictures-rc) makes the target <name>.
function(quiz_add_player_fixture name quiz pictures)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/players/${name})
  file(MAKE_DIRECTORY ${out})
  set(resources "")
  foreach(section payload codes)
    if(section STREQUAL payload)
      set(id ${QUIZ_IDR_QUIZ_PAYLOAD})
    else()
      set(id ${QUIZ_IDR_REWARD_CODES})
    endif()
    add_custom_command(OUTPUT ${out}/${id}.lzw
                       COMMAND ${QUIZ_HOST_TOOLS_DIR}/quiz-fixture ${quiz} ${section} ${out}/${id}.bin
                       COMMAND ${QUIZ_HOST_TOOLS_DIR}/lzw-pack ${out}/${id}.bin ${out}/${id}.lzw
                       DEPENDS ${quiz} ${QUIZ_HOST_TOOLS_DIR}/quiz-fixture ${QUIZ_HOST_TOOLS_DIR}/lzw-pack
                       COMMENT "Player fixture ${name}: resource ${id}" VERBATIM)
    list(APPEND resources ${out}/${id}.lzw)
  endforeach()
  set(rc ${out}/quiz.rc)
  set(payload ${QUIZ_IDR_QUIZ_PAYLOAD})
  set(codes ${QUIZ_IDR_REWARD_CODES})
  set(type ${QUIZ_kQuizResourceType})
  file(CONFIGURE OUTPUT ${rc}
       CONTENT "${payload} ${type} \"${out}/${payload}.lzw\"\n${codes} ${type} \"${out}/${codes}.lzw\"\n#include \"${pictures}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${resources};${pictures}")
  add_executable(${name} WIN32 ${CMAKE_SOURCE_DIR}/app/main.cpp $<TARGET_OBJECTS:player_resources> ${rc})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fixtures/pictures)
  target_link_libraries(${name} PRIVATE player_windows)
endfunction()
