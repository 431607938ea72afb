# QE_MEMCHECK: every test runs under valgrind's memcheck, so that a read of
# uninitialised memory (which neither AddressSanitizer nor UBSan sees) fails
# the test and names where the value came from.
#
# The emulator prefix goes onto every executable made after this file is
# included; gtest_discover_tests lists and runs the test programs through it
# (a native build ignores it for the data tools' build steps).
#
# Child processes: a threadsafe death test re-runs the test program, and that
# run is checked too (--trace-children); host programs (/bin/sh of system(),
# mkdir, Xvfb ...) are not ours and run natively. Children that a test only
# forks stay under valgrind anyway.
#
# Our global operator new and delete stay ours (arena blocks go back to their
# heap): valgrind replaces only the C library's allocator (the synonym names
# no library, so the program's own definitions are left alone).
#
# Leaks are left to LeakSanitizer in the sanitizer build: a program that ends
# through the platform's fatal or reset path keeps its blocks on purpose.

option(QE_MEMCHECK "Run every test under valgrind's memcheck" OFF)

if(QE_MEMCHECK)
  if(QE_SANITIZE)
    message(FATAL_ERROR "QE_MEMCHECK and QE_SANITIZE cannot be combined: valgrind does not run sanitized programs")
  endif()
  find_program(QE_VALGRIND valgrind REQUIRED)
  # The arena's allocators tell memcheck which blocks hold no value yet
  # (OSMarkUndefined); without the header that would silently do nothing.
  include(CheckIncludeFileCXX)
  check_include_file_cxx(valgrind/memcheck.h QE_HAVE_VALGRIND_MEMCHECK_H)
  if(NOT QE_HAVE_VALGRIND_MEMCHECK_H)
    message(FATAL_ERROR "QE_MEMCHECK needs valgrind's header valgrind/memcheck.h")
  endif()
  # The exit code valgrind gives a program in which it found an error; no
  # test of ours exits with it.
  set(QE_MEMCHECK_EXIT_CODE 99)
  set(QE_MEMCHECK_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/valgrind.supp)
  # Under valgrind every thread takes turns on one core: the rasteriser's
  # workers only add switches (a drawing test takes a third longer with
  # them), so the tests draw on the calling thread; tests that set a thread
  # count themselves still get it.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env QE_GX_THREADS=1
      ${QE_VALGRIND} --tool=memcheck --quiet
      --error-exitcode=${QE_MEMCHECK_EXIT_CODE}
      --track-origins=yes --leak-check=no --num-callers=30
      --soname-synonyms=somalloc=nouserintercepts
      --trace-children=yes "--trace-children-skip=/usr/*,/bin/*,/sbin/*"
      --suppressions=${QE_MEMCHECK_SUPPRESSIONS})
  # Valgrind runs a program some 20 to 50 times slower, and spends seconds
  # reading a test program's debug information before it starts.
  set(QE_TEST_TIMEOUT 600 CACHE STRING "Seconds one test may run (600 under valgrind)")
endif()
