/*
 * Runs the built program with the single argument SendMetadata and checks the JSON it prints, the
 * files it leaves behind and the libraries it loads. The English answer is compared whole with a
 * stored text, the translated ones by their description. The Locale of the host file decides the
 * language, and LANG does so when that setting is empty. A run that depends on a host file writes
 * it into its new ProgramHome first, so no setting carries over from one case to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/host_files.hpp"
#include "support/program.hpp"
#include "support/real_files.hpp"

namespace {

using testing_support::ProgramHome;
using testing_support::ProgramResult;

std::string EnglishMetadata() {
  // The path is built from the source folder, so the test does not depend on the folder it is
  // started in.
  return testing_support::ReadTextFile(std::string(WEXOR_SOURCE_DIR) +
                                       "/tests/e2e/testdata/send_metadata_en_US.json");
}

TEST(SendMetadataTest, PrintsTheGoldenJsonWithoutLineEnd) {
  ProgramHome home;
  const ProgramResult run = home.Run({"SendMetadata"});
  EXPECT_EQ(run.out, EnglishMetadata());
  // Checked apart from the comparison, which would still pass if the stored file gained a line end
  // along with the output.
  EXPECT_FALSE(run.out.ends_with('\n'));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(SendMetadataTest, OnAFreshFolderOnlyTheHostFileIsCreated) {
  ProgramHome home;
  // A trace file is not opened on this path.
  home.Run({"SendMetadata"}, {{"VELTOCLOUD_TRACE", home.home() + "/trace.log"}});
  // ElementsAre takes the whole list: a trace.log would show up here, since the variable above
  // points into this home.
  EXPECT_THAT(home.Entries(), ::testing::ElementsAre(".skyrel", ".skyrel/config.json"));
}

// The HTTP library and the libraries it needs are loaded at the first
// request only, which keeps this answer fast.
TEST(SendMetadataTest, LoadsNoHttpLibrary) {
  ProgramHome home;
  // LD_DEBUG=files makes the dynamic loader report the libraries it loads on standard error.
  const ProgramResult run = home.Run({"SendMetadata"}, {{"LD_DEBUG", "files"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, ::testing::HasSubstr("libc.so"));  // the loader did report
  EXPECT_THAT(run.err, ::testing::Not(::testing::HasSubstr("libcurl")));
}

TEST(SendMetadataTest, TraceAndColourSettingsChangeNothing) {
  ProgramHome home;
  const ProgramResult run =
      home.Run({"SendMetadata"}, {{"VELTOCLOUD_TRACE", "true"}, {"VELTOCLOUD_COLOR", "true"}});
  EXPECT_EQ(run.out, EnglishMetadata());
  EXPECT_EQ(run.err, "");
}

TEST(SendMetadataTest, DescriptionsInTheChosenLocale) {
  struct Case {
    const char* host_locale;
    const char* lang;
    const char* description;
  };
  // The first row sets both and the host file wins: French despite a German LANG. The other rows
  // leave the choice to LANG, where C gives English.
  const Case cases[] = {
      {"fr_FR", "de_DE.UTF-8",
       R"("Description":"Gérer le service Velto Cloud Wexor Virtual Server")"},
      {"", "de_DE.UTF-8", R"("Description":"Velto Cloud Wexor Virtual Server-Service verwalten")"},
      {"", "ja_JP.UTF-8",
       R"("Description":"Velto Cloud Wexor Virtual Server サービスを管理します")"},
      {"", "C", R"("Description":"Manage Velto Cloud Wexor Virtual Server service")"},
  };
  for (const Case& c : cases) {
    ProgramHome home;
    testing_support::WriteHostConfig(home.config_dir(),
                                     std::string(R"({"Locale": ")") + c.host_locale + "\"}");
    const ProgramResult run = home.Run({"SendMetadata"}, {{"LANG", c.lang}});
    EXPECT_THAT(run.out, ::testing::HasSubstr(c.description)) << c.host_locale << c.lang;
    EXPECT_EQ(run.status, 0);
  }
}

// A host setting that names no catalogue exactly, as the standard tag ja_JP
// does, is matched as the system's locale is, whatever the system says.
TEST(SendMetadataTest, AHostLocaleOfAnotherSpellingTakesTheMatchedCatalogue) {
  struct Case {
    const char* host_locale;
    const char* description;
  };
  const Case cases[] = {
      {"ja_JP", R"("Description":"Velto Cloud Wexor Virtual Server サービスを管理します")"},
      {"de-DE", R"("Description":"Velto Cloud Wexor Virtual Server-Service verwalten")"},
      {"en_GB", R"("Description":"Manage Velto Cloud Wexor Virtual Server service")"},
  };
  for (const Case& c : cases) {
    ProgramHome home;
    testing_support::WriteHostConfig(home.config_dir(),
                                     std::string(R"({"Locale": ")") + c.host_locale + "\"}");
    // LANG is French so that a host setting passed over would show up as a French description.
    const ProgramResult run = home.Run({"SendMetadata"}, {{"LANG", "fr_FR.UTF-8"}});
    EXPECT_THAT(run.out, ::testing::HasSubstr(c.description)) << c.host_locale;
    EXPECT_EQ(run.err, "") << c.host_locale;
    EXPECT_EQ(run.status, 0) << c.host_locale;
  }
}

TEST(SendMetadataTest, OtherSpellingsAndExtraArgumentsAreCommandLines) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"sendmetadata"}, {"SENDMETADATA"}, {"SendMetadata", "extra"}}) {
    ProgramHome home;
    const ProgramResult run = home.Run(args);
    EXPECT_EQ(run.out, "");
    // The message names the first argument even when the second is what turns SendMetadata into an
    // ordinary command line.
    EXPECT_EQ(run.err, "No help topic for '" + args[0] + "'\n");
    EXPECT_EQ(run.status, 3);
  }
}

}  // namespace
