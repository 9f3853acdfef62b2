# The PNG suite against libpng in the Windows tree, where the player's decoder
# is built as it ships: libpng's output for every file is kept in
# data/pngsuite_expected.txt, made natively by make_pngsuite_expected.
#   native tree: the generator, and a test that the kept file is what it writes
#   Windows tree: every suite file as an RCDATA resource of pngsuite_test,
#                 decoded under Wine and compared with the kept file
set(pngsuite_dir ${CMAKE_CURRENT_SOURCE_DIR}/data/pngsuite)
set(pngsuite_expected ${CMAKE_CURRENT_SOURCE_DIR}/data/pngsuite_expected.txt)

if(QUIZ_WINDOWS)
  file(GLOB pngsuite_files RELATIVE ${pngsuite_dir} CONFIGURE_DEPENDS ${pngsuite_dir}/*.png)
  set(lines "// Made by tests/pngsuite.cmake: each suite file named after itself, and libpng's output.\n")
  foreach(file IN LISTS pngsuite_files)
    string(REGEX REPLACE "\\.png$" "" name ${file})
    string(TOUPPER ${name} name)
    string(APPEND lines "${name} RCDATA \"${pngsuite_dir}/${file}\"\n")
  endforeach()
  string(APPEND lines "PNGSUITE_EXPECTED RCDATA \"${pngsuite_expected}\"\n")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pngsuite.rc CONTENT "${lines}")
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/pngsuite.rc APPEND PROPERTY OBJECT_DEPENDS ${pngsuite_expected})
  quiz_add_test(pngsuite_test SOURCES windows/pngsuite_test.cpp ${CMAKE_CURRENT_BINARY_DIR}/pngsuite.rc LIBS png_win)
else()
  find_package(PNG REQUIRED)
  add_executable(make_pngsuite_expected native/make_pngsuite_expected.cpp)
  target_link_libraries(make_pngsuite_expected PRIVATE PNG::PNG)
  add_test(NAME pngsuite_expected_is_current
           COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:make_pngsuite_expected> -DSUITE=${pngsuite_dir}
                   -DEXPECTED=${pngsuite_expected} -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/pngsuite_expected.txt
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/check_pngsuite_expected.cmake)
  set_tests_properties(pngsuite_expected_is_current PROPERTIES LABELS native)
endif()
