/*
 * Runs the built program and compares its standard output, standard error and exit status with
 * fixed text. The cases cover help in the locale of the host configuration, the application's own
 * help and version, and command lines that the parser accepts or turns down. Runs that could
 * affect one another get a fresh ProgramHome, so no configuration carries over between table rows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/host_files.hpp"
#include "support/program.hpp"

namespace {

using testing_support::ProgramHome;
using testing_support::ProgramResult;

// Environment for the runs whose expected text includes usage lines, which begin with this tool
// name.
const std::map<std::string, std::string> kHostTool = {{"VELTOCLOUD_CLI", "veltocloud"}};

TEST(CommandLineTest, HelpHeadingsInTheHostLocale) {
  struct Case {
    const char* locale;
    const char* help;
  };
  const Case cases[] = {
      {"de_DE",
       "NAME:\nimage - Details eines Images anzeigen\n\nVERWENDUNG:\nveltocloud wx image IMAGE_ID "
       "[--json]\n\nOPTIONEN:\n   --json  Ausgabe im JSON-Format\n\n"},
      // French sets a non-breaking space before the colon.
      {"fr_FR",
       "NOM\u00a0:\nimage - Afficher les détails d'une image\n\nUTILISATION\u00a0:\nveltocloud wx "
       "image IMAGE_ID [--json]\n\nOPTIONS\u00a0:\n   --json  Formater la sortie en JSON\n\n"},
  };
  for (const Case& c : cases) {
    ProgramHome home;
    // The locale reaches the program through the host file alone; for the first row the content is
    // {"Locale": "de_DE"}.
    testing_support::WriteHostConfig(home.config_dir(),
                                     std::string(R"({"Locale": ")") + c.locale + "\"}");
    const ProgramResult run = home.Run({"image", "--help"}, kHostTool);
    EXPECT_EQ(run.out, c.help);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(CommandLineTest, ApplicationHelpAndVersion) {
  ProgramHome home;
  ProgramResult run = home.Run({}, kHostTool);
  EXPECT_EQ(run.status, 0);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // output begins with this text. With the ending checked below, the list of commands in between
  // can grow without breaking the test.
  EXPECT_EQ(run.out.rfind("NAME:\n   veltocloud wexor-iaas - A new cli application\n\nUSAGE:\n   "
                          "wexor-iaas [global options] command [command options] [arguments...]\n"
                          "\nVERSION:\n   0.1.9\n\nCOMMANDS:\n   help, h  Shows a list of commands "
                          "or help for one command\n\n   Hosts:\n     host-owner  veltocloud wx "
                          "host-owner HOSTNAME [--json]\n",
                          0),
            0u)
      << run.out;
  EXPECT_THAT(run.out, ::testing::EndsWith("\nGLOBAL OPTIONS:\n   --help, -h     show help\n   "
                                           "--version, -v  print the version\n"));
  for (const char* flag : {"--version", "-v"}) {
    // Runs without the tool name in the environment, and the version line still starts with it.
    run = home.Run({flag});
    EXPECT_EQ(run.out, "veltocloud wexor-iaas version 0.1.9\n");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(CommandLineTest, CommandLinesThroughTheParser) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // Only the beginning of standard output is compared, because the help that follows is long;
    // standard error must match in full.
    std::string out_begins;
    std::string err;
  };
  // Status 0 is help, 1 a usage error or a failed pre-check, and 3 an unknown topic. A usage error
  // puts the help on standard output and FAILED on standard error, whereas the missing login is
  // reported on standard output. In the row that starts with --json, the flag stands before the
  // command and is judged as an application flag, so the application's help appears.
  const Case cases[] = {
      // Help needs no login.
      {{"instance", "--help"}, 0, "NAME:\ninstance - View details of a server instance\n", ""},
      {{"help", "volumes"}, 0, "NAME:\nvolumes - List all volumes\n", ""},
      {{"instance-create", "NAME", "--memory", "many"},
       1,
       "Incorrect Usage.\n\nNAME:\ninstance-create - Create a server instance\n",
       "FAILED\ninvalid value \"many\" for flag -memory: parse error\n\n"},
      {{"volumes", "--all"},
       1,
       "Incorrect Usage.\n\nNAME:\nvolumes - List all volumes\n",
       "FAILED\nflag provided but not defined: -all\n\n"},
      {{"--json", "volumes"},
       1,
       "Incorrect Usage.\n\nNAME:\n   veltocloud wexor-iaas - A new cli application\n",
       "FAILED\nflag provided but not defined: -json\n\n"},
      {{"ins"}, 3, "", "No help topic for 'ins'\n"},
      {{"init", "--help"}, 3, "", "No help topic for 'init'\n"},
      {{"help", "vols"}, 3, "", "No help topic for 'vols'\n"},
      // Not logged in: the pre-checks run for a command that parses.
      {{"instance-create", "--image", "X", "NAME", "--memory", "2"},
       1,
       "FAILED\nNot logged in. Use 'veltocloud login' to log in.\n\n",
       ""},
  };
  for (const Case& c : cases) {
    // No host configuration is written here, which is why the last row, whose flags stand on both
    // sides of NAME and parse, ends at the login check.
    ProgramHome home;
    const ProgramResult run = home.Run(c.args, kHostTool);
    EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.args);
    // Cuts the output to the expected length; shorter output is compared whole and fails, and an
    // empty out_begins matches any output.
    EXPECT_EQ(run.out.substr(0, c.out_begins.size()), c.out_begins)
        << testing::PrintToString(c.args) << "\n"
        << run.out;
    EXPECT_EQ(run.err, c.err) << testing::PrintToString(c.args);
  }
}

}  // namespace
