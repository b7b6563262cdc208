/*
 * Collects the string literals that come first in T(...) and MessageId(...) in C++ source. The
 * text is cut into a flat list of tokens, without comments, white space or character literals and
 * with strings decoded, and that list is scanned for a name, an opening parenthesis and a string.
 * MessageIdsIn keeps source order and duplicates; the folder walk merges the results of its files
 * into a set.
 */
#include "support/message_ids.hpp"

#include <filesystem>

#include "base/strings.hpp"
#include "support/real_files.hpp"

namespace testing_support {
namespace {

struct Token {
  enum class Kind { kIdentifier, kString, kPunctuation } kind;
  std::string text;  // the decoded literal, the identifier or the character
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the escapes of an ordinary string literal's body.
std::string Decode(std::string_view body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    // A backslash that ends the body has nothing to escape and is kept.
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    const char c = body[++i];
    switch (c) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case 'x': {
        // Takes as many hex digits as follow: "\x41" gives 4 * 16 + 1 = 65, "A".
        int v = 0;
        while (i + 1 < body.size() && HexValue(body[i + 1]) >= 0) v = v * 16 + HexValue(body[++i]);
        out += static_cast<char>(v);
        break;
      }
      case 'u':
      case 'U': {
        const size_t n = c == 'u' ? 4 : 8;
        char32_t v = 0;
        for (size_t k = 0; k < n && i + 1 < body.size(); ++k) {
          v = v * 16 + static_cast<char32_t>(HexValue(body[++i]));
        }
        base::AppendUtf8(out, v);
        break;
      }
      default:
        // Octal, three digits at most: "\101" gives (1 * 8 + 0) * 8 + 1 = 65, "A".
        if (c >= '0' && c <= '7') {
          int v = c - '0';
          for (int k = 0; k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7';
               ++k) {
            v = v * 8 + (body[++i] - '0');
          }
          out += static_cast<char>(v);
        } else {
          out += c;  // \" \' \\ \?
        }
    }
  }
  return out;
}

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    // Comments are matched before quotes, so an apostrophe or quote inside one opens no literal.
    if (s.substr(i, 2) == "//") {
      i = s.find('\n', i);
      if (i == std::string_view::npos) break;
    } else if (s.substr(i, 2) == "/*") {
      i = s.find("*/", i + 2);
      if (i == std::string_view::npos) break;
      i += 2;
    } else if (c == 'R' && s.substr(i, 2) == "R\"") {
      // For R"x(a)x" the closing mark is built as )x" and the text between, "a", is kept
      // undecoded. This branch has to come before the identifier one, which would take the R as a
      // name.
      const size_t open = s.find('(', i + 2);
      std::string close(1, ')');
      close.append(s.substr(i + 2, open - i - 2));
      close += '"';
      const size_t end = s.find(close, open);
      tokens.push_back({Token::Kind::kString, std::string(s.substr(open + 1, end - open - 1))});
      i = end + close.size();
    } else if (c == '"' || c == '\'') {
      // A backslash skips two characters, so an escaped quote does not end the literal. Character
      // literals give no token but must be stepped over, or '"' would open a string.
      size_t j = i + 1;
      while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
      if (c == '"') tokens.push_back({Token::Kind::kString, Decode(s.substr(i + 1, j - i - 1))});
      i = j + 1;
    } else if (IsIdentifierChar(c)) {
      // Whole words are taken, so the T that ends "PRINT(" is not mistaken for the name T.
      size_t j = i;
      while (j < s.size() && IsIdentifierChar(s[j])) ++j;
      tokens.push_back({Token::Kind::kIdentifier, std::string(s.substr(i, j - i))});
      i = j;
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) {
        tokens.push_back({Token::Kind::kPunctuation, std::string(1, c)});
      }
      ++i;
    }
  }
  return tokens;
}

}  // namespace

std::vector<std::string> MessageIdsIn(std::string_view source) {
  const std::vector<Token> tokens = Tokenize(source);
  std::vector<std::string> ids;
  for (size_t i = 0; i + 2 < tokens.size(); ++i) {
    const Token& name = tokens[i];
    if (name.kind != Token::Kind::kIdentifier || (name.text != "T" && name.text != "MessageId")) {
      continue;
    }
    // A declaration such as T(const char* s) is passed over, since its third token is no string.
    if (tokens[i + 1].text != "(" || tokens[i + 2].kind != Token::Kind::kString) continue;
    std::string id;
    size_t j = i + 2;
    // Adjacent literals form one id, as they do in C++: T("a" "b") gives "ab".
    for (; j < tokens.size() && tokens[j].kind == Token::Kind::kString; ++j) id += tokens[j].text;
    ids.push_back(std::move(id));
  }
  return ids;
}

std::set<std::string> CollectMessageIds(const std::string& folder) {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
    for (std::string& id : MessageIdsIn(ReadTextFile(entry.path()))) ids.insert(std::move(id));
  }
  return ids;
}

}  // namespace testing_support
