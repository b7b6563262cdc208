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
#
# The program does not exist when the build is configured, so the listing is
# read when CTest starts: CTest includes a small generated file that calls
# wexor_write_suite_tests (gtest_suite_tests.cmake) and then includes the
# tests it wrote, listed again only after the program is rebuilt.
function(wexor_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PREFIX;SHARDS" "LAUNCHER;PROPERTIES")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(call "")
  foreach(word IN ITEMS CMAKE ${CMAKE_COMMAND} DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                        PREFIX "${ARG_PREFIX}")
    string(APPEND call " [==[${word}]==]")
  endforeach()
  if(ARG_SHARDS)
    string(APPEND call " SHARDS ${ARG_SHARDS}")
  endif()
  foreach(group IN ITEMS LAUNCHER PROPERTIES)
    if(ARG_${group})
      string(APPEND call " ${group}")
      foreach(word IN LISTS ARG_${group})
        string(APPEND call " [==[${word}]==]")
      endforeach()
    endif()
  endforeach()
  file(
    GENERATE
    OUTPUT ${include_file}
    CONTENT
      "include([==[${CMAKE_SOURCE_DIR}/cmake/gtest_suite_tests.cmake]==])
wexor_write_suite_tests([==[$<TARGET_FILE:${target}>]==] [==[${list_file}]==]${call})
include([==[${list_file}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
