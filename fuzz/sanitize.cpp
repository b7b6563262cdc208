// The trace sanitiser never fails on any text, and a planted secret never
// survives it, whatever surrounds it.
//
// Planted: the member "<name>"<blanks>:<blanks><value> of a name that the
// trace hides (names of every spelling: any case, "_" and "-" inside the
// word), its value of one of the kinds JSON has: a string written as JSON
// writes one, an array or an object holding it, the two nested, or a bare
// scalar. It is placed into fuzzed text where a member may begin: the text
// before it ends outside any JSON string (a quotation mark opens one, a
// backslash in one escapes the next character, a quotation mark closes it),
// its last character outside strings that is not white space is not ":",
// and its last character is no backslash (which escapes the member's
// opening quotation mark for a reader that takes a string to be open
// there). The secret begins and ends with a "§" that occurs nowhere else in
// the text; it survives when any "§" is left in the sanitised text, that
// is, when either end of it is.
//
// Input: a first line whose number chooses the name, the blanks on either
// side of the colon and the kind of value, a second line that is the secret
// between the two "§" (for a scalar, its letters, digits and signs alone),
// then the text around the member, which stands in place of the first "@@"
// (at the end without one).

#include "sdk/skyrel/trace/sanitize.hpp"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>

#include "base/json_writer.hpp"
#include "checks.hpp"

namespace {

constexpr std::string_view kNames[] = {
    "password",         "Password",     "new_password",  "access_token",
    "refresh_token",    "X-Auth-Token", "apikey",        "ApiKey",
    "secret",           "secret_key",   "client_secret", "secretAccess",
    "passcode",         "Passcode",     "userPasscode",  "adminPassword",
    "api_key",          "API-KEY",      "private_key",   "Private-Key",
    "pass_word",        "access-token", "x_api_key",     "secret_access_key",
    "Secret-Access-Key"};
constexpr std::string_view kBlanks[] = {"", " ", "\t", "\r\n  "};
enum class Kind { kString, kArray, kObject, kNested, kScalar, kCount };
constexpr std::string_view kSentinel = "\xC2\xA7";  // §

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool MemberMayBegin(std::string_view before) {
  bool in_string = false;
  bool escaped = false;
  char last = 0;
  for (char c : before) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
        last = c;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (!IsBlank(c)) {
      last = c;
    }
  }
  return !in_string && last != ':' && !before.ends_with('\\');
}

// The text without the sentinel's last byte, so that no sentinel can form in
// it or at its edges.
std::string WithoutSentinel(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != kSentinel.back()) out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::AsText(data, size);
  (void)sdk::skyrel::trace::Sanitize(input);

  const std::string_view first_line = fuzz::TakeUntil(input, "\n");
  const std::string_view secret = fuzz::TakeUntil(input, "\n");
  unsigned choice = 0;
  std::from_chars(first_line.data(), first_line.data() + first_line.size(), choice);
  const auto take = [&choice](size_t n) {
    const size_t picked = choice % n;
    choice /= static_cast<unsigned>(n);
    return picked;
  };
  const std::string_view name = kNames[take(std::size(kNames))];
  const std::string_view before_colon = kBlanks[take(std::size(kBlanks))];
  const std::string_view after_colon = kBlanks[take(std::size(kBlanks))];
  const auto kind = static_cast<Kind>(take(static_cast<size_t>(Kind::kCount)));

  const std::string context = WithoutSentinel(input);
  std::string_view after = context;
  const std::string_view before = fuzz::TakeUntil(after, "@@");
  if (!MemberMayBegin(before)) return 0;

  std::string quoted;
  base::json::AppendQuoted(quoted,
                           std::string(kSentinel) + std::string(secret) + std::string(kSentinel),
                           /*escape_html=*/false);
  std::string value;
  switch (kind) {
    case Kind::kString:
      value = quoted;
      break;
    case Kind::kArray:
      value = "[1, " + quoted + "]";
      break;
    case Kind::kObject:
      value = "{\"v\": " + quoted + "}";
      break;
    case Kind::kNested:
      value = "[{\"a\": [" + quoted + ", null]}, {\"b\": \"]}\"}]";
      break;
    default: {
      std::string scalar;
      for (char c : secret) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-') {
          scalar += c;
        }
      }
      value = std::string(kSentinel) + scalar + std::string(kSentinel);
    }
  }
  const std::string member = "\"" + std::string(name) + "\"" + std::string(before_colon) + ":" +
                             std::string(after_colon) + value;
  const std::string text = std::string(before) + member + std::string(after);
  const std::string sanitised = sdk::skyrel::trace::Sanitize(text);
  fuzz::Require(sanitised.find(kSentinel) == std::string::npos,
                "a planted secret never survives the sanitiser", text, sanitised);
  return 0;
}
