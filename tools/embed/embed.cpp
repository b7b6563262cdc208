// Build-time tool: compresses files with gzip and writes a C++ source and
// header holding them as a table of base::EmbeddedFile.
//
//   wexor_embed_tool NAME OUT_DIR BASE_DIR FILE...
//
// Each FILE is a path below BASE_DIR and becomes the entry's name. The
// outputs are OUT_DIR/NAME.hpp, declaring `base::EmbeddedFiles
// embedded::NAME()`, and OUT_DIR/NAME.cpp.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  out = buf.str();
  return !in.bad();
}

// gzip with the best compression; the header carries no name and no time,
// so the output depends on the content alone.
bool Compress(const std::string& data, std::string& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return false;
  }
  out.resize(deflateBound(&z, data.size()) + 32);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END;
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
    std::string compressed;
    if (!ReadWhole(base_dir + "/" + file, content)) {
      std::cerr << "wexor_embed_tool: cannot read " << base_dir << "/" << file << "\n";
      return 1;
    }
    if (!Compress(content, compressed)) {
      std::cerr << "wexor_embed_tool: cannot compress " << file << "\n";
      return 1;
    }
    const std::string var = "kFile" + std::to_string(i - 4);
    source += "constexpr char " + var + "[] = " + Initializer(compressed) + ";\n\n";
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
