# Files compressed with gzip at build time and built into the program.
# WEXOR_EMBEDDED_SOURCES collects the generated sources.
set(WEXOR_EMBEDDED_SOURCES "")
