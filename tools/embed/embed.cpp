// Build-time tool: compresses files with gzip and writes a C++ source and
// header holding them as a table of base::EmbeddedFile.
//
//   wexor_embed_tool [--catalogues] [--identity FILE] NAME OUT_DIR BASE_DIR FILE...
//
// Each FILE is a path below BASE_DIR and becomes the entry's name. The
// outputs are OUT_DIR/NAME.hpp, declaring `base::EmbeddedFiles
// embedded::NAME()`, and OUT_DIR/NAME.cpp.
//
// --catalogues reads every file as a message catalogue and stores it in the
// packed form that loads without JSON parsing (sdk/i18n/catalogue.hpp). The
// file must read back byte for byte from its entries, so that the program
// can give the file itself when asked for it; the build fails otherwise.
//
// --identity names one of the files as a message catalogue whose every
// translation equals its id, so that the program can translate with it
// without loading it; the build fails when it is not. The outputs then also
// declare `std::span<const std::string_view> embedded::NAME_identity_templates()`,
// its ids that hold "{{", sorted: those it fills, all others come back as
// they are.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/gzip.hpp"
#include "sdk/i18n/catalogue.hpp"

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

// A C++ string literal of the bytes; octal escapes, as they cannot run into
// the characters after them.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + '"';
}

// The sorted ids of the catalogue that hold "{{", or an error when a
// translation differs from its id.
base::Result<std::vector<std::string>> IdentityTemplates(const std::string& content) {
  base::Result<sdk::i18n::CatalogueEntries> entries = sdk::i18n::ParseCatalogue(content);
  if (!entries.ok()) return entries.error();
  std::vector<std::string> templates;
  for (const auto& [id, translation] : entries.value()) {
    if (translation != id) {
      return base::Error::New("the translation of " + Literal(id) + " is not its id");
    }
    if (id.find("{{") != std::string::npos) templates.push_back(id);
  }
  std::sort(templates.begin(), templates.end());
  return templates;
}

bool WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

// The catalogue in its packed form, or an error when it is none or does
// not read back from its entries as it is written.
base::Result<std::string> Packed(const std::string& content) {
  base::Result<sdk::i18n::CatalogueEntries> entries = sdk::i18n::ParseCatalogue(content);
  if (!entries.ok()) return entries.error();
  if (sdk::i18n::CatalogueFile(entries.value()) != content) {
    return base::Error::New(
        "not written as catalogues are: two-blank indentation, only the needed escapes, no line "
        "end at the end");
  }
  return sdk::i18n::PackCatalogue(entries.value());
}

int main(int argc, char** argv) {
  bool catalogues = false;
  std::string identity;
  while (argc > 1 && std::string_view(argv[1]).starts_with("--")) {
    const std::string_view option = argv[1];
    if (option == "--catalogues") {
      catalogues = true;
    } else if (option == "--identity" && argc > 2) {
      identity = argv[2];
      --argc;
      ++argv;
    } else {
      argc = 0;
      break;
    }
    --argc;
    ++argv;
  }
  if (argc < 4) {
    std::cerr << "usage: wexor_embed_tool [--catalogues] [--identity FILE] NAME OUT_DIR BASE_DIR "
                 "FILE...\n";
    return 2;
  }
  const std::string name = argv[1];
  const std::string out_dir = argv[2];
  const std::string base_dir = argv[3];

  std::string header =
      "// Generated at build time by wexor_embed_tool; do not edit.\n"
      "#pragma once\n\n"
      "#include <span>\n#include <string_view>\n\n"
      "#include \"base/embedded.hpp\"\n\n"
      "namespace embedded {\n\n"
      "base::EmbeddedFiles " +
      name + "();\n";
  if (!identity.empty()) {
    header += "std::span<const std::string_view> " + name + "_identity_templates();\n";
  }
  header += "\n}  // namespace embedded\n";
  std::string templates;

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
    if (file == identity) {
      const base::Result<std::vector<std::string>> ids = IdentityTemplates(content);
      if (!ids.ok()) {
        std::cerr << "wexor_embed_tool: " << file << ": " << ids.error().Text() << "\n";
        return 1;
      }
      for (const std::string& id : ids.value()) {
        templates += "    {" + Literal(id) + ", " + std::to_string(id.size()) + "},\n";
      }
    }
    if (catalogues) {
      base::Result<std::string> packed = Packed(content);
      if (!packed.ok()) {
        std::cerr << "wexor_embed_tool: " << file << ": " << packed.error().Text() << "\n";
        return 1;
      }
      content = std::move(packed.value());
    }
    const base::Result<std::string> compressed = base::Gzip(content);
    if (!compressed.ok()) {
      std::cerr << "wexor_embed_tool: " << file << ": " << compressed.error().Text() << "\n";
      return 1;
    }
    const std::string var = "kFile" + std::to_string(i - 4);
    source += "constexpr char " + var + "[] = " + Initializer(compressed.value()) + ";\n\n";
    table += "    {" + Literal(file) + ", {" + var + ", sizeof " + var + "}, " +
             std::to_string(content.size()) + "},\n";
  }
  if (table.empty()) {
    std::cerr << "wexor_embed_tool: no files for " << name << "\n";
    return 1;
  }
  source += "constexpr base::EmbeddedFile kFiles[] = {\n" + table + "};\n\n";
  if (!identity.empty() && !templates.empty()) {
    source += "constexpr std::string_view kIdentityTemplates[] = {\n" + templates + "};\n\n";
  }
  source += "}  // namespace\n\nbase::EmbeddedFiles " + name + "() { return kFiles; }\n";
  if (!identity.empty()) {
    source += "\nstd::span<const std::string_view> " + name +
              "_identity_templates() {\n  return " +
              (templates.empty() ? "{}" : "kIdentityTemplates") + ";\n}\n";
  }
  source += "\n}  // namespace embedded\n";

  if (!WriteFile(out_dir + "/" + name + ".hpp", header) ||
      !WriteFile(out_dir + "/" + name + ".cpp", source)) {
    std::cerr << "wexor_embed_tool: cannot write to " << out_dir << "\n";
    return 1;
  }
  return 0;
}
