# One CTest test per test suite of a GoogleTest program.
#
#   wexor_test_suites(<target> [PREFIX <text>] [LAUNCHER <command>...]
#                     [PROPERTIES <name> <value>...])
#
# registers, when CTest starts, a test <PREFIX><suite> for every suite that
# the built program lists, running it once as
# `<LAUNCHER>... <program> --gtest_filter=<suite>.*`. A process of the
# checked build spends most of a second starting and ending (the sanitizers'
# set-up and the leak scan at exit), so one process per suite rather than
# one per test; a failing suite's output names its failed tests.
function(wexor_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PREFIX" "LAUNCHER;PROPERTIES")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_list.cmake)
  file(
    WRITE ${script}
    [=[
# Lists the suites of `program` and writes their tests into `list_file`.
execute_process(COMMAND "${program}" --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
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
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    add_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(count 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
add_suite()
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
  set(launcher [===[${launcher}]===])
  set(properties [===[${properties}]===])
  set(directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  include([==[${script}]==])
endif()
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
