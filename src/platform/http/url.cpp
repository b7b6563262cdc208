/*
 * Splits URL text into parts, puts them together again, and codes query strings. ParseUrl cuts off
 * fragment, scheme and query in turn, then parts the authority from the path. Path and query stay
 * in escaped form in the Url, and RequestUri and String escape only the bytes that may not stand
 * there. ParseQuery and EncodeQuery work on decoded names and values through QueryUnescape and
 * QueryEscape, where a blank is "+".
 */
#include "platform/http/url.hpp"

#include "base/format.hpp"

namespace platform::http {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUnreserved(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '_' || c == '.' || c == '~';
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes an unsigned char because a negative char would index before kHex; 0xE9 gives "%E9".
void AppendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// Bytes that may stand unescaped in a path or query besides the unreserved
// ones; "%" is kept because the parts are held in escaped form.
bool MayStandInUrl(char c) {
  return IsUnreserved(c) || std::string_view("!$&'()*+,;=:@/?%").find(c) != std::string_view::npos;
}

// "a b%20c" becomes "a%20b%20c": the blank is escaped, while the escape already there is not
// turned into "%2520".
std::string EscapeInvalid(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (MayStandInUrl(c)) {
      out += c;
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

// The first invalid "%" escape of `s`, or the empty text.
std::string_view BadEscape(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    // The length test comes first, so a cut-off escape such as "%4" at the end is reported without
    // reading past it.
    if (i + 2 >= s.size() || HexValue(s[i + 1]) < 0 || HexValue(s[i + 2]) < 0) {
      return s.substr(i, 3);
    }
    i += 2;
  }
  return {};
}

bool IsHostChar(char c) {
  return IsUnreserved(c) || std::string_view("!$&'()*+,;=:[]%").find(c) != std::string_view::npos ||
         static_cast<unsigned char>(c) >= 0x80;
}

base::Error ParseError(std::string_view text, std::string_view reason) {
  return base::Error::New(base::Format("parse %q: %s", {text, reason}));
}

// Checks "host[:port]" and "[v6][:port]".
std::string HostProblem(std::string_view host) {
  for (char c : host) {
    if (!IsHostChar(c))
      return base::Format("invalid character %q in host name", {std::string(1, c)});
  }
  std::string_view port;
  if (host.starts_with('[')) {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return "missing ']' in host";
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) {
      return base::Format("invalid port %q after host", {rest});
    }
    port = rest;
  } else if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    // The port keeps its colon here and above, so substr(1) below is in range; "host:" has no
    // digits to check and passes.
    port = host.substr(colon);
  }
  if (!port.empty()) {
    for (char c : port.substr(1)) {
      if (!IsDigit(c)) return base::Format("invalid port %q after host", {port});
    }
  }
  return {};
}

}  // namespace

base::Result<Url> ParseUrl(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return ParseError(text, "invalid control character in URL");
    }
  }
  Url u;
  std::string_view rest = text;
  // Cut first, so a "?" or "/" in the fragment is not taken for a query or path.
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    u.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  // Looks for a scheme: a letter, then letters, digits, "+", "-" or ".", up to a colon. Any other
  // character ends the search, so the colon in "/a:b" stays in the path; "host:80" gives the
  // scheme "host".
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (IsAlpha(c) || (i > 0 && (IsDigit(c) || c == '+' || c == '-' || c == '.'))) continue;
    if (c == ':') {
      if (i == 0) return ParseError(text, "missing protocol scheme");
      for (char s : rest.substr(0, i)) {
        u.scheme += (s >= 'A' && s <= 'Z') ? static_cast<char>(s - 'A' + 'a') : s;
      }
      rest = rest.substr(i + 1);
    }
    break;
  }
  if (const size_t q = rest.find('?'); q != std::string_view::npos) {
    u.raw_query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.starts_with("//")) {
    rest = rest.substr(2);
    // The query is already gone, so the authority runs to the first "/" or to the end: "//h?x=1"
    // leaves "h" and an empty path.
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
      u.user_info = std::string(authority.substr(0, at));
      authority = authority.substr(at + 1);
    }
    if (std::string problem = HostProblem(authority); !problem.empty()) {
      return ParseError(text, problem);
    }
    u.host = std::string(authority);
    u.has_authority = true;
  }
  if (std::string_view bad = BadEscape(rest); !bad.empty()) {
    return ParseError(text, base::Format("invalid URL escape %q", {bad}));
  }
  u.path = std::string(rest);
  return u;
}

std::string Url::Hostname() const {
  std::string_view h = host;
  if (h.starts_with('[')) {
    const size_t close = h.find(']');
    // "[::1]:8080" has its closing bracket at 4, so three characters from 1 give "::1".
    return std::string(h.substr(1, close == std::string_view::npos ? h.npos : close - 1));
  }
  return std::string(h.substr(0, h.rfind(':')));
}

std::string Url::Port() const {
  std::string_view h = host;
  // A colon before the closing bracket belongs to the address: in "[::1]" the last colon is at 2
  // and the bracket at 4, so there is no port.
  const size_t close = h.starts_with('[') ? h.find(']') : 0;
  const size_t colon = h.rfind(':');
  if (colon == std::string_view::npos || (close != std::string_view::npos && colon < close)) {
    return {};
  }
  return std::string(h.substr(colon + 1));
}

// Fragment and user info are left out; a URL without a path asks for "/".
std::string Url::RequestUri() const {
  std::string out = path.empty() ? "/" : EscapeInvalid(path);
  if (!raw_query.empty()) out += "?" + EscapeInvalid(raw_query);
  return out;
}

std::string Url::String() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (has_authority) {
    out += "//";
    if (!user_info.empty()) out += user_info + "@";
    out += host;
  }
  // Keeps a path set without a leading slash from running into the host.
  if (has_authority && !path.empty() && !path.starts_with('/')) out += '/';
  out += EscapeInvalid(path);
  if (!raw_query.empty()) out += "?" + EscapeInvalid(raw_query);
  if (!fragment.empty()) out += "#" + fragment;
  return out;
}

// A literal plus becomes "%2B", since a bare one means a blank: "a b+c" gives "a+b%2Bc".
std::string QueryEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsUnreserved(c)) {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

base::Result<std::string> QueryUnescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      // An escape cut off by the end leaves hi or lo at -1, so "%4" fails like "%zz".
      const int hi = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
      const int lo = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        return base::Error::New(base::Format("invalid URL escape %q", {s.substr(i, 3)}));
      }
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

Values ParseQuery(std::string_view raw_query) {
  Values values;
  while (!raw_query.empty()) {
    const size_t amp = raw_query.find('&');
    // Splitting comes before decoding, so an escaped "%26" or "%3D" stays inside its name or
    // value.
    std::string_view pair = raw_query.substr(0, amp);
    raw_query = amp == std::string_view::npos ? std::string_view() : raw_query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    auto name = QueryUnescape(pair.substr(0, eq));
    auto value = QueryUnescape(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
    // A pair with a bad escape is dropped without an error and the rest still count:
    // "a=1&b&c=%zz&a=2" gives a the values 1 and 2, b one empty value, and no c.
    if (!name.ok() || !value.ok()) continue;
    values[name.value()].push_back(std::move(value.value()));
  }
  return values;
}

std::string EncodeQuery(const Values& values) {
  std::string out;
  for (const auto& [name, list] : values) {
    const std::string key = QueryEscape(name);
    // Each value gets a pair of its own, so a name with an empty list writes nothing.
    for (const std::string& v : list) {
      if (!out.empty()) out += '&';
      out += key + "=" + QueryEscape(v);
    }
  }
  return out;
}

}  // namespace platform::http
