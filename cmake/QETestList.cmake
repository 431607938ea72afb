# cmake -D EXE=<test program> -D OUT=<file> -P QETestList.cmake
#
# Writes the program's tests, one full name (Suite.Test) a line, as
# --gtest_list_tests gives them; run after each link. A program that cannot
# list its tests fails the build, naming it.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} could not list its tests (exit ${rc}):\n${listing}${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(names "")
set(suite "")
foreach(line IN LISTS lines)
  # A value-parameterised test's line ends in "  # GetParam() = ...".
  string(REGEX REPLACE "[ ]+#.*$" "" line "${line}")
  if(line MATCHES "^  ([^ ]+)$")
    string(APPEND names "${suite}${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^([^ ]+)$")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
# Written only when it changed, so that ctest's cost data and a relink that
# changed no test leave the file as it was.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL names)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${names}")
