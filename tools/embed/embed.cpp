// Build-time tool: compresses files with gzip and writes a C++ source and
// header holding them as a table of base::EmbeddedFile.
//
//   wexor_embed_tool NAME OUT_DIR BASE_DIR FILE...
//
// Each FILE is a path below BASE_DIR and becomes the entry's name. The
// outputs are OUT_DIR/NAME.hpp, declaring `base::EmbeddedFiles
// embedded::NAME()`, and OUT_DIR/NAME.cpp.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/gzip.hpp"

namespace {

bool ReadWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  out = buf.str();
  return !in.bad();
}

// An array initializer of character literals: a single long string literal
// would pass the length that -Wpedantic allows.
std::string Initializer(const std::string& bytes) {
  std::string out = "{";
  size_t column = 0;
  for (unsigned char c : bytes) {
    char lit[8];
    std::snprintf(lit, sizeof lit, "'\\x%02x',", c);
    out += column == 0 ? "\n    " : " ";
    out += lit;
    column = (column + 1) % 12;
  }
  return out + "\n}";
}

std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

bool WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: wexor_embed_tool NAME OUT_DIR BASE_DIR FILE...\n";
    return 2;
  }
  const std::string name = argv[1];
  const std::string out_dir = argv[2];
  const std::string base_dir = argv[3];

  std::string header =
      "// Generated at build time by wexor_embed_tool; do not edit.\n"
      "#pragma once\n\n"
      "#include \"base/embedded.hpp\"\n\n"
      "namespace embedded {\n\n"
      "base::EmbeddedFiles " +
      name + "();\n\n}  // namespace embedded\n";

  std::string source = "// Generated at build time by wexor_embed_tool; do not edit.\n#include \"" +
                       name + ".hpp\"\n\nnamespace embedded {\nnamespace {\n\n";
  std::string table;
  for (int i = 4; i < argc; ++i) {
    const std::string file = argv[i];
    std::string content;
    if (!ReadWhole(base_dir + "/" + file, content)) {
      std::cerr << "wexor_embed_tool: cannot read " << base_dir << "/" << file << "\n";
      return 1;
    }
    const base::Result<std::string> compressed = base::Gzip(content);
    if (!compressed.ok()) {
      std::cerr << "wexor_embed_tool: " << file << ": " << compressed.error.Text() << "\n";
      return 1;
    }
    const std::string var = "kFile" + std::to_string(i - 4);
    source += "constexpr char " + var + "[] = " + Initializer(compressed.value) + ";\n\n";
    table += "    {" + QuotedName(file) + ", {" + var + ", sizeof " + var + "}, " +
             std::to_string(content.size()) + "},\n";
  }
  if (table.empty()) {
    std::cerr << "wexor_embed_tool: no files for " << name << "\n";
    return 1;
  }
  source += "constexpr base::EmbeddedFile kFiles[] = {\n" + table + "};\n\n}  // namespace\n\n" +
            "base::EmbeddedFiles " + name + "() { return kFiles; }\n\n}  // namespace embedded\n";

  if (!WriteFile(out_dir + "/" + name + ".hpp", header) ||
      !WriteFile(out_dir + "/" + name + ".cpp", source)) {
    std::cerr << "wexor_embed_tool: cannot write to " << out_dir << "\n";
    return 1;
  }
  return 0;
}
