# Globs that the build takes again when a folder's files change, without
# starting cmake on every build.
#
#   wexor_glob(<out> [RECURSE] [RELATIVE <folder>] <pattern>...)
#
# is file(GLOB) (file(GLOB_RECURSE) with RECURSE) of the patterns, each an
# absolute path whose last part holds the wildcards. Every folder a pattern
# searches becomes a configure dependency: a folder's time stamp changes
# when a file is added to it, removed or renamed, and the next build then
# configures again, so the glob is taken again. CONFIGURE_DEPENDS would
# instead run cmake to check the globs on every build, which makes every
# build that has nothing to do, and so every scripts/run, wait for cmake to
# start. An editor that keeps its temporary files beside a source causes a
# needless configure, never a missed one.
function(wexor_glob out)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "RECURSE" "RELATIVE" "")
  set(relative "")
  if(ARG_RELATIVE)
    set(relative RELATIVE ${ARG_RELATIVE})
  endif()
  set(found "")
  foreach(pattern IN LISTS ARG_UNPARSED_ARGUMENTS)
    cmake_path(GET pattern PARENT_PATH folder)
    set(folders ${folder})
    if(ARG_RECURSE)
      file(GLOB_RECURSE entries LIST_DIRECTORIES true ${folder}/*)
      foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${entry})
          list(APPEND folders ${entry})
        endif()
      endforeach()
      file(GLOB_RECURSE matches ${relative} ${pattern})
    else()
      file(GLOB matches ${relative} ${pattern})
    endif()
    list(APPEND found ${matches})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${folders})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
