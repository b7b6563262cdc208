/*
 * Feeds MessageIdsIn one C++ snippet that mixes real calls with look-alikes: comments, a longer
 * function name, a variable argument and a call inside a string.
 */
#include "support/message_ids.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace testing_support {
namespace {

TEST(MessageIdsIn, FindsLiteralsInsideTAndMessageIdOnly) {
  const char* source = R"src(
    // T("in a comment") is no call
    /* MessageId("nor is this") */
    ui.Say(T("Instance {{.ID}} \"started\".\n", {{"ID", id}}));
    const auto row = {MessageId("Space separated list "
                                "of names"), OtherT("no"), T(variable)};
    std::string s = "T(\"inside a string\")";
    i18n::T("caf\u00e9 \x41\101");
  )src";
  // The raw string leaves escapes undecoded, so the scanner must do it: \x41 and octal \101 both
  // become "A".
  EXPECT_THAT(MessageIdsIn(source),
              ::testing::ElementsAre("Instance {{.ID}} \"started\".\n",
                                     "Space separated list of names", "café AA"));
}

}  // namespace
}  // namespace testing_support
