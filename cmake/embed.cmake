# Files compressed with gzip at build time and built into the program.
#
#   wexor_embed(<name> BASE <folder> FILES <path-or-glob>...)
#
# compresses the files (paths or glob patterns below <folder>, which is taken
# below the source tree when relative) and generates the header
# "embedded/<name>.hpp" declaring `base::EmbeddedFiles embedded::<name>()`,
# the table of the files, each named by its path below <folder> with "/".
# WEXOR_EMBEDDED_SOURCES collects the generated sources for the library.
set(WEXOR_EMBEDDED_SOURCES "")

# The tool compresses with the program's own gzip code, built into it
# directly because the library needs the tool's output first.
add_executable(wexor_embed_tool ${CMAKE_SOURCE_DIR}/tools/embed/embed.cpp
               ${CMAKE_SOURCE_DIR}/src/base/gzip.cpp ${CMAKE_SOURCE_DIR}/src/base/error.cpp)
target_include_directories(wexor_embed_tool PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wexor_embed_tool PRIVATE ZLIB::ZLIB)

function(wexor_embed name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "BASE" "FILES")
  if(NOT ARG_BASE OR NOT ARG_FILES)
    message(FATAL_ERROR "wexor_embed(${name}) needs BASE and FILES")
  endif()
  cmake_path(ABSOLUTE_PATH ARG_BASE BASE_DIRECTORY ${CMAKE_SOURCE_DIR} NORMALIZE
             OUTPUT_VARIABLE base)

  set(names "")
  set(inputs "")
  foreach(pattern IN LISTS ARG_FILES)
    file(GLOB matches CONFIGURE_DEPENDS RELATIVE ${base} ${base}/${pattern})
    if(NOT matches)
      message(FATAL_ERROR "wexor_embed(${name}): nothing matches ${pattern} in ${base}")
    endif()
    list(SORT matches)
    foreach(match IN LISTS matches)
      list(APPEND names ${match})
      list(APPEND inputs ${base}/${match})
    endforeach()
  endforeach()

  set(out_dir ${CMAKE_BINARY_DIR}/generated/embedded)
  file(MAKE_DIRECTORY ${out_dir})
  add_custom_command(
    OUTPUT ${out_dir}/${name}.hpp ${out_dir}/${name}.cpp
    COMMAND wexor_embed_tool ${name} ${out_dir} ${base} ${names}
    DEPENDS wexor_embed_tool ${inputs}
    COMMENT "Embedding ${name}"
    VERBATIM)
  set(WEXOR_EMBEDDED_SOURCES ${WEXOR_EMBEDDED_SOURCES} ${out_dir}/${name}.hpp
      ${out_dir}/${name}.cpp PARENT_SCOPE)
endfunction()
