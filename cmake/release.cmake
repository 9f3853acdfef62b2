# The release a Windows author downloads: quiz-VERSION-win32.zip in the
# tree's top folder, made by the target release-zip (not part of a plain
# build: it runs the builder under Wine to make the sample quiz). It holds the
# editor and the builder (stripped: an author needs no debug information), the
# sample quiz's folder, the sample built by the shipped builder, and the notes
# for authors and players in French (package/LISEZMOI.txt). Its bytes depend
# only on the commit: every entry, in a fixed order, carries the commit's date
# (SOURCE_DATE_EPOCH when set, else git's date of the last commit) and fixed
# permissions.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUIZ_RELEASE_ZIP ${CMAKE_BINARY_DIR}/quiz-${PROJECT_VERSION}-win32.zip)
add_custom_target(release-zip
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/package/make_zip.py
          --version ${PROJECT_VERSION} --source ${CMAKE_SOURCE_DIR} --strip ${CMAKE_STRIP}
          --editor $<TARGET_FILE:quiz-editor> --builder $<TARGET_FILE:quiz-builder>
          --prefix ${CMAKE_BINARY_DIR}/wineprefix --stage ${CMAKE_BINARY_DIR}/zip --output ${QUIZ_RELEASE_ZIP}
  DEPENDS quiz-editor quiz-builder
  COMMENT "Release zip" VERBATIM)
