# Files compressed with gzip at build time and built into the program.
#
#   wexor_embed(<name> INTO <target> BASE <folder> FILES <path-or-glob>...
#               [CATALOGUES] [IDENTITY <path>])
#
# compresses the files (paths or glob patterns below <folder>, which is taken
# below the source tree when relative) and generates the header
# "embedded/<name>.hpp" declaring `base::EmbeddedFiles embedded::<name>()`,
# the table of the files, each named by its path below <folder> with "/".
# CATALOGUES stores message catalogues in the packed form that loads without
# JSON parsing (sdk/i18n/catalogue.hpp); each must be written exactly as the
# program writes a catalogue back, which the build checks. IDENTITY names one
# of them as a message catalogue that translates every id
# to itself, which the build checks; the header then also declares
# `embedded::<name>_identity_templates()`, its ids that hold placeholders.
# The generated files are built into <target>, and only its own sources see
# the header.

# The tool compresses and reads catalogues with the program's own code: the
# base layer, and the framework's catalogue reader built into it directly
# because the framework's layer needs the tool's output first.
add_executable(wexor_embed_tool ${CMAKE_SOURCE_DIR}/tools/embed/embed.cpp
                                ${CMAKE_SOURCE_DIR}/src/sdk/i18n/catalogue.cpp)
target_include_directories(wexor_embed_tool PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wexor_embed_tool PRIVATE wexor_base)

function(wexor_embed name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "CATALOGUES" "INTO;BASE;IDENTITY" "FILES")
  if(NOT ARG_INTO OR NOT ARG_BASE OR NOT ARG_FILES)
    message(FATAL_ERROR "wexor_embed(${name}) needs INTO, BASE and FILES")
  endif()
  cmake_path(ABSOLUTE_PATH ARG_BASE BASE_DIRECTORY ${CMAKE_SOURCE_DIR} NORMALIZE
             OUTPUT_VARIABLE base)

  set(names "")
  set(inputs "")
  foreach(pattern IN LISTS ARG_FILES)
    wexor_glob(matches RELATIVE ${base} ${base}/${pattern})
    if(NOT matches)
      message(FATAL_ERROR "wexor_embed(${name}): nothing matches ${pattern} in ${base}")
    endif()
    list(SORT matches)
    foreach(match IN LISTS matches)
      list(APPEND names ${match})
      list(APPEND inputs ${base}/${match})
    endforeach()
  endforeach()

  set(options "")
  if(ARG_CATALOGUES)
    list(APPEND options --catalogues)
  endif()
  if(ARG_IDENTITY)
    if(NOT ARG_IDENTITY IN_LIST names)
      message(FATAL_ERROR "wexor_embed(${name}): IDENTITY ${ARG_IDENTITY} is not among the files")
    endif()
    list(APPEND options --identity ${ARG_IDENTITY})
  endif()

  set(out_root ${CMAKE_BINARY_DIR}/generated/${name})
  set(out_dir ${out_root}/embedded)
  file(MAKE_DIRECTORY ${out_dir})
  add_custom_command(
    OUTPUT ${out_dir}/${name}.hpp ${out_dir}/${name}.cpp
    COMMAND wexor_embed_tool ${options} ${name} ${out_dir} ${base} ${names}
    DEPENDS wexor_embed_tool ${inputs}
    COMMENT "Embedding ${name}"
    VERBATIM)
  target_sources(${ARG_INTO} PRIVATE ${out_dir}/${name}.hpp ${out_dir}/${name}.cpp)
  target_include_directories(${ARG_INTO} PRIVATE ${out_root})
  wexor_layer_header(embedded/${name}.hpp ${ARG_INTO})
endfunction()
