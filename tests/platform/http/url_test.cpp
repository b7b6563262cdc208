/*
 * Tests of taking a URL apart, writing it back and escaping its query. ParseUrl yields either the
 * parts or an error; Hostname, Port, RequestUri and String work from the parsed value. ParseQuery
 * and EncodeQuery go between raw text and lists of values by key.
 */
#include "platform/http/url.hpp"

#include <gtest/gtest.h>

namespace platform::http {
namespace {

TEST(UrlTest, ParsesPartsAndWritesThemBack) {
  auto u = ParseUrl("HTTPS://user:pw@iam.example.com:8443/identity/token?b=2&a=1#frag");
  ASSERT_TRUE(u.ok()) << u.error().Text();
  EXPECT_EQ(u.value().scheme, "https");
  EXPECT_EQ(u.value().user_info, "user:pw");
  EXPECT_EQ(u.value().host, "iam.example.com:8443");
  EXPECT_EQ(u.value().Hostname(), "iam.example.com");
  EXPECT_EQ(u.value().Port(), "8443");
  EXPECT_EQ(u.value().path, "/identity/token");
  EXPECT_EQ(u.value().raw_query, "b=2&a=1");
  EXPECT_EQ(u.value().fragment, "frag");
  EXPECT_EQ(u.value().RequestUri(), "/identity/token?b=2&a=1");
  EXPECT_EQ(u.value().String(), "https://user:pw@iam.example.com:8443/identity/token?b=2&a=1#frag");

  // Each must come back byte for byte: no slash is added to a bare host, a doubled slash is not
  // folded, and %20 is not escaped again.
  const char* same[] = {"http://h",
                        "http://h/",
                        "http://[::1]:80/a%20b",
                        "/relative/path?x=1",
                        "http://h//double//slash",
                        "mailto:someone"};
  for (const char* text : same) {
    auto p = ParseUrl(text);
    ASSERT_TRUE(p.ok()) << text;
    EXPECT_EQ(p.value().String(), text);
  }
  EXPECT_EQ(ParseUrl("http://[::1]:80/").value().Hostname(), "::1");
  EXPECT_EQ(ParseUrl("http://[::1]/").value().Port(), "");
  // The request target may not be empty, although String leaves the missing path out.
  EXPECT_EQ(ParseUrl("http://h").value().RequestUri(), "/");
  // A blank in a path cannot go on the wire as it is.
  EXPECT_EQ(ParseUrl("http://h/a b").value().String(), "http://h/a%20b");
}

TEST(UrlTest, ParseErrors) {
  // The message quotes the URL with control characters escaped, so an error stays on one line.
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/\n", "parse \"http://h/\\n\": invalid control character in URL"},
      {"://h", "parse \"://h\": missing protocol scheme"},
      {"http://a b/", "parse \"http://a b/\": invalid character \" \" in host name"},
      {"http://h:8x/", "parse \"http://h:8x/\": invalid port \":8x\" after host"},
      {"http://h/%zz", "parse \"http://h/%zz\": invalid URL escape \"%zz\""},
      {"http://h/%4", "parse \"http://h/%4\": invalid URL escape \"%4\""},
  };
  for (const auto& [text, want] : cases) {
    auto p = ParseUrl(text);
    EXPECT_EQ(p.error().Text(), want) << text;
  }
}

TEST(UrlTest, QueryEncoding) {
  // Escaping goes byte by byte: é is two bytes in UTF-8, hence %C3%A9.
  EXPECT_EQ(QueryEscape("a b&c=d/é~-_."), "a+b%26c%3Dd%2F%C3%A9~-_.");
  EXPECT_EQ(QueryUnescape("a+b%26%c3%A9").value(), "a b&\xc3\xa9");
  EXPECT_EQ(QueryUnescape("%zz").error().Text(), "invalid URL escape \"%zz\"");

  // The empty pair and the one with a broken escape are dropped without an error; b, lacking an
  // equals sign, gets an empty value.
  Values v = ParseQuery("c=3&a=1&&a=0&b&bad=%zz");
  EXPECT_EQ(v, (Values{{"a", {"1", "0"}}, {"b", {""}}, {"c", {"3"}}}));
  v["b"] = {"2"};
  // Keys come out sorted, but a key's values keep their order: 1 before 0.
  EXPECT_EQ(EncodeQuery(v), "a=1&a=0&b=2&c=3");
  EXPECT_EQ(EncodeQuery({{"q", {"name:wexor iaas"}}, {"include", {"*"}}}),
            "include=%2A&q=name%3Awexor+iaas");
}

}  // namespace
}  // namespace platform::http
