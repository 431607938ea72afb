# Read by ctest each time it starts, once per test program (the include file
# that qe_add_gtests writes sets QE_T_*): adds a test for each name the
# program listed after its link.
#
# QE_MEMCHECK=1 in ctest's environment runs every test under valgrind's
# memcheck: a read of uninitialised memory (which neither AddressSanitizer
# nor UBSan sees), an invalid access or a use of freed memory fails the test
# and names where the value came from.
#  - The exit code valgrind gives a program in which it found an error is
#    99; no test of ours exits with it.
#  - Child processes: a threadsafe death test re-runs the test program, and
#    that run is checked too (--trace-children); host programs (/bin/sh of
#    system(), mkdir, Xvfb ...) are not ours and run natively.
#  - Our global operator new and delete stay ours (arena blocks go back to
#    their heap): valgrind replaces only the C library's allocator.
#  - Leaks are left to LeakSanitizer in the sanitizer build: a program that
#    ends through the platform's fatal or reset path keeps its blocks on
#    purpose.
#  - Under valgrind every thread of a program takes turns on one core: the
#    rasteriser's workers only add switches, so the tests draw on the calling
#    thread; tests that set a thread count themselves still get it.
#  - A program runs some 20 to 50 times slower, and valgrind spends a second
#    or two reading its debug information first (a fifth less without the
#    inlined functions' names; a report still gives their file and line):
#    each limit is QE_MEMCHECK_SCALE (default 10) times the plain one. Tests that start the game read
#    QE_TEST_MEMCHECK and run it for fewer frames.
if(NOT EXISTS "${QE_T_LIST}")
  add_test(${QE_T_PROGRAM}_NOT_BUILT ${QE_T_PROGRAM}_NOT_BUILT)
  return()
endif()

set(qe_prefix "")
set(qe_timeout ${QE_T_TIMEOUT})
set(qe_memcheck 0)
if("$ENV{QE_MEMCHECK}" STREQUAL "1")
  if(NOT QE_T_VALGRIND)
    message(FATAL_ERROR "QE_MEMCHECK=1, but the build found no valgrind: install it and configure again")
  endif()
  set(qe_memcheck 1)
  set(qe_scale 10)
  if("$ENV{QE_MEMCHECK_SCALE}" MATCHES "^[1-9][0-9]*$")
    set(qe_scale $ENV{QE_MEMCHECK_SCALE})
  endif()
  math(EXPR qe_timeout "${QE_T_TIMEOUT} * ${qe_scale}")
  set(qe_prefix env QE_GX_THREADS=1 ${QE_T_VALGRIND} --tool=memcheck --quiet --error-exitcode=99
      --track-origins=yes --leak-check=no --num-callers=30 --read-inline-info=no --soname-synonyms=somalloc=nouserintercepts
      --trace-children=yes "--trace-children-skip=/usr/*,/bin/*,/sbin/*" --suppressions=${QE_T_SUPPRESSIONS})
endif()

# The limit and the environment of one test.
function(qe_set_test_limit name seconds)
  set_tests_properties("${name}" PROPERTIES
    TIMEOUT ${seconds}
    ENVIRONMENT "${QE_TENV_${name}};QE_TEST_TIMEOUT_SECONDS=${seconds};QE_TEST_MEMCHECK=${qe_memcheck}")
endfunction()

set(qe_labels "${QE_T_PROGRAM};${QE_T_LABELS}")
file(STRINGS "${QE_T_LIST}" qe_names)

# make memcheck's groups (QE_MEMCHECK_GROUP=n, cmake/QETests.cmake): n tests
# of the program to a valgrind process, named "<program>:<first test>+<n-1>",
# limited to the sum of their limits; each test still runs as its own
# gtest test, so the log names the one that failed. Not for programs that
# must have a process per test, nor outside memcheck.
set(qe_group 1)
if(qe_memcheck AND NOT QE_T_ALONE AND "$ENV{QE_MEMCHECK_GROUP}" MATCHES "^[1-9][0-9]*$")
  set(qe_group $ENV{QE_MEMCHECK_GROUP})
endif()

