/*
 * Table tests of which proxy, if any, a request goes through. Each row fills a fake environment,
 * parses its URL and compares ProxyFor's answer as text, where an empty string means a direct
 * connection. The first table varies the proxy variables against the URL's scheme; the second
 * keeps HTTP_PROXY fixed and varies the host and no_proxy.
 */
#include "platform/http/proxy.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace platform::http {
namespace {

struct ProxyCase {
  const char* url;
  std::vector<std::pair<const char*, const char*>> env;
  const char* want;
};

TEST(ProxyTest, ChoosesByScheme) {
  const ProxyCase cases[] = {
      {"https://api.example.com/", {{"HTTPS_PROXY", "http://p:3128"}}, "http://p:3128"},
      {"https://api.example.com/", {{"https_proxy", "p:3128"}}, "http://p:3128"},
      {"https://api.example.com/",
       {{"HTTPS_PROXY", "http://a"}, {"https_proxy", "http://b"}},
       "http://a"},
      {"https://api.example.com/", {{"HTTP_PROXY", "http://p"}}, ""},
      {"http://api.example.com/", {{"HTTP_PROXY", "http://p"}}, "http://p"},
      {"http://api.example.com/", {{"http_proxy", "socks5://p:1080"}}, "socks5://p:1080"},
      {"http://api.example.com/", {{"HTTPS_PROXY", "http://p"}}, ""},
      {"http://api.example.com/", {}, ""},
  };
  for (const ProxyCase& c : cases) {
    // A fresh environment for each row, or one row's variables would still be set in the next.
    testing_support::FakeEnvironment env;
    for (const auto& [k, v] : c.env) (void)env.Set(k, v);
    EXPECT_EQ(ProxyFor(ParseUrl(c.url).value(), env), c.want) << c.url;
  }
}

TEST(ProxyTest, LoopbackAndNoProxyHostsGoDirect) {
  struct Case {
    const char* url;
    const char* no_proxy;
    bool proxied;
  };
  // Loopback goes direct even with no_proxy empty. A bare name covers itself and its subdomains at
  // a dot, so example.com exempts api.example.com but not badexample.com; a leading dot leaves out
  // the name itself. A port in an entry must equal the URL's, which is 80 for http when none is
  // written.
  const Case cases[] = {
      {"http://127.0.0.1:8080/", "", false},
      {"http://127.9.9.9/", "", false},
      {"http://[::1]:8080/", "", false},
      {"http://localhost/", "", false},
      {"http://LOCALHOST/", "", false},
      {"http://api.example.com/", "", true},
      {"http://api.example.com/", "*", false},
      {"http://api.example.com/", "other.org, example.com", false},
      {"http://example.com/", "example.com", false},
      {"http://badexample.com/", "example.com", true},
      {"http://api.example.com/", ".example.com", false},
      {"http://example.com/", ".example.com", true},
      {"http://api.example.com/", "*.example.com", false},
      {"http://api.example.com:8443/", "api.example.com:8443", false},
      {"http://api.example.com/", "api.example.com:80", false},
      {"http://api.example.com:8443/", "api.example.com:80", true},
      {"http://10.1.2.3/", "10.0.0.0/8", false},
      {"http://11.1.2.3/", "10.0.0.0/8", true},
      {"http://10.1.2.3/", "10.1.2.3", false},
      {"http://[2001:db8::1]/", "2001:db8::/32", false},
  };
  for (const Case& c : cases) {
    testing_support::FakeEnvironment env;
    (void)env.Set("HTTP_PROXY", "http://p:3128");
    (void)env.Set("no_proxy", c.no_proxy);
    EXPECT_EQ(ProxyFor(ParseUrl(c.url).value(), env), c.proxied ? "http://p:3128" : "")
        << c.url << " / " << c.no_proxy;
  }
}

}  // namespace
}  // namespace platform::http
