#include "sdk/skyrel/configuration/persistor.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include "base/json_reader.hpp"
#include "platform/file_identity.hpp"
#include "support/child.hpp"
#include "support/fakes.hpp"
#include "support/real_files.hpp"

namespace sdk::skyrel::configuration {
namespace {

// A record with one text field, written as {"Name":"..."}.
class Sample : public DataInterface {
 public:
  std::string name = "default";
  base::Result<std::string> Marshal() const override { return "{\"Name\":\"" + name + "\"}"; }
  base::Error Unmarshal(std::string_view bytes) override {
    auto v = base::json::Read(bytes);
    if (!v.ok()) return v.error();
    if (const auto* n = v.value().Find("Name")) name = n->text();
    return {};
  }
};

class PersistorTest : public ::testing::Test {
 protected:
  testing_support::FakeFiles files_;
  DiskPersistor persistor_{files_, "/home/u/.skyrel/plugins/p/config.json"};
  Sample data_;
};

TEST_F(PersistorTest, MissingFileAndFoldersAreCreatedWithDefaults) {
  ASSERT_FALSE(persistor_.Load(data_));
  EXPECT_EQ(files_.Content(persistor_.path()), "{\"Name\":\"default\"}");
  EXPECT_EQ(files_.Mode(persistor_.path()), 0600u);
  EXPECT_EQ(files_.DirectoryMode("/home/u/.skyrel/plugins/p"), 0700u);
  EXPECT_EQ(files_.DirectoryMode("/home/u/.skyrel"), 0700u);
}

TEST_F(PersistorTest, ExistingFileIsReadAndNotWritten) {
  files_.PutFile(persistor_.path(), "{\"Name\":\"kept\"}");
  const int before = files_.writes();
  ASSERT_FALSE(persistor_.Load(data_));
  EXPECT_EQ(data_.name, "kept");
  EXPECT_EQ(files_.writes(), before);
}

// An empty file is most often another program's that a rewrite in place
// has truncated and not yet written again: the load takes the defaults and
// writes nothing, so that the other program's bytes land in the file.
TEST_F(PersistorTest, AnEmptyFileLoadsTheDefaultsAndIsNotWritten) {
  files_.PutFile(persistor_.path(), "");
  const int before = files_.writes();
  ASSERT_FALSE(persistor_.Load(data_));
  EXPECT_EQ(data_.name, "default");
  EXPECT_EQ(files_.Content(persistor_.path()), "");
  EXPECT_EQ(files_.writes(), before);
}

TEST_F(PersistorTest, UnparsableFileIsReportedAndLeftAlone) {
  files_.PutFile(persistor_.path(), "{");
  base::Error e = persistor_.Load(data_);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Text(), "unexpected end of JSON input");
  EXPECT_EQ(files_.Content(persistor_.path()), "{");
}

TEST_F(PersistorTest, UnreadableFileIsReportedAndLeftAlone) {
  files_.PutFile(persistor_.path(), "{\"Name\":\"secret\"}");
  files_.FailReads(persistor_.path(), platform::FileErrorKind::kPermission);
  base::Error e = persistor_.Load(data_);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Text(), "open " + persistor_.path() + ": permission denied");
  EXPECT_EQ(files_.Content(persistor_.path()), "{\"Name\":\"secret\"}");
}

// Only a missing file is created: any other failure to read (a symbolic
// link loop, an input/output error) would otherwise replace the file, and the
// login in it, with defaults.
TEST_F(PersistorTest, AnyOtherReadFailureIsReportedAndNothingWritten) {
  files_.PutFile(persistor_.path(), "{\"Name\":\"kept\"}");
  files_.FailReads(persistor_.path(), platform::FileErrorKind::kOther);
  const int before = files_.writes();
  base::Error e = persistor_.Load(data_);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Text(), "open " + persistor_.path() + ": input/output error");
  EXPECT_EQ(files_.writes(), before);
  EXPECT_EQ(files_.Content(persistor_.path()), "{\"Name\":\"kept\"}");
}

// The folder's own failure is reported only when permission is lacking; any
// other is the creating save's to report.
TEST_F(PersistorTest, FolderBlockedByAPlainFileFailsTheCreatingSave) {
  files_.PutFile("/home/u/.skyrel/plugins", "not a folder");
  EXPECT_EQ(persistor_.Load(data_).Text(), "open " + persistor_.path() + ": not a directory");
  EXPECT_EQ(files_.Content("/home/u/.skyrel/plugins"), "not a folder");
}

// The same on real files, and a folder that the user may not make, which is
// reported as it is without a save.
TEST(PersistorOnDiskTest, AFolderThatCannotBeMadeIsReportedByTheSaveUnlessPermissionIsLacking) {
  testing_support::TempDir dir;
  ASSERT_TRUE(testing_support::WriteTextFile(dir.File("plugins"), "not a folder"));
  const std::string blocked = dir.File("plugins/p/config.json");
  Sample data;
  platform::RealFileSystem files;
  EXPECT_EQ(DiskPersistor(files, blocked).Load(data).Text(),
            "open " + blocked + ": not a directory");
  EXPECT_EQ(testing_support::ReadTextFile(dir.File("plugins")), "not a folder");

  ::chmod(dir.path().c_str(), 0755);
  const std::string locked = dir.File("locked");
  const int status = testing_support::RunInChild([&] {
    if (!testing_support::BecomeUser(testing_support::kOtherUser)) return 77;
    Sample data;
    const std::string e = DiskPersistor(files, locked + "/p/config.json").Load(data).Text();
    return e == "mkdir " + locked + ": permission denied" ? 0 : 1;
  });
  if (status == 77) GTEST_SKIP() << "cannot become another user (a user namespace?)";
  EXPECT_EQ(status, 0);
}

