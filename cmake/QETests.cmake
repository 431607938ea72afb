# Test programs and how ctest runs their tests.
#
# qe_add_gtests(<target> TIMEOUT <seconds> [LABELS <label>...]
#               [ENVIRONMENT <VAR=value>...] [ALONE])
#
# After each link the program's tests are listed (--gtest_list_tests, run
# natively) into <target>.tests; ctest adds one test per line every time it
# starts (cmake/QECTestAdd.cmake), so how the tests run is chosen then, not
# when the tree is built: with QE_MEMCHECK=1 in ctest's environment every
# test of the same binaries runs under valgrind's memcheck, with its time
# limit scaled to match. One tree serves the plain suite and memcheck.
#
# make memcheck (QE_MEMCHECK_GROUP=n beside QE_MEMCHECK=1) runs a program's
# tests n to a valgrind process instead: valgrind's own start costs a second
# or more a process, most of a short test's time. ALONE keeps one process per
# test for a program whose tests leave the process changed for the next
# (limits, records or a level left in the globals).
#
# Each test gets QE_TEST_TIMEOUT_SECONDS (its limit in this run) and
# QE_TEST_MEMCHECK (1 under memcheck) in its environment, so that a test that
# starts programs of its own can fit them inside its limit.

set(QE_TEST_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QETestList.cmake)
set(QE_CTEST_ADD_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QECTestAdd.cmake)

# Valgrind, when installed, for memcheck runs of the suite (make memcheck).
find_program(QE_VALGRIND valgrind)
set(QE_MEMCHECK_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/valgrind.supp)

function(qe_add_gtests target)
  cmake_parse_arguments(ARG "ALONE" "TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.tests)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${list_file} -P ${QE_TEST_LIST_SCRIPT}
    BYPRODUCTS ${list_file}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(QE_T_PROGRAM [==[${target}]==])
set(QE_T_EXE [==[$<TARGET_FILE:${target}>]==])
set(QE_T_LIST [==[${list_file}]==])
set(QE_T_TIMEOUT [==[${ARG_TIMEOUT}]==])
set(QE_T_LABELS [==[${ARG_LABELS}]==])
set(QE_T_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
set(QE_T_ALONE [==[${ARG_ALONE}]==])
set(QE_T_VALGRIND [==[${QE_VALGRIND}]==])
set(QE_T_SUPPRESSIONS [==[${QE_MEMCHECK_SUPPRESSIONS}]==])
include([==[${QE_CTEST_ADD_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
