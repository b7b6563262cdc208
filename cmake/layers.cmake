# The layers of the source tree, each a static library that links only the
# layers it may use.
#
#   wexor_layer(<name> FOLDERS <folder>... [EXCLUDE <folder>...]
#               [USES <layer>...])
#
# builds wexor_<name> from every .cpp below the folders (relative to src/),
# less those below the EXCLUDEd ones, and appends it to WEXOR_LAYER_TARGETS.
# A layer's headers are reachable only through its own include root, a tree
# of links to its folders in the build tree, which its target passes on to
# the layers that use it. A file that includes a header of a layer it may
# not use therefore fails to compile: "No such file or directory".
set(WEXOR_LAYER_TARGETS "")

function(wexor_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;EXCLUDE;USES")
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  set(sources "")
  foreach(folder IN LISTS ARG_FOLDERS)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(folder IN LISTS ARG_EXCLUDE)
    set(kept "")
    foreach(source IN LISTS sources)
      string(FIND "${source}" "${CMAKE_SOURCE_DIR}/src/${folder}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept ${source})
      endif()
    endforeach()
    set(sources ${kept})
  endforeach()
  add_library(wexor_${name} STATIC ${sources})
  target_include_directories(wexor_${name} PUBLIC ${root})
  list(TRANSFORM ARG_USES PREPEND wexor_)
  target_link_libraries(wexor_${name} PUBLIC ${ARG_USES})
  set(WEXOR_LAYER_TARGETS ${WEXOR_LAYER_TARGETS} wexor_${name} PARENT_SCOPE)
endfunction()