// On real files: the empty file stays the very file it was, untouched and
// empty; a missing one is made owner-only, in folders made owner-only.
TEST(PersistorOnDiskTest, AnEmptyFileStaysAsItWasAndAMissingOneIsMadeForTheOwnerOnly) {
  testing_support::TempDir dir;
  platform::RealFileSystem files;
  const std::string empty = dir.File("config.json");
  ASSERT_TRUE(testing_support::WriteTextFile(empty, ""));
  const platform::FileIdentity before = platform::IdentityAt(empty);
  Sample data;
  ASSERT_FALSE(DiskPersistor(files, empty).Load(data));
  EXPECT_EQ(data.name, "default");
  EXPECT_TRUE(platform::SameAs(platform::IdentityAt(empty), before));
  EXPECT_EQ(platform::IdentityAt(empty).size, 0);

  const std::string missing = dir.File("a/b/config.json");
  ASSERT_FALSE(DiskPersistor(files, missing).Load(data));
  EXPECT_EQ(testing_support::ReadTextFile(missing), "{\"Name\":\"default\"}");
  EXPECT_EQ(testing_support::FileMode(missing), 0600u);
  EXPECT_EQ(testing_support::FileMode(dir.File("a")), 0700u);
  EXPECT_EQ(testing_support::FileMode(dir.File("a/b")), 0700u);
}

// A file that another program makes after the load found none, before the
// creation puts the defaults in place, is kept, and is what loads: read as
// the defaults when it is empty, reported when it does not parse.
TEST(PersistorOnDiskTest, AFileMadeBetweenTheReadAndTheCreationIsKeptAndLoaded) {
  struct Case {
    const char* theirs;
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {R"({"Name":"theirs"})", "theirs", ""},
      {"", "default", ""},
      {"{", "default", "unexpected end of JSON input"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const std::string path = dir.File("config.json");
    platform::RealFileSystem files;
    files.at_file_step = [&](platform::FileStep step, const std::string&) {
      if (step == platform::FileStep::kRenaming) {
        ASSERT_TRUE(testing_support::WriteTextFile(path, c.theirs));
      }
    };
    Sample data;
    EXPECT_EQ(DiskPersistor(files, path).Load(data).Text(), c.error) << c.theirs;
    EXPECT_EQ(data.name, c.name) << c.theirs;
    EXPECT_EQ(testing_support::ReadTextFile(path), c.theirs);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << c.theirs << ": no temporary file is left";
  }
}

// Files where another program makes the file just before the creation and
// removes it again before the load reads it.
class FleetingFiles : public testing_support::FakeFiles {
 public:
  base::Error CreateFileAtomically(const std::string& path, std::string_view, mode_t) override {
    return platform::ErrnoError("rename", path, EEXIST);
  }
};

// Gone again, the file is as good as empty: the defaults, nothing written.
TEST(PersistorRaceTest, AFileMadeAndRemovedAgainMeanwhileLeavesTheDefaults) {
  FleetingFiles files;
  DiskPersistor persistor(files, "/home/u/.skyrel/config.json");
  Sample data;
  EXPECT_FALSE(persistor.Load(data));
  EXPECT_EQ(data.name, "default");
  EXPECT_FALSE(files.Content(persistor.path()));
}

TEST_F(PersistorTest, SaveWritesExactlyTheMarshalledBytes) {
  ASSERT_FALSE(persistor_.Load(data_));
  data_.name = "new";
  ASSERT_FALSE(persistor_.Save(data_));
  EXPECT_EQ(files_.Content(persistor_.path()), "{\"Name\":\"new\"}");
  EXPECT_TRUE(persistor_.Exists());
}

// Files that tell the order of a save's steps.
class StepFiles : public testing_support::FakeFiles {
 public:
  base::Result<std::string> ReadFile(const std::string& path) override {
    steps += "read ";
    return FakeFiles::ReadFile(path);
  }
  base::Error WriteFileAtomically(const std::string& path, std::string_view data,
                                  mode_t mode) override {
    steps += "write ";
    return FakeFiles::WriteFileAtomically(path, data, mode);
  }
  std::string steps;
};

// A save over the file is the file system's: the update sees the file as it
// is then, and what it fails with writes nothing.
TEST(PersistorSaveOverTest, ReadsThenWrites) {
  StepFiles files;
  DiskPersistor persistor(files, "/home/u/.skyrel/config.json");
  files.PutFile(persistor.path(), "before");
  std::optional<std::string> seen;
  ASSERT_FALSE(persistor.SaveOver([&](std::optional<std::string_view> now) {
    seen = now ? std::optional<std::string>(*now) : std::nullopt;
    return base::Result<std::string>(*seen + " after");
  }));
  EXPECT_EQ(files.steps, "read write ");
  EXPECT_EQ(seen, "before");
  EXPECT_EQ(files.Content(persistor.path()), "before after");

  files.steps.clear();
  files.RemoveFile(persistor.path());
  EXPECT_EQ(persistor
                .SaveOver([&](std::optional<std::string_view> now) -> base::Result<std::string> {
                  EXPECT_FALSE(now);  // missing
                  return base::Error::New("refused");
                })
                .Text(),
            "refused");
  EXPECT_EQ(files.steps, "read ");
  EXPECT_FALSE(files.Content(persistor.path()));

  files.FailReads(persistor.path(), platform::FileErrorKind::kPermission);
  EXPECT_EQ(persistor.SaveOver([](auto) { return base::Result<std::string>("x"); }).Text(),
            "open /home/u/.skyrel/config.json: permission denied");
  EXPECT_FALSE(files.Content(persistor.path()));
}

}  // namespace
}  // namespace sdk::skyrel::configuration
