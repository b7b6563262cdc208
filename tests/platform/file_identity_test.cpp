#include "platform/file_identity.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/real_files.hpp"

namespace platform {
namespace {

using testing_support::TempDir;
using testing_support::WriteTextFile;

// Puts the file's modification time back, as a writer that wants its
// change unseen would, or as a coarse clock leaves it.
void SetTimes(const std::string& path, const FileIdentity& as) {
  const struct timespec times[2] = {as.modified, as.modified};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Each change that a save must see changes the identity, whatever the
// file's modification time says (the change time, which none can set, too).
TEST(FileIdentityTest, AnEditOrAReplacementIsSeenWithTheModificationTimePutBack) {
  TempDir temp;
  const std::string file = temp.File("config.json");
  ASSERT_TRUE(WriteTextFile(file, "{}"));
  const FileIdentity before = IdentityAt(file);
  ASSERT_TRUE(before.exists);
  EXPECT_TRUE(SameAs(IdentityAt(file), before)) << "looked at again";

  ASSERT_EQ(::symlink(file.c_str(), temp.File("link").c_str()), 0);
  EXPECT_TRUE(SameAs(IdentityAt(temp.File("link")), before)) << "a link leads to the file";

  ASSERT_TRUE(WriteTextFile(file, "{\"a\":1}"));
  SetTimes(file, before);
  EXPECT_FALSE(SameAs(IdentityAt(file), before)) << "rewritten longer in place";

  const FileIdentity longer = IdentityAt(file);
  ASSERT_TRUE(WriteTextFile(temp.File("new"), "{\"a\":1}"));
  ASSERT_EQ(::rename(temp.File("new").c_str(), file.c_str()), 0);
  SetTimes(file, longer);
  EXPECT_FALSE(SameAs(IdentityAt(file), longer)) << "replaced by rename, same size";
}

TEST(FileIdentityTest, AMissingFileIsOnlyLikeAnotherMissingOne) {
  TempDir temp;
  const std::string file = temp.File("config.json");
  const FileIdentity none = IdentityAt(file);
  EXPECT_FALSE(none.exists);
  EXPECT_TRUE(SameAs(IdentityAt(temp.File("other")), none));
  ASSERT_TRUE(WriteTextFile(file, ""));
  EXPECT_FALSE(SameAs(IdentityAt(file), none)) << "made since, empty";
  EXPECT_FALSE(SameAs(none, IdentityAt(file)));
}

}  // namespace
}  // namespace platform