if(qe_group EQUAL 1)
  foreach(qe_name IN LISTS qe_names)
    add_test("${qe_name}" ${qe_prefix} "${QE_T_EXE}" "--gtest_filter=${qe_name}")
    set_tests_properties("${qe_name}" PROPERTIES LABELS "${qe_labels}")
    # Kept for qe_test_needs, and the program's limit for it to scale.
    set("QE_TENV_${qe_name}" "${QE_T_ENVIRONMENT}")
    set("QE_TLABELS_${qe_name}" "${qe_labels}")
    set("QE_TLIMIT_${qe_name}" ${qe_timeout})
    qe_set_test_limit("${qe_name}" ${qe_timeout})
  endforeach()
else()
  set(qe_members)
  list(LENGTH qe_names qe_count)
  set(qe_at 0)
  foreach(qe_name IN LISTS qe_names)
    list(APPEND qe_members "${qe_name}")
    math(EXPR qe_at "${qe_at} + 1")
    list(LENGTH qe_members qe_n)
    if(qe_n EQUAL qe_group OR qe_at EQUAL qe_count)
      list(GET qe_members 0 qe_first)
      math(EXPR qe_more "${qe_n} - 1")
      set(qe_shard "${QE_T_PROGRAM}:${qe_first}+${qe_more}")
      list(JOIN qe_members ":" qe_filter)
      add_test("${qe_shard}" ${qe_prefix} "${QE_T_EXE}" "--gtest_filter=${qe_filter}")
      set_tests_properties("${qe_shard}" PROPERTIES LABELS "${qe_labels}")
      math(EXPR qe_limit "${qe_timeout} * ${qe_n}")
      # Each test starting programs of its own fits them in one test's limit.
      set_tests_properties("${qe_shard}" PROPERTIES
        TIMEOUT ${qe_limit}
        ENVIRONMENT "${QE_T_ENVIRONMENT};QE_TEST_TIMEOUT_SECONDS=${qe_timeout};QE_TEST_MEMCHECK=1")
      set("QE_TSHARD_LIMIT_${qe_shard}" ${qe_limit})
      set("QE_TSHARD_BASE_${qe_shard}" ${qe_timeout})
      foreach(qe_member IN LISTS qe_members)
        set("QE_TSHARD_${qe_member}" "${qe_shard}")
      endforeach()
      set(qe_members)
    endif()
  endforeach()
endif()

# qe_test_needs(<test> [TIMEOUT_SCALE <n>] [SERIAL]), in TestProperties.cmake:
# a test that may take n times its program's limit (in every kind of run,
# memcheck's included; it is labelled long, which make test-repeat runs
# fewer times), or that must have the machine to itself.
function(qe_test_needs name)
  cmake_parse_arguments(ARG "SERIAL" "TIMEOUT_SCALE" "" ${ARGN})
  if(DEFINED "QE_TSHARD_${name}")
    # In a memcheck group: the group's limit grows by the member's extra
    # time, and a member that must have the machine makes the group serial.
    set(shard "${QE_TSHARD_${name}}")
    if(ARG_TIMEOUT_SCALE)
      math(EXPR seconds "${QE_TSHARD_LIMIT_${shard}} + ${QE_TSHARD_BASE_${shard}} * (${ARG_TIMEOUT_SCALE} - 1)")
      set("QE_TSHARD_LIMIT_${shard}" ${seconds} PARENT_SCOPE)
      set_tests_properties("${shard}" PROPERTIES TIMEOUT ${seconds})
    endif()
    if(ARG_SERIAL)
      set_tests_properties("${shard}" PROPERTIES RUN_SERIAL TRUE)
    endif()
    return()
  endif()
  if(NOT DEFINED "QE_TLIMIT_${name}")
    message(FATAL_ERROR "TestProperties.cmake names ${name}, which no test program lists")
  endif()
  if(ARG_TIMEOUT_SCALE)
    math(EXPR seconds "${QE_TLIMIT_${name}} * ${ARG_TIMEOUT_SCALE}")
    qe_set_test_limit("${name}" ${seconds})
    set_tests_properties("${name}" PROPERTIES LABELS "${QE_TLABELS_${name}};long")
  endif()
  if(ARG_SERIAL)
    set_tests_properties("${name}" PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
