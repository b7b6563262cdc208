#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/real_files.hpp"

namespace platform {
namespace {

using testing_support::FileMode;
using testing_support::ReadTextFile;

class RealFilesTest : public ::testing::Test {
 protected:
  testing_support::TempDir temp_;
  const std::string dir_ = temp_.path();
  RealFileSystem fs_;
};

TEST_F(RealFilesTest, FoldersAreCreatedOwnerOnly) {
  const mode_t old = ::umask(0);
  const std::string deep = dir_ + "/a/b/c";
  ASSERT_FALSE(fs_.MakeDirectories(deep, 0700));
  ::umask(old);
  EXPECT_EQ(FileMode(dir_ + "/a"), 0700u);
  EXPECT_EQ(FileMode(dir_ + "/a/b"), 0700u);
  EXPECT_EQ(FileMode(deep), 0700u);
  // Existing folders keep their mode.
  ::chmod((dir_ + "/a").c_str(), 0755);
  ASSERT_FALSE(fs_.MakeDirectories(deep, 0700));
  EXPECT_EQ(FileMode(dir_ + "/a"), 0755u);
}

TEST_F(RealFilesTest, PlainFileInTheWayIsAnError) {
  std::ofstream(dir_ + "/file") << "x";
  base::Error e = fs_.MakeDirectories(dir_ + "/file/sub", 0700);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Text(), "mkdir " + dir_ + "/file: not a directory");
}

TEST_F(RealFilesTest, NewFileIsOwnerOnlyAndExistingKeepsItsMode) {
  const std::string path = dir_ + "/config.json";
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "{}", 0600));
  EXPECT_EQ(FileMode(path), 0600u);
  EXPECT_EQ(ReadTextFile(path), "{}");
  ::chmod(path.c_str(), 0640);
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "{\"a\":1}", 0600));
  EXPECT_EQ(FileMode(path), 0640u);
  EXPECT_EQ(ReadTextFile(path), "{\"a\":1}");
  // No temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(RealFilesTest, SaveInterruptedBeforeRenameLeavesOldFileWhole) {
  const std::string path = dir_ + "/config.json";
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "old content", 0600));
  static std::string seen_temp;
  fs_.before_rename = [](const std::string& temp) {
    seen_temp = temp;
    throw 1;  // the process dies here
  };
  EXPECT_ANY_THROW((void)fs_.WriteFileAtomically(path, "new content", 0600));
  EXPECT_EQ(ReadTextFile(path), "old content");
  EXPECT_EQ(ReadTextFile(seen_temp), "new content");
}

TEST_F(RealFilesTest, SymbolicLinkIsFollowed) {
  const std::string real = dir_ + "/real.json";
  const std::string link = dir_ + "/link.json";
  std::ofstream(real) << "old";
  ASSERT_EQ(::symlink("real.json", link.c_str()), 0);
  ASSERT_FALSE(fs_.WriteFileAtomically(link, "new", 0600));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadTextFile(real), "new");
}

TEST_F(RealFilesTest, ReadErrorsCarryTheirKind) {
  auto missing = fs_.ReadFile(dir_ + "/none.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(KindOf(missing.error), FileErrorKind::kNotFound);
  EXPECT_EQ(missing.error.Text(), "open " + dir_ + "/none.json: no such file or directory");
  EXPECT_FALSE(fs_.Exists(dir_ + "/none.json"));
  EXPECT_TRUE(fs_.Exists(dir_));
}

}  // namespace
}  // namespace platform
