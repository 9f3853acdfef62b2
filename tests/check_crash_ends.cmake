# cmake -DEMULATOR=wine-run -DPROGRAM=null_read.exe -DOUTPUT=dir -P check_crash_ends.cmake
# Runs a program that reads through a null pointer. It must end at once with
# the access violation's exit status (5, the low byte of 0xC0000005) and
# Wine's message about the fault, and no debugger may have started: under a
# display, Wine's debugger waits on its crash dialog until the test times out.
# The program's output goes to files, which a debugger left behind cannot
# hold open as it would a pipe.
file(MAKE_DIRECTORY ${OUTPUT})
execute_process(COMMAND ${EMULATOR} ${PROGRAM} RESULT_VARIABLE result
                OUTPUT_FILE ${OUTPUT}/stdout.txt ERROR_FILE ${OUTPUT}/stderr.txt TIMEOUT 45)
file(READ ${OUTPUT}/stdout.txt out)
file(READ ${OUTPUT}/stderr.txt err)
set(said "standard output:\n${out}\nstandard error:\n${err}")
if(NOT result STREQUAL "5")
  message(FATAL_ERROR "the crashing program ended with \"${result}\", not the access violation's 5\n${said}")
endif()
if(NOT err MATCHES "Unhandled page fault on read access to 0+ ")
  message(FATAL_ERROR "no message about the page fault\n${said}")
endif()
if("${out}${err}" MATCHES "Register dump|Backtrace:")
  message(FATAL_ERROR "a debugger ran on the crash\n${said}")
endif()
string(STRIP "${err}" err)
message(STATUS "exit status 5: ${err}")
