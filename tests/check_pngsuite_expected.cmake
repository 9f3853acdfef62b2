# Runs the generator over the suite and fails when its output differs from the
# kept expectations: regenerate them with
#   make_pngsuite_expected tests/data/pngsuite > tests/data/pngsuite_expected.txt
execute_process(COMMAND ${GENERATOR} ${SUITE} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_pngsuite_expected failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${EXPECTED} is not libpng's output any more (new output: ${OUTPUT})")
endif()
