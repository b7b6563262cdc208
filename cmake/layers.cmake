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
#
#   wexor_layer_header(<header> <target>)
#
# names a generated header (as it is included) and the target wexor_<layer>
# that makes it.
#
#   wexor_write_layer_table(<file>)
#
# writes the layers as JSON for tools/check_includes.py, which checks the
# headers too: a header that only higher layers include is compiled only
# there, where the include roots let a wrong include in it pass.
set(WEXOR_LAYER_TARGETS "")
set_property(GLOBAL PROPERTY WEXOR_LAYER_TABLE "")
set_property(GLOBAL PROPERTY WEXOR_LAYER_HEADERS "")

function(_wexor_json_list out)
  set(items "")
  foreach(item IN LISTS ARGN)
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

function(wexor_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;EXCLUDE;USES")
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  set(sources "")
  foreach(folder IN LISTS ARG_FOLDERS)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    wexor_glob(found RECURSE ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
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
  _wexor_json_list(folders ${ARG_FOLDERS})
  _wexor_json_list(excluded ${ARG_EXCLUDE})
  _wexor_json_list(uses ${ARG_USES})
  set_property(GLOBAL APPEND PROPERTY WEXOR_LAYER_TABLE
               "\"${name}\": {\"folders\": ${folders}, \"exclude\": ${excluded}, \"uses\": ${uses}}")
  list(TRANSFORM ARG_USES PREPEND wexor_)
  target_link_libraries(wexor_${name} PUBLIC ${ARG_USES})
  set(WEXOR_LAYER_TARGETS ${WEXOR_LAYER_TARGETS} wexor_${name} PARENT_SCOPE)
endfunction()

function(wexor_layer_header header target)
  set_property(GLOBAL APPEND PROPERTY WEXOR_LAYER_HEADERS "\"${header}\": \"${target}\"")
endfunction()

function(wexor_write_layer_table file)
  get_property(layers GLOBAL PROPERTY WEXOR_LAYER_TABLE)
  get_property(headers GLOBAL PROPERTY WEXOR_LAYER_HEADERS)
  list(JOIN layers ",\n    " layers)
  list(JOIN headers ",\n    " headers)
  file(CONFIGURE OUTPUT ${file} CONTENT
       "{\n  \"layers\": {\n    ${layers}\n  },\n  \"headers\": {\n    ${headers}\n  }\n}\n"
       @ONLY)
endfunction()
