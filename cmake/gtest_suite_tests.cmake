# Read by CTest when it starts, not by the configure step: the tests of one
# GoogleTest program as the built program lists them. wexor_test_suites
# (gtest_suites.cmake) has CTest include this file and call
#
#   wexor_write_suite_tests(<program> <file> CMAKE <cmake> DIRECTORY <folder>
#                           [PREFIX <text>] [SHARDS <n>] [LAUNCHER <word>...]
#                           [PROPERTIES <name> <value>...])
#
# which writes into <file> the CTest calls of the program's tests, run in
# <folder>, when the program is newer than <file>: one test <PREFIX><suite>
# per suite, or with SHARDS, tests <PREFIX><i>-of-<n>. Every word of
# LAUNCHER comes before the program; PROPERTIES go to every test. A program
# not built yet is one test <PREFIX>not-built, which fails as CTest finds no
# program to run.

# Each word as a bracket argument, so that no word is read again.
function(_wexor_bracketed out)
  set(text "")
  foreach(word IN LISTS ARGN)
    string(APPEND text " [==[${word}]==]")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Appends to `out` the calls of one test: its name, the arguments after the
# program, its environment property and its time limit in seconds.
macro(_wexor_add_test_call name arguments environment limit)
  string(APPEND out "add_test([==[${name}]==]${launcher} [==[${program}]==]${arguments})\n"
                    "set_tests_properties([==[${name}]==] PROPERTIES ${environment}"
                    "WORKING_DIRECTORY [==[${ARG_DIRECTORY}]==] TIMEOUT ${limit}${properties})\n")
endmacro()

function(wexor_write_suite_tests program file)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "CMAKE;DIRECTORY;PREFIX;SHARDS" "LAUNCHER;PROPERTIES")
  if(EXISTS "${file}" AND NOT "${program}" IS_NEWER_THAN "${file}")
    return()
  endif()
  _wexor_bracketed(properties ${ARG_PROPERTIES})
  # A tree in which only some test programs were built (ninja
  # tests/wexor_tests) still runs a choice of their tests, and a run of
  # every test still fails.
  if(NOT EXISTS "${program}")
    set(launcher "")
    set(out "")
    _wexor_add_test_call("${ARG_PREFIX}not-built" "" "" 60)
    file(WRITE "${file}" "${out}")
    return()
  endif()
  # Every test, whatever filter the environment holds now.
  execute_process(COMMAND "${ARG_CMAKE}" -E env --unset=GTEST_FILTER "${program}"
                          --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${status}):\n${listing}")
  endif()

  # The listing: a line "Suite." per suite, then a line "  Test" per test.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(total 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(line MATCHES "^  [^ ]")
      math(EXPR count_${suite} "${count_${suite}} + 1")
      math(EXPR total "${total} + 1")
    endif()
  endforeach()

  _wexor_bracketed(launcher ${ARG_LAUNCHER})
  set(out "")
  if("${ARG_SHARDS}" STREQUAL "")
    # A suite may take as long as its tests together did when each was a
    # test of its own, so its time limit grows with its number of tests.
    foreach(suite IN LISTS suites)
      math(EXPR limit "120 + 60 * ${count_${suite}}")
      _wexor_add_test_call("${ARG_PREFIX}${suite}" " [==[--gtest_filter=${suite}.*]==]" "" ${limit})
    endforeach()
  else()
    # GoogleTest's own sharding, so that GTEST_FILTER in the environment
    # still picks the tests a shard runs.
    math(EXPR limit "120 + 60 * (${total} + ${ARG_SHARDS} - 1) / ${ARG_SHARDS}")
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      _wexor_add_test_call("${ARG_PREFIX}${number}-of-${ARG_SHARDS}" ""
              "ENVIRONMENT [==[GTEST_SHARD_INDEX=${index};GTEST_TOTAL_SHARDS=${ARG_SHARDS}]==] "
              ${limit})
    endforeach()
  endif()
  file(WRITE "${file}" "${out}")
endfunction()
