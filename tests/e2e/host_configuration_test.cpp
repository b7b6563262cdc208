#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.hpp"
#include "support/fake_service.hpp"
#include "support/host_files.hpp"
#include "support/program.hpp"
#include "support/real_files.hpp"

namespace {

using testing_support::Describe;
using testing_support::FileMode;
using testing_support::IsStill;
using testing_support::MakeNotAFile;
using testing_support::NotAFile;
using testing_support::ReadTextFile;

TEST(HostConfigurationTest, ACommandRunCreatesTheMissingHostFileForTheOwnerOnly) {
  testing_support::ProgramHome home;
  home.Run({"instance-list"});
  const std::string file = home.config_dir() + "/config.json";
  EXPECT_EQ(FileMode(home.config_dir()), 0700u);
  EXPECT_EQ(FileMode(file), 0600u);
  const std::string content = ReadTextFile(file);
  EXPECT_EQ(content.rfind("{\n  \"APIEndpoint\": \"\",\n", 0), 0u) << content;
  EXPECT_NE(content.find("\n  \"PluginRepos\": null,\n"), std::string::npos) << content;
  EXPECT_EQ(content.back(), '}');
}

TEST(HostConfigurationTest, AnUnreadableHostFileStopsTheRunAndIsLeftAsItWas) {
  testing_support::ProgramHome home;
  const std::string file = home.config_dir() + "/config.json";
  for (const char* content : {"{\"Locale\": ", "{\"HTTPTimeout\": \"30\"}"}) {
    ASSERT_TRUE(testing_support::WriteHostConfig(home.config_dir(), content));
    const testing_support::ProgramResult run = home.Run({"instance-list"});
    EXPECT_EQ(run.status, 2) << content;
    EXPECT_EQ(run.out, "") << content;
    EXPECT_EQ(run.err.rfind("configuration error: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(ReadTextFile(file), content);
  }
}

// The configuration files and store a command run loads, below the
// configuration folder, and what the message of a failed load starts with.
// The Cloud Foundry file is read when the host file holds no login.
struct LoadedFile {
  const char* file;
  const char* stop;
  bool logged_in;
};
constexpr LoadedFile kLoadedFiles[] = {
    {"config.json", "configuration error: ", true},
    {".cf/config.json", "configuration error: ", false},
    {"plugins/wexor-iaas/config.json", "", true},
};

// A run of `args` (`instances` by default) in `home`, logged in or not,
// whose file `path` is first replaced by what `make` puts there.
testing_support::ProgramResult RunReplacing(const testing_support::ProgramHome& home,
                                            const LoadedFile& loaded, const std::string& path,
                                            const std::function<bool(const std::string&)>& make,
                                            const std::vector<std::string>& args = {"instances"},
                                            const std::map<std::string, std::string>& env = {}) {
  EXPECT_TRUE(loaded.logged_in ? testing_support::WriteHostConfiguration(home.config_dir(), {})
                               : testing_support::WriteHostConfig(home.config_dir(), "{}"));
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::remove(path);
  EXPECT_TRUE(make(path)) << path;
  return home.Run(args, env);
}

// A file that cannot be read for any reason but its absence is a load
// failure: the run stops and the file, here a link that names itself, stays.
TEST(HostConfigurationTest, AConfigurationFileThatIsALinkLoopStopsTheRunAndStays) {
  for (const LoadedFile& c : kLoadedFiles) {
    testing_support::ProgramHome home;
    const std::string file = home.config_dir() + "/" + c.file;
    const testing_support::ProgramResult run = RunReplacing(
        home, c, file,
        [](const std::string& path) { return ::symlink("config.json", path.c_str()) == 0; });
    EXPECT_EQ(run.status, 2) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err,
              std::string(c.stop) + "open " + file + ": too many levels of symbolic links\n");
    EXPECT_TRUE(std::filesystem::is_symlink(file)) << c.file;
  }
}

// A configuration file or store that is not a regular file, or is larger
// than a configuration file may be, stops the run before a byte of it is
// read (a FIFO would hold the run, /dev/zero would fill the memory), and
// stays as it was.
TEST(HostConfigurationTest, AConfigurationFileThatIsNotARegularFileStopsTheRunAndStays) {
  struct Shape {
    std::string name;
    std::function<bool(const std::string&)> make;
    std::function<bool(const std::string&)> unchanged;
    const char* cause;
  };
  constexpr off_t kTooLarge = (off_t{16} << 20) + 1;
  std::vector<Shape> shapes;
  for (const NotAFile kind : testing_support::kNotAFile) {
    shapes.push_back({Describe(kind), [=](const std::string& p) { return MakeNotAFile(p, kind); },
                      [=](const std::string& p) { return IsStill(p, kind); },
                      "not a regular file"});
  }
  shapes.push_back(
      {"16 MiB and a byte",
       [](const std::string& p) { return testing_support::MakeSparseFile(p, kTooLarge); },
       [](const std::string& p) {
         return std::filesystem::file_size(p) == static_cast<uintmax_t>(kTooLarge);
       },
       "larger than 16 MiB"});
  for (const LoadedFile& f : kLoadedFiles) {
    for (const Shape& shape : shapes) {
      testing_support::ProgramHome home;
      const std::string file = home.config_dir() + "/" + f.file;
      const testing_support::ProgramResult run = RunReplacing(home, f, file, shape.make);
      EXPECT_EQ(run.status, 2) << f.file << ", " << shape.name;
      EXPECT_EQ(run.out, "") << f.file << ", " << shape.name;
      EXPECT_EQ(run.err, std::string(f.stop) + file + ": " + shape.cause + "\n")
          << f.file << ", " << shape.name;
      EXPECT_TRUE(shape.unchanged(file)) << f.file << ", " << shape.name;
    }
  }
}

// Another program that rewrites a configuration file in place (an editor's
// plain save, a shell's ">") leaves it empty for a moment. A run that only
// loads it then leaves it as it is, the very file and empty, so that the
// other program's bytes land in it; service-target saves its key into an
// empty store as into any. No run sends a request.
TEST(HostConfigurationTest, AnEmptyConfigurationFileIsLeftAsItIsByARunThatOnlyLoadsIt) {
  const std::string target = testing_support::kSampleServiceCRN;
  const std::vector<std::vector<std::string>> runs = {
      {"help"}, {"SendMetadata"}, {"service-target", target}, {"instances"}};
  testing_support::FakeService service(testing_support::FakeService::kLocalPort);
  ASSERT_TRUE(service.listening());
  for (const LoadedFile& f : kLoadedFiles) {
    for (const std::vector<std::string>& args : runs) {
      testing_support::ProgramHome home;
      const std::string file = home.config_dir() + "/" + f.file;
      platform::FileIdentity before;
      const testing_support::ProgramResult run =
          RunReplacing(home, f, file,
                       [&](const std::string& path) {
                         const bool made = testing_support::WriteTextFile(path, "");
                         before = platform::IdentityAt(path);
                         return made;
                       },
                       args, {{"WCLOUD_LOCAL", "1"}, {"HTTPS_PROXY", "http://127.0.0.1:9"}});
      const std::string name = std::string(f.file) + ", " + args[0];
      EXPECT_EQ(run.err, "") << name;
      EXPECT_LE(run.status, 1) << name;
      if (args[0] == "service-target" && std::string_view(f.file).starts_with("plugins/")) {
        EXPECT_EQ(ReadTextFile(file), "{\n  \"ServiceCRN\": \"" + target + "\"\n}") << name;
      } else {
        EXPECT_TRUE(platform::SameAs(platform::IdentityAt(file), before)) << name;
        EXPECT_EQ(platform::IdentityAt(file).size, 0) << name;
      }
    }
  }
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
