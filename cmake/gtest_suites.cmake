# CTest tests of a GoogleTest program.
#
#   wexor_test_suites(<target> [PREFIX <text>] [SHARDS <n>] [LAUNCHER <command>...]
#                     [PROPERTIES <name> <value>...])
#
# registers, when CTest starts, the tests of the program as the built program
# lists them. Without SHARDS, a test <PREFIX><suite> for every suite, running
# it once as `<LAUNCHER>... <program> --gtest_filter=<suite>.*`. With SHARDS,
# tests <PREFIX><i>-of-<n> that run the program's tests split into n shards
# by GoogleTest's sharding (GTEST_SHARD_INDEX, GTEST_TOTAL_SHARDS), so that
# GTEST_FILTER in the environment still picks tests. A process of the checked
# build spends a good part of a second starting and ending (the sanitizers'
# set-up and the leak scan at exit), so a few processes rather than one per
# test; a failing test's output names its failed tests.
function(wexor_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PREFIX;SHARDS" "LAUNCHER;PROPERTIES")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_list.cmake)
  file(
    WRITE ${script}
    [=[
# Lists the suites of `program` and writes their tests into `list_file`.
# Every test, whatever filter the environment holds now.
execute_process(COMMAND "${cmake}" -E env --unset=GTEST_FILTER "${program}"
                        --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${program} --gtest_list_tests failed (${status}):\n${listing}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# A suite may take as long as its tests together did when each was a test
# of its own, so its time limit grows with its number of tests.
set(out "")
set(suite "")
macro(add_suite)
  if(NOT suite STREQUAL "")
    math(EXPR limit "120 + 60 * ${count}")
    set(name "${prefix}${suite}")
    string(APPEND out "add_test([==[${name}]==] ${launcher} [==[${program}]==] "
                      "[==[--gtest_filter=${suite}.*]==])\n"
                      "set_tests_properties([==[${name}]==] PROPERTIES "
                      "WORKING_DIRECTORY [==[${directory}]==] TIMEOUT ${limit} ${properties})\n")
  endif()
endmacro()
set(total 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    if(shards STREQUAL "")
      add_suite()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(count 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR count "${count} + 1")
    math(EXPR total "${total} + 1")
  endif()
endforeach()
if(shards STREQUAL "")
  add_suite()
else()
  math(EXPR limit "120 + 60 * (${total} + ${shards} - 1) / ${shards}")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${prefix}${number}-of-${shards}")
    string(APPEND out "add_test([==[${name}]==] ${launcher} [==[${program}]==])\n"
                      "set_tests_properties([==[${name}]==] PROPERTIES "
                      "ENVIRONMENT [==[GTEST_SHARD_INDEX=${index};GTEST_TOTAL_SHARDS=${shards}]==] "
                      "WORKING_DIRECTORY [==[${directory}]==] TIMEOUT ${limit} ${properties})\n")
  endforeach()
endif()
file(WRITE "${list_file}" "${out}")
]=])
  set(launcher "")
  foreach(word IN LISTS ARG_LAUNCHER)
    string(APPEND launcher " [==[${word}]==]")
  endforeach()
  set(properties "")
  foreach(word IN LISTS ARG_PROPERTIES)
    string(APPEND properties " [==[${word}]==]")
  endforeach()
  file(
    GENERATE
    OUTPUT ${include_file}
    CONTENT
      "set(program [==[$<TARGET_FILE:${target}>]==])
set(list_file [==[${list_file}]==])
if(NOT EXISTS \"\${list_file}\" OR \"\${program}\" IS_NEWER_THAN \"\${list_file}\")
  set(prefix [==[${ARG_PREFIX}]==])
  set(shards [==[${ARG_SHARDS}]==])
  set(cmake [==[${CMAKE_COMMAND}]==])
  set(launcher [===[${launcher}]===])
  set(properties [===[${properties}]===])
  set(directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  include([==[${script}]==])
endif()
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
