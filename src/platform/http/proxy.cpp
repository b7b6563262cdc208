/*
 * Decides whether a request goes through a proxy, and through which one. ProxyFor picks the
 * variable by scheme, lets loopback hosts go direct, then tests host and port against the no-proxy
 * entries with Matches; the first match means a direct connection. Addresses are compared as the
 * 16 bytes from ParseIp, so different spellings of one address are equal.
 */
#include "platform/http/proxy.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "base/strings.hpp"

namespace platform::http {
namespace {

std::string FirstSet(const Environment& environment, std::string_view upper,
                     std::string_view lower) {
  // The upper-case name wins; one set to the empty text counts as unset, and the lower-case one is
  // read.
  std::string v = environment.Get(upper);
  return v.empty() ? environment.Get(lower) : v;
}

// An IPv4 or IPv6 address as 16 bytes (IPv4 mapped), or none.
std::optional<std::array<unsigned char, 16>> ParseIp(const std::string& text) {
  std::array<unsigned char, 16> out{};
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    out[10] = out[11] = 0xff;
    std::memcpy(out.data() + 12, &v4, 4);
    return out;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    std::memcpy(out.data(), &v6, 16);
    return out;
  }
  return std::nullopt;
}

bool IsLoopback(const std::string& host) {
  if (host == "localhost") return true;
  auto ip = ParseIp(host);
  if (!ip) return false;
  static const std::array<unsigned char, 16> kV6Loopback = {0, 0, 0, 0, 0, 0, 0, 0,
                                                            0, 0, 0, 0, 0, 0, 0, 1};
  const bool v4 = std::all_of(ip->begin(), ip->begin() + 10, [](unsigned char b) { return !b; }) &&
                  (*ip)[10] == 0xff && (*ip)[11] == 0xff;
  return *ip == kV6Loopback || (v4 && (*ip)[12] == 127);
}

bool InNetwork(const std::array<unsigned char, 16>& ip, std::string_view cidr) {
  const size_t slash = cidr.find('/');
  auto net = ParseIp(std::string(cidr.substr(0, slash)));
  if (!net) return false;
  int bits = 0;
  for (char c : cidr.substr(slash + 1)) {
    if (c < '0' || c > '9') return false;
    bits = bits * 10 + (c - '0');
    // Checked at each digit, so a long run of digits cannot overflow the int.
    if (bits > 128) return false;
  }
  // An IPv4 prefix counts from the mapped address's first IPv4 bit.
  if (cidr.find(':') == std::string_view::npos) bits += 96;
  if (bits > 128) return false;
  for (int i = 0; i < bits; ++i) {
    const int byte = i / 8;
    // Bits go from the highest down: i = 9 is byte 1, mask 0x40.
    const int mask = 0x80 >> (i % 8);
    if ((ip[byte] & mask) != ((*net)[byte] & mask)) return false;
  }
  return true;
}

// One entry of the no-proxy list: "*", a host or domain ("example.com" also
// covers its subdomains, ".example.com" only them), an address or a network,
// each optionally with ":port".
bool Matches(std::string entry, const std::string& host, const std::string& port) {
  if (entry == "*") return true;
  if (entry.find('/') != std::string::npos) {
    auto ip = ParseIp(host);
    return ip && InNetwork(*ip, entry);
  }
  std::string entry_port;
  // A bare IPv6 address is full of colons, so it is recognised before the last colon is taken as
  // the start of a port.
  if (!ParseIp(entry)) {
    if (const size_t colon = entry.rfind(':'); colon != std::string::npos) {
      entry_port = entry.substr(colon + 1);
      entry = entry.substr(0, colon);
    }
  }
  if (entry.starts_with('[') && entry.ends_with(']')) entry = entry.substr(1, entry.size() - 2);
  if (!entry_port.empty() && entry_port != port) return false;
  if (auto a = ParseIp(entry)) {
    auto b = ParseIp(host);
    return b && *a == *b;
  }
  if (entry.starts_with("*.")) entry = entry.substr(1);
  if (entry.starts_with('.')) return host.ends_with(entry);
  // The added dot keeps "badexample.com" from matching "example.com".
  return host == entry || host.ends_with("." + entry);
}

std::string DefaultPort(const Url& url) {
  std::string port = url.Port();
  if (!port.empty()) return port;
  return url.scheme == "https" ? "443" : "80";
}

}  // namespace

std::string ProxyFor(const Url& url, const Environment& environment) {
  std::string proxy;
  if (url.scheme == "https") {
    proxy = FirstSet(environment, "HTTPS_PROXY", "https_proxy");
  } else if (url.scheme == "http") {
    proxy = FirstSet(environment, "HTTP_PROXY", "http_proxy");
  }
  if (proxy.empty()) return {};
  // Host and entries are both lower-cased because Matches compares bytes.
  const std::string host = base::ToLowerAscii(url.Hostname());
  if (host.empty() || IsLoopback(host)) return {};
  const std::string port = DefaultPort(url);
  for (const std::string& raw : base::Split(FirstSet(environment, "NO_PROXY", "no_proxy"), ",")) {
    const std::string entry = base::ToLowerAscii(base::TrimSpace(raw));
    if (!entry.empty() && Matches(entry, host, port)) return {};
  }
  // A bare "host:port" is an http proxy.
  if (proxy.find("://") == std::string::npos) proxy = "http://" + proxy;
  return proxy;
}

}  // namespace platform::http
