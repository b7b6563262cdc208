#include "platform/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "support/child.hpp"
#include "support/failing_allocations.hpp"
#include "support/real_files.hpp"

namespace platform {
namespace {

using testing_support::Describe;
using testing_support::FileMode;
using testing_support::IsStill;
using testing_support::kOtherUser;
using testing_support::MakeNotAFile;
using testing_support::MakeSparseFile;
using testing_support::NotAFile;
using testing_support::ReadTextFile;

int EntriesIn(const std::string& dir) {
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  return entries;
}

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

// A creation puts its file in place only while no file is there, straight
// at the path or where a link at it leads: one that is there, or that
// another program makes while the new one is written, stays as it was, and
// nothing of the new one is left. Through a link to a file not there yet,
// the file is made where the link leads and the link stays.
void ExpectCreationsKeepAnyFileThere(RealFileSystem& fs) {
  enum class Theirs { kNone, kBefore, kMeanwhile };
  struct Case {
    const char* name;
    bool through_link;
    Theirs theirs;
  };
  const Case cases[] = {
      {"no file", false, Theirs::kNone},
      {"a link to a file not there yet", true, Theirs::kNone},
      {"a file there", false, Theirs::kBefore},
      {"a link to a file there", true, Theirs::kBefore},
      {"a file made meanwhile", false, Theirs::kMeanwhile},
      {"a file made meanwhile where a link leads", true, Theirs::kMeanwhile},
  };
  for (const Case& c : cases) {
    testing_support::TempDir temp;
    const std::string file = temp.File("store.json");
    const std::string path = c.through_link ? temp.File("config.json") : file;
    if (c.through_link) {
      ASSERT_EQ(::symlink("store.json", path.c_str()), 0) << c.name;
    }
    const auto put_theirs = [&] {
      ASSERT_TRUE(testing_support::WriteTextFile(file, "theirs")) << c.name;
      ::chmod(file.c_str(), 0640);
    };
    if (c.theirs == Theirs::kBefore) put_theirs();
    fs.at_file_step = [&](FileStep step, const std::string&) {
      if (step == FileStep::kRenaming && c.theirs == Theirs::kMeanwhile) put_theirs();
    };
    const base::Error e = fs.CreateFileAtomically(path, "new", 0600);
    fs.at_file_step = nullptr;
    if (c.theirs == Theirs::kNone) {
      EXPECT_FALSE(e) << c.name << ": " << e.Text();
      EXPECT_EQ(ReadTextFile(file), "new") << c.name;
      EXPECT_EQ(FileMode(file), 0600u) << c.name;
    } else {
      EXPECT_EQ(e.Text(), "rename " + path + ": file exists") << c.name;
      EXPECT_EQ(KindOf(e), FileErrorKind::kExists) << c.name;
      EXPECT_EQ(ReadTextFile(file), "theirs") << c.name;
      EXPECT_EQ(FileMode(file), 0640u) << c.name;
    }
    EXPECT_EQ(std::filesystem::is_symlink(path), c.through_link) << c.name;
    EXPECT_EQ(EntriesIn(temp.path()), c.through_link ? 2 : 1) << c.name;  // no temporary file
  }
}

TEST_F(RealFilesTest, ACreationPutsItsFileInPlaceOnlyWhereNoFileIs) {
  ExpectCreationsKeepAnyFileThere(fs_);
}

// Makes renameat2 with any of `flags` fail in the calling process as on a
// file system that cannot rename so (EINVAL). False when the process may
// not filter its system calls.
bool RefuseRenames(unsigned flags) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3),
      // The flags' low half, on a little-endian machine.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, flags, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Where the file system cannot rename without replacing, a hard link puts
// the file in place, as surely.
TEST_F(RealFilesTest, ACreationWhereTheFileSystemCannotRenameWithoutReplacingLinksTheFile) {
  const int status = testing_support::RunInChild([&] {
    if (!RefuseRenames(RENAME_NOREPLACE)) return 77;
    ExpectCreationsKeepAnyFileThere(fs_);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (status == 77) GTEST_SKIP() << "cannot filter system calls";
  EXPECT_EQ(status, 0);
}

// Where the file system can neither exchange two files nor rename without
// replacing (NFS), a save over a file, there or not yet, still saves, by a
// plain rename.
TEST_F(RealFilesTest, ASaveWhereTheFileSystemCannotExchangeFilesRenames) {
  const std::string there = dir_ + "/config.json";
  const std::string missing = dir_ + "/other.json";
  ASSERT_TRUE(testing_support::WriteTextFile(there, "mine"));
  const int status = testing_support::RunInChild([&] {
    if (!RefuseRenames(RENAME_EXCHANGE | RENAME_NOREPLACE)) return 77;
    for (const std::string& path : {there, missing}) {
      const base::Error e = fs_.SaveOver(path, 0600, [](std::optional<std::string_view> now) {
        return base::Result<std::string>(std::string(now.value_or("none")) + ";CRN");
      });
      EXPECT_FALSE(e) << path << ": " << e.Text();
    }
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (status == 77) GTEST_SKIP() << "cannot filter system calls";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadTextFile(there), "mine;CRN");
  EXPECT_EQ(ReadTextFile(missing), "none;CRN");
  EXPECT_EQ(FileMode(missing), 0600u);
  EXPECT_EQ(EntriesIn(dir_), 2);
}

// Run as root for the user (sudo with the user's home), a save must not
// leave a root-owned file that locks the user out.
TEST_F(RealFilesTest, ExistingFileKeepsItsOwnerAndGroup) {
  const std::string path = dir_ + "/config.json";
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "old", 0600));
  if (::chown(path.c_str(), kOtherUser, kOtherUser) != 0) {
    GTEST_SKIP() << "no second user to hand the file to (a user namespace that maps root "
                    "alone?): "
                 << std::strerror(errno);
  }
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "new", 0600));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherUser);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadTextFile(path), "new");
}

// A user who may replace the file (a folder open to all) but may not give a
// file away: the save fails rather than change the owner.
TEST_F(RealFilesTest, SaveThatCannotKeepTheOwnerFailsAndLeavesTheOldFile) {
  const std::string path = dir_ + "/config.json";
  ASSERT_TRUE(testing_support::WriteTextFile(path, "root's"));
  ::chmod(path.c_str(), 0666);
  ::chmod(dir_.c_str(), 0777);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int status = testing_support::RunInChild([&] {
    ::close(pipe_fds[0]);
    if (!testing_support::BecomeUser(kOtherUser)) return 77;
    const std::string text = RealFileSystem().WriteFileAtomically(path, "other's", 0600).Text();
    (void)!::write(pipe_fds[1], text.data(), text.size());
    return 0;
  });
  ::close(pipe_fds[1]);
  std::string error;
  char buf[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) error.append(buf, n);
  ::close(pipe_fds[0]);
  if (status == 77) GTEST_SKIP() << "cannot become another user (a user namespace?)";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(error, "chown " + path + ": operation not permitted");
  EXPECT_EQ(ReadTextFile(path), "root's");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(EntriesIn(dir_), 1);
}

TEST_F(RealFilesTest, SaveInterruptedBeforeRenameLeavesOldFileWhole) {
  const std::string path = dir_ + "/config.json";
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "old content", 0600));
  static std::string in_temp;
  fs_.at_file_step = [](FileStep step, const std::string& temp) {
    if (step != FileStep::kRenaming) return;
    in_temp = ReadTextFile(temp);
    throw 1;  // the save ends here
  };
  EXPECT_ANY_THROW((void)fs_.WriteFileAtomically(path, "new content", 0600));
  EXPECT_EQ(ReadTextFile(path), "old content");
  EXPECT_EQ(in_temp, "new content");
  EXPECT_EQ(EntriesIn(dir_), 1);  // the save that ended took its temporary file with it
}

// The temporary file is a whole copy of the configuration, tokens and all:
// a save ended by any signal that ends the process removes it, and the
// process still ends by that signal; a signal the process ignores stays
// ignored. A one-shot handler that has run leaves the default action again,
// which the kernel reports with that handler's flags.
TEST_F(RealFilesTest, SaveEndedBySignalLeavesNoTemporaryFile) {
  static int signal_number;
  struct Case {
    int signal;
    bool ignored;
    bool one_shot_ran = false;  // an SA_SIGINFO | SA_RESETHAND handler ran before
  };
  const Case cases[] = {
      {SIGINT, false},   {SIGTERM, false}, {SIGHUP, false},        {SIGHUP, true},
      {SIGQUIT, false},  {SIGUSR1, false}, {SIGUSR2, false},       {SIGALRM, false},
      {SIGPIPE, false},  {SIGPIPE, true},  {SIGXFSZ, false},       {SIGVTALRM, false},
      {SIGPROF, false},  {SIGIO, false},   {SIGPWR, false},        {SIGRTMIN, false},
      {SIGRTMAX, false}, {SIGABRT, false}, {SIGTERM, false, true}, {SIGINT, false, true},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ + "/config.json";
    ASSERT_FALSE(fs_.WriteFileAtomically(path, "old", 0600));
    signal_number = c.signal;
    const int status = testing_support::RunInChild([&] {
      // As the case says, whatever the test program inherited (nohup).
      ::signal(c.signal, c.ignored ? SIG_IGN : SIG_DFL);
      if (c.one_shot_ran) {
        struct sigaction once {};
        once.sa_flags = SA_SIGINFO | SA_RESETHAND;
        once.sa_sigaction = [](int, siginfo_t*, void*) {};
        ::sigaction(c.signal, &once, nullptr);
        ::raise(c.signal);
      }
      RealFileSystem fs;
      fs.at_file_step = [](FileStep step, const std::string&) {
        if (step == FileStep::kRenaming) ::raise(signal_number);
      };
      return fs.WriteFileAtomically(path, "new", 0600) ? 1 : 0;
    });
    EXPECT_EQ(status, c.ignored ? 0 : 128 + c.signal) << c.signal;
    EXPECT_EQ(ReadTextFile(path), c.ignored ? "new" : "old") << c.signal;
    EXPECT_EQ(EntriesIn(dir_), 1) << c.signal;
  }
}

// A signal that a handler of the process's own takes (a profiler's SIGPROF,
// a library's SIGALRM or SIGIO, a crash reporter's SIGSEGV) goes on to that
// handler during a save, which completes once the handler returns; the
// handler is still the process's after the save.
TEST_F(RealFilesTest, ASignalTheProcessHandlesLeavesTheSaveToComplete) {
  static int signal_number;
  static volatile sig_atomic_t handled;
  struct Case {
    int signal;
    bool with_info;  // a handler of three arguments (SA_SIGINFO)
  };
  const Case cases[] = {{SIGUSR1, false}, {SIGPROF, false}, {SIGALRM, false},
                        {SIGIO, false},   {SIGSEGV, false}, {SIGUSR2, true}};
  for (const Case& c : cases) {
    const std::string path = dir_ + "/config.json";
    ASSERT_FALSE(fs_.WriteFileAtomically(path, "old", 0600));
    signal_number = c.signal;
    const int status = testing_support::RunInChild([&] {
      struct sigaction action {};
      if (c.with_info) {
        action.sa_flags = SA_SIGINFO;
        action.sa_sigaction = [](int, siginfo_t*, void*) { handled = handled + 1; };
      } else {
        action.sa_handler = [](int) { handled = handled + 1; };
      }
      ::sigaction(c.signal, &action, nullptr);
      RealFileSystem fs;
      fs.at_file_step = [](FileStep step, const std::string&) {
        if (step == FileStep::kRenaming) ::raise(signal_number);
      };
      if (fs.WriteFileAtomically(path, "new", 0600)) return 1;
      ::raise(c.signal);  // the handler is the process's again
      return handled == 2 ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << c.signal;
    EXPECT_EQ(ReadTextFile(path), "new") << c.signal;
    EXPECT_EQ(EntriesIn(dir_), 1) << c.signal;
  }
}

// A save over a file does all that does not depend on the file's content
// before it reads it: the signal guard set up, the stale temporary files
// swept, the temporary file made. Then it reads, writes and renames; an
// update that fails leaves nothing behind, and the guard ends with the save.
TEST_F(RealFilesTest, ASaveOverHasItsTemporaryFileAndGuardBeforeTheRead) {
  const std::string path = dir_ + "/config.json";
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "old", 0600));
  const std::string stale = dir_ + "/.config.json.tmp-a1B2c3";
  ASSERT_TRUE(testing_support::WriteTextFile(stale, "tokens"));
  const struct timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), hour_ago, 0), 0);
  const auto terminate_handler = [] {
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    return now.sa_handler;
  };
  // A termination ends the process, whatever the test program inherited.
  const auto inherited = ::signal(SIGTERM, SIG_DFL);
  ASSERT_EQ(terminate_handler(), SIG_DFL);
  int updates = 0;
  ASSERT_FALSE(fs_.SaveOver(path, 0600, [&](std::optional<std::string_view> now) {
    ++updates;
    EXPECT_EQ(now, "old");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(EntriesIn(dir_), 2);  // the file and this save's temporary file
    EXPECT_NE(terminate_handler(), SIG_DFL);
    return base::Result<std::string>(std::string(*now) + " and new");
  }));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(ReadTextFile(path), "old and new");
  EXPECT_EQ(EntriesIn(dir_), 1);
  EXPECT_EQ(terminate_handler(), SIG_DFL);

  const base::Error refused = fs_.SaveOver(path, 0600, [](std::optional<std::string_view>) {
    return base::Result<std::string>(base::Error::New("no update"));
  });
  EXPECT_EQ(refused.Text(), "no update");
  EXPECT_EQ(ReadTextFile(path), "old and new");
  EXPECT_EQ(EntriesIn(dir_), 1);
  EXPECT_EQ(terminate_handler(), SIG_DFL);

  const std::string missing = dir_ + "/new.json";
  ASSERT_FALSE(fs_.SaveOver(missing, 0600, [](std::optional<std::string_view> now) {
    return base::Result<std::string>(now ? "there" : "none");
  }));
  EXPECT_EQ(ReadTextFile(missing), "none");
  EXPECT_EQ(FileMode(missing), 0600u);
  ::signal(SIGTERM, inherited);
}

// A save's guard lives as long as its one call, so saves end in the reverse
// order of their start, whatever the caller does: one made inside another's
// update ends first, and a signal after it finds the outer save's guard, no
// freed one. Once both are over the signal is the process's again.
TEST_F(RealFilesTest, ASaveInsideAnothersUpdateEndsFirst) {
  const std::string outer_path = dir_ + "/config.json";
  const std::string inner_path = dir_ + "/other.json";
  for (const bool interrupted : {false, true}) {
    ASSERT_TRUE(testing_support::WriteTextFile(outer_path, "old"));
    ::unlink(inner_path.c_str());
    const int status = testing_support::RunInChild([&] {
      ::signal(SIGTERM, SIG_DFL);  // whatever the test program inherited
      RealFileSystem fs;
      fs.at_file_step = [interrupted](FileStep step, const std::string& temp) {
        // The outer save's last step, told by its temporary file's name.
        if (interrupted && step == FileStep::kRenaming &&
            temp.find("/.config.json.tmp-") != std::string::npos) {
          ::raise(SIGTERM);
        }
      };
      const base::Error e = fs.SaveOver(outer_path, 0600, [&](std::optional<std::string_view>) {
        const base::Error inner =
            fs.SaveOver(inner_path, 0600, [](auto) { return base::Result<std::string>("inner"); });
        return inner ? base::Result<std::string>(inner) : base::Result<std::string>("outer");
      });
      struct sigaction now {};
      ::sigaction(SIGTERM, nullptr, &now);
      return !e && now.sa_handler == SIG_DFL ? 0 : 1;
    });
    EXPECT_EQ(status, interrupted ? 128 + SIGTERM : 0) << interrupted;
    EXPECT_EQ(ReadTextFile(outer_path), interrupted ? "old" : "outer") << interrupted;
    EXPECT_EQ(ReadTextFile(inner_path), "inner") << interrupted;
    EXPECT_EQ(EntriesIn(dir_), 2) << interrupted;
  }
}

// What a dotfile manager or another tool may do to the file while a save
// over it is under way, at each step up to the moment the file is put in
// place, after the last check: the save replaces only the very file it
// read, unchanged. The path turned from a link into a regular file or back,
// or the file replaced or edited in place: the save reads again and applies
// its change to what it then reads, and the file the path no longer leads
// to stays as it was.
TEST_F(RealFilesTest, ASaveOverReplacesOnlyTheFileItReadAsItWasRead) {
  enum class Change { kLinkBecomesAFile, kFileBecomesALink, kReplaced, kEditedInPlace };
  const struct {
    const char* name;
    Change change;
    bool starts_as_link;
    const char* at_path;   // what the path reads at the end
    const char* in_other;  // what the other file holds at the end
  } changes[] = {
      {"a link replaced by a regular file", Change::kLinkBecomesAFile, true, "mine;CRN",
       "target's"},
      {"a regular file replaced by a link", Change::kFileBecomesALink, false, "host's;CRN",
       "host's;CRN"},
      {"the file replaced by another's save", Change::kReplaced, false, "saved meanwhile;CRN",
       "host's"},
      {"the file edited in place", Change::kEditedInPlace, false, "edited meanwhile!;CRN",
       "host's"},
  };
  const FileStep steps[] = {FileStep::kBegun, FileStep::kRead, FileStep::kWritten,
                            FileStep::kRenaming};
  static std::function<void()> change_once;
  for (const auto& c : changes) {
    for (const FileStep at : steps) {
      testing_support::TempDir temp;
      // The plugin's store, and beside it a file the path may lead to.
      const std::string path = temp.File("config.json");
      const std::string other = temp.File(c.starts_as_link ? "target.json" : "host.json");
      ASSERT_TRUE(testing_support::WriteTextFile(other, c.starts_as_link ? "target's" : "host's"));
      if (c.starts_as_link) {
        ASSERT_EQ(::symlink("target.json", path.c_str()), 0);
      } else {
        ASSERT_TRUE(testing_support::WriteTextFile(path, "mine"));
      }
      change_once = [&] {
        switch (c.change) {
          case Change::kLinkBecomesAFile:
          case Change::kReplaced: {
            const std::string next = temp.File("next");
            ASSERT_TRUE(testing_support::WriteTextFile(
                next, c.change == Change::kReplaced ? "saved meanwhile" : "mine"));
            ASSERT_EQ(::rename(next.c_str(), path.c_str()), 0);
            break;
          }
          case Change::kFileBecomesALink: {
            const std::string next = temp.File("next");
            ASSERT_EQ(::symlink("host.json", next.c_str()), 0);
            ASSERT_EQ(::rename(next.c_str(), path.c_str()), 0);
            break;
          }
          case Change::kEditedInPlace:
            // Another size: what a save could tell apart by its size alone.
            ASSERT_TRUE(testing_support::WriteTextFile(path, "edited meanwhile!"));
            break;
        }
      };
      RealFileSystem fs;
      fs.at_file_step = [at](FileStep step, const std::string&) {
        if (step == at && change_once) std::exchange(change_once, nullptr)();
      };
      int updates = 0;
      const base::Error e = fs.SaveOver(path, 0600, [&](std::optional<std::string_view> now) {
        ++updates;
        return base::Result<std::string>(std::string(now.value_or("none")) + ";CRN");
      });
      const std::string where =
          std::string(c.name) + ", at step " + std::to_string(static_cast<int>(at));
      EXPECT_FALSE(e) << where << ": " << e.Text();
      // Changed before the read, a file read as it then is needs no second
      // reading; a path that leads elsewhere does.
      const bool leads_elsewhere =
          c.change == Change::kLinkBecomesAFile || c.change == Change::kFileBecomesALink;
      EXPECT_EQ(updates, at == FileStep::kBegun && !leads_elsewhere ? 1 : 2) << where;
      EXPECT_EQ(ReadTextFile(path), c.at_path) << where;
      EXPECT_EQ(ReadTextFile(other), c.in_other) << where;
      EXPECT_EQ(std::filesystem::is_symlink(path), c.change == Change::kFileBecomesALink) << where;
      EXPECT_EQ(EntriesIn(temp.path()), 2) << where;  // no temporary file left
    }
  }
}

// A change that lands after the check is seen in the file put aside, which
// goes back in place of the save's: unless a newer save has replaced the
// save's own file meanwhile (a run that went on past this one, stalled just
// then), which stays, the file put aside being older than both.
TEST_F(RealFilesTest, AFilePutAsideGoesBackOnlyOverTheSavesOwn) {
  const std::string path = dir_ + "/config.json";
  for (const bool newer_save : {false, true}) {
    ASSERT_TRUE(testing_support::WriteTextFile(path, "mine"));
    const auto save_by_rename = [&](const std::string& content) {
      const std::string next = dir_ + "/next";
      ASSERT_TRUE(testing_support::WriteTextFile(next, content));
      ASSERT_EQ(::rename(next.c_str(), path.c_str()), 0);
    };
    RealFileSystem fs;
    int attempts = 0;
    fs.at_file_step = [&](FileStep step, const std::string&) {
      if (step == FileStep::kBegun) ++attempts;
      if (attempts != 1) return;
      if (step == FileStep::kRenaming) save_by_rename("theirs");
      if (step == FileStep::kExchanged && newer_save) save_by_rename("newest");
    };
    const base::Error e = fs.SaveOver(path, 0600, [](std::optional<std::string_view> now) {
      return base::Result<std::string>(std::string(now.value_or("")) + ";CRN");
    });
    EXPECT_FALSE(e) << e.Text();
    EXPECT_EQ(ReadTextFile(path), newer_save ? "newest" : "theirs;CRN") << newer_save;
    EXPECT_EQ(attempts, newer_save ? 1 : 2) << newer_save;
    EXPECT_EQ(EntriesIn(dir_), 1) << newer_save;
  }
}

// What another program may do to the file in place, without a rename,
// while a save reads it: rewrite it with bytes of the same size through a
// mapping whose pages it has written before (no fault, so the file's times
// stay as they were: what a kernel whose times advance once per clock tick
// shows of any edit within one), or longer; truncate it, and write it
// again. The save never writes over what it did not read whole: it reads
// again and applies its change to the new content. An edit that the size or
// times show is seen before the update runs; one they do not show is seen
// after it, by the bytes.
TEST_F(RealFilesTest, AnEditInPlaceDuringTheReadIsKept) {
  // Where the save's read is when the edit lands: a step, and which time it
  // is reached.
  struct At {
    FileStep step;
    int time = 1;
  };
  enum class Edit { kSameSizeAndTimes, kLonger, kTruncate, kWriteTheirs, kTruncateAndWriteTheirs };
  const std::string first(100000, 'a');  // more than one read's 64 KiB
  const struct {
    const char* name;
    std::string before;
    std::vector<std::pair<At, Edit>> edits;
    std::string after;                 // then the save's ";CRN"
    std::vector<const char*> updates;  // what each call of the update was given
  } cases[] = {
      {"rewritten, same size and times, after the first chunk",
       first,
       {{{FileStep::kReadSome}, Edit::kSameSizeAndTimes}},
       std::string(100000, 'b'),
       {"torn", "after"}},
      {"rewritten, same size and times, once read",
       first,
       {{{FileStep::kRead}, Edit::kSameSizeAndTimes}},
       std::string(100000, 'b'),
       {"before", "after"}},
      {"rewritten longer after the first chunk",
       first,
       {{{FileStep::kReadSome}, Edit::kLonger}},
       std::string(150000, 'c'),
       {"after"}},
      {"truncated and written at the read that finds the end",
       "mine",
       {{{FileStep::kReadEnd}, Edit::kTruncateAndWriteTheirs}},
       "theirs",
       {"after"}},
      {"truncated before the read and written at its end: an empty read",
       "mine",
       {{{FileStep::kBegun}, Edit::kTruncate}, {{FileStep::kReadEnd}, Edit::kWriteTheirs}},
       "theirs",
       {"after"}},
  };
  const std::string path = dir_ + "/config.json";
  for (const auto& c : cases) {
    ASSERT_TRUE(testing_support::WriteTextFile(path, c.before));
    // Every page written once through the mapping before the save begins.
    const int mapped_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(mapped_fd, 0);
    char* mapped = static_cast<char*>(
        ::mmap(nullptr, c.before.size(), PROT_READ | PROT_WRITE, MAP_SHARED, mapped_fd, 0));
    ASSERT_NE(mapped, MAP_FAILED);
    std::memcpy(mapped, c.before.data(), c.before.size());
    const auto edit = [&](Edit how) {
      if (how == Edit::kSameSizeAndTimes) {
        std::memset(mapped, 'b', c.before.size());
        return;
      }
      const bool truncate = how == Edit::kTruncate || how == Edit::kTruncateAndWriteTheirs;
      const int fd = ::open(path.c_str(), O_WRONLY | (truncate ? O_TRUNC : 0) | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      std::string bytes;
      if (how == Edit::kLonger) bytes = std::string(150000, 'c');
      if (how == Edit::kWriteTheirs || how == Edit::kTruncateAndWriteTheirs) bytes = "theirs";
      ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
      ASSERT_EQ(::close(fd), 0);
    };
    std::map<FileStep, int> reached;
    RealFileSystem fs;
    fs.at_file_step = [&](FileStep step, const std::string&) {
      ++reached[step];
      for (const auto& [at, how] : c.edits) {
        if (at.step == step && at.time == reached[step]) edit(how);
      }
    };
    // As a parse of a file read partly before and partly after the edit
    // would, the update refuses what is neither the file before nor after.
    std::vector<std::string> updates;
    const base::Error e = fs.SaveOver(path, 0600, [&](std::optional<std::string_view> now) {
      updates.push_back(now == c.before  ? "before"
                        : now == c.after ? "after"
                        : now == ""      ? "empty"
                                         : "torn");
      if (updates.back() == "torn") return base::Result<std::string>(base::Error::New("torn"));
      return base::Result<std::string>(std::string(*now) + ";CRN");
    });
    ::munmap(mapped, c.before.size());
    ::close(mapped_fd);
    EXPECT_FALSE(e) << c.name << ": " << e.Text();
    EXPECT_TRUE(ReadTextFile(path) == c.after + ";CRN") << c.name;
    EXPECT_EQ(updates, std::vector<std::string>(c.updates.begin(), c.updates.end())) << c.name;
    EXPECT_EQ(EntriesIn(dir_), 1) << c.name;
  }
}

// A load that an edit in place overlaps, one its size or times show, reads
// the file again: it takes the file as the edit left it, never half of each.
TEST_F(RealFilesTest, ALoadThatAnEditInPlaceOverlapsReadsAgain) {
  const struct {
    const char* name;
    FileStep at;
    std::string edit;
  } cases[] = {
      {"rewritten longer after the first chunk", FileStep::kReadSome, std::string(150000, 'c')},
      {"truncated and written at the read that finds the end", FileStep::kReadEnd, "theirs"},
  };
  const std::string path = dir_ + "/config.json";
  for (const auto& c : cases) {
    ASSERT_TRUE(testing_support::WriteTextFile(path, std::string(100000, 'a')));
    bool edited = false;
    fs_.at_file_step = [&](FileStep step, const std::string&) {
      if (step == c.at && !std::exchange(edited, true)) {
        ASSERT_TRUE(testing_support::WriteTextFile(path, c.edit));
      }
    };
    const base::Result<std::string> read = fs_.ReadFile(path);
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().Text();
    EXPECT_TRUE(read.value() == c.edit) << c.name << ": " << read.value().size() << " bytes";
  }
}

// A file that changes at every attempt is never replaced: after the last
// attempt the save fails, the file as the other process left it.
TEST_F(RealFilesTest, ASaveOverAFileThatKeepsChangingFails) {
  const std::string path = dir_ + "/config.json";
  ASSERT_TRUE(testing_support::WriteTextFile(path, "0"));
  static std::string changing;
  static int edits;
  changing = path;
  edits = 0;
  fs_.at_file_step = [](FileStep step, const std::string&) {
    if (step != FileStep::kWritten) return;
    const std::string next = changing + ".next";
    ASSERT_TRUE(testing_support::WriteTextFile(next, std::to_string(++edits)));
    ASSERT_EQ(::rename(next.c_str(), changing.c_str()), 0);
  };
  int updates = 0;
  const base::Error e = fs_.SaveOver(path, 0600, [&](std::optional<std::string_view> now) {
    ++updates;
    return base::Result<std::string>(std::string(now.value_or("")) + " and mine");
  });
  EXPECT_EQ(e.Text(), "save " + path + ": the file changed during the save");
  EXPECT_EQ(KindOf(e), FileErrorKind::kOther);
  EXPECT_EQ(updates, kMaxSaveAttempts);
  EXPECT_EQ(ReadTextFile(path), std::to_string(kMaxSaveAttempts));
  EXPECT_EQ(EntriesIn(dir_), 1);
}

// The lines of a file, sorted.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Runs of this program take turns at the saves of a folder's files: many
// processes saving keys of their own, all at once, over one file and over
// another of the same folder never fail and never lose another's key.
TEST_F(RealFilesTest, SavesOfManyProcessesAtOnceNeitherFailNorLoseAKey) {
  constexpr int kProcesses = 16;
  constexpr int kSavesEach = 10;
  const std::string files[] = {dir_ + "/config.json", dir_ + "/other.json"};
  std::vector<std::string> want[2];
  for (int p = 0; p < kProcesses; ++p) {
    for (int s = 0; s < kSavesEach; ++s) {
      want[s % 2].push_back(std::to_string(p) + "." + std::to_string(s));
    }
  }
  const int failed = testing_support::RunInChildrenAtOnce(kProcesses, [&](int p) {
    RealFileSystem fs;
    for (int s = 0; s < kSavesEach; ++s) {
      const std::string key = std::to_string(p) + "." + std::to_string(s) + "\n";
      const base::Error e =
          fs.SaveOver(files[s % 2], 0600, [&](std::optional<std::string_view> now) {
            return base::Result<std::string>(std::string(now.value_or("")) + key);
          });
      if (e) {
        std::fprintf(stderr, "%s\n", e.Text().c_str());
        return 1;
      }
    }
    return 0;
  });
  EXPECT_EQ(failed, 0);
  for (int f = 0; f < 2; ++f) {
    std::sort(want[f].begin(), want[f].end());
    EXPECT_EQ(SortedLines(ReadTextFile(files[f])), want[f]) << files[f];
  }
  EXPECT_EQ(EntriesIn(dir_), 2);
}

// A run stopped in its save (Ctrl-Z) holds its turn: another run waits a
// bounded while (SaveTurn::kPatience, the file unchanged), then saves
// without a turn; the stopped run, continued, finds the file changed and
// saves over what the other saved.
TEST_F(RealFilesTest, ARunStoppedInItsSaveKeepsTheOthersWaitingOnlyAWhile) {
  const std::string path = dir_ + "/config.json";
  ASSERT_TRUE(testing_support::WriteTextFile(path, "start\n"));
  const auto append = [](std::string line) {
    return [line](std::optional<std::string_view> now) {
      return base::Result<std::string>(std::string(now.value_or("")) + line);
    };
  };
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    RealFileSystem fs;
    bool stopped = false;
    fs.at_file_step = [&stopped](FileStep step, const std::string&) {
      if (step == FileStep::kRead && !std::exchange(stopped, true)) ::raise(SIGSTOP);
    };
    ::_exit(fs.SaveOver(path, 0600, append("holder\n")) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(status));
  const base::Error e = fs_.SaveOver(path, 0600, append("waiter\n"));
  ::kill(holder, SIGCONT);
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  EXPECT_FALSE(e) << e.Text();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadTextFile(path), "start\nwaiter\nholder\n");
  EXPECT_EQ(EntriesIn(dir_), 1);
}

// Runs behind one stalled in its save, stopped just before it puts its file
// in place or slowed by its flush, all save, one at a time past it, and the
// stalled one saves too when it goes on, over what they saved: no key is
// lost and none fails.
TEST_F(RealFilesTest, RunsBehindAStalledSaveAllSaveAndSoDoesTheStalledOne) {
  enum class Stall { kStoppedBeforeItsRename, kSlowFlush };
  constexpr int kRuns = 16;
  const std::string path = dir_ + "/config.json";
  const auto append = [](std::string line) {
    return [line](std::optional<std::string_view> now) {
      return base::Result<std::string>(std::string(now.value_or("")) + line + "\n");
    };
  };
  for (const Stall stall : {Stall::kStoppedBeforeItsRename, Stall::kSlowFlush}) {
    const char* name = stall == Stall::kSlowFlush ? "slow flush" : "stopped";
    ASSERT_TRUE(testing_support::WriteTextFile(path, "start\n"));
    int stalled[2];
    ASSERT_EQ(::pipe(stalled), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      ::close(stalled[0]);
      RealFileSystem fs;
      bool once = false;
      fs.at_file_step = [&](FileStep step, const std::string&) {
        if (stall == Stall::kStoppedBeforeItsRename && step == FileStep::kRenaming &&
            !std::exchange(once, true)) {
          ::raise(SIGSTOP);
        } else if (stall == Stall::kSlowFlush && step == FileStep::kWritten &&
                   !std::exchange(once, true)) {
          (void)!::write(stalled[1], "s", 1);
          ::sleep(3);
        }
      };
      ::_exit(fs.SaveOver(path, 0600, append("holder")) ? 1 : 0);
    }
    ::close(stalled[1]);
    int status = 0;
    if (stall == Stall::kStoppedBeforeItsRename) {
      ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
      ASSERT_TRUE(WIFSTOPPED(status));
    } else {
      char byte;
      ASSERT_EQ(::read(stalled[0], &byte, 1), 1);
    }
    ::close(stalled[0]);
    const int failed = testing_support::RunInChildrenAtOnce(kRuns, [&](int run) {
      RealFileSystem fs;
      const base::Error e = fs.SaveOver(path, 0600, append(std::to_string(run)));
      if (e) std::fprintf(stderr, "%s\n", e.Text().c_str());
      return e ? 1 : 0;
    });
    ::kill(holder, SIGCONT);
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(failed, 0) << name;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": " << status;
    std::vector<std::string> want{"holder", "start"};
    for (int run = 0; run < kRuns; ++run) want.push_back(std::to_string(run));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(SortedLines(ReadTextFile(path)), want) << name;
    EXPECT_EQ(EntriesIn(dir_), 1) << name;
  }
}

// A folder this program cannot open for its turn (write and search allowed,
// reading not) is saved in without one.
TEST_F(RealFilesTest, AFolderThatCannotBeOpenedIsSavedInWithoutATurn) {
  const std::string folder = dir_ + "/closed";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  if (::chown(folder.c_str(), kOtherUser, kOtherUser) != 0) {
    GTEST_SKIP() << "no second user to hand the folder to (a user namespace that maps root "
                    "alone?): "
                 << std::strerror(errno);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0711), 0);
  const std::string path = folder + "/config.json";
  const int status = testing_support::RunInChild([&] {
    if (!testing_support::BecomeUser(kOtherUser)) return 77;
    if (::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) >= 0) return 3;
    RealFileSystem fs;
    if (fs.WriteFileAtomically(path, "whole", 0600)) return 1;
    return fs.SaveOver(
               path, 0600,
               [](std::optional<std::string_view> now) {
                 return base::Result<std::string>(std::string(now.value_or("none")) + " and over");
               })
               ? 2
               : 0;
  });
  if (status == 77) GTEST_SKIP() << "cannot become another user (a user namespace?)";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadTextFile(path), "whole and over");
}

// What a SIGKILL or a power cut leaves: a later save of the same file
// removes it once it is old enough not to belong to a save in progress.
TEST_F(RealFilesTest, SaveRemovesItsOwnStaleTemporaryFiles) {
  const std::string path = dir_ + "/config.json";
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "old", 0600));
  struct Leftover {
    const char* name;
    int minutes_old;
    bool removed;
  };
  const Leftover leftovers[] = {
      {".config.json.tmp-a1B2c3", 60, true},
      {".config.json.tmp-d4E5f6", 0, false},    // a save in progress elsewhere
      {".other.json.tmp-g7H8i9", 60, false},    // another file's
      {".config.json.tmp-j0K1l2x", 60, false},  // not a name a save makes
  };
  for (const Leftover& l : leftovers) {
    const std::string file = dir_ + "/" + l.name;
    ASSERT_TRUE(testing_support::WriteTextFile(file, "tokens"));
    const struct timespec times[2] = {{::time(nullptr) - l.minutes_old * 60, 0},
                                      {::time(nullptr) - l.minutes_old * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  ASSERT_FALSE(fs_.WriteFileAtomically(path, "new", 0600));
  for (const Leftover& l : leftovers) {
    EXPECT_EQ(std::filesystem::exists(dir_ + "/" + l.name), !l.removed) << l.name;
  }
  EXPECT_EQ(ReadTextFile(path), "new");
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

// What stands below a folder, links not followed: a file's mode and
// content, a link's target, a folder.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).string();
    if (entry.is_symlink()) {
      tree[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      tree[name] = "folder";
    } else {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o ", FileMode(entry.path()));
      tree[name] = mode + ReadTextFile(entry.path());
    }
  }
  return tree;
}

// A save replaces the file that a read of the same path opens, the system
// resolving each link where it stands and ".." after it, and touches
// nothing else, least of all the file the path names when its ".." are
// taken away without following the links.
TEST_F(RealFilesTest, ASaveReplacesExactlyTheFileAReadOpens) {
  struct Case {
    const char* name;
    // "path=content" a file, "path->target" a link (a target that starts
    // with "/" starts in the test's folder), "path/" a folder.
    std::vector<std::string> entries;
    const char* save;
    const char* replaced;  // the file the read opens; null: the save fails
    const char* error;     // the path stands for "{}"
  };
  const Case cases[] = {
      {"a relative link in a linked folder",
       {"other/plugins/p/", "other/store/wexor.json=the store", "config/plugins->../other/plugins",
        "other/plugins/p/config.json->../../store/wexor.json", "config/store/wexor.json=unrelated"},
       "config/plugins/p/config.json",
       "other/store/wexor.json",
       nullptr},
      {"a chain of links through linked folders",
       {"real/b/", "real/target.json=the file", "a/", "b->real/b", "a/config.json->../b/next.json",
        "real/b/next.json->../target.json", "target.json=unrelated"},
       "a/config.json",
       "real/target.json",
       nullptr},
      {"an absolute link through a linked folder",
       {"deep/folder/", "deep/final.json=the file", "linked->deep/folder",
        "config.json->/linked/../x.json", "deep/x.json->final.json", "final.json=unrelated"},
       "config.json",
       "deep/final.json",
       nullptr},
      {"a link that names no file yet",
       {"other/p/", "config/plugins->../other/p", "other/p/config.json->../new.json"},
       "config/plugins/config.json",
       "other/new.json",
       nullptr},
      {"a link that names a folder",
       {"config/config.json->.."},
       "config/config.json",
       nullptr,
       "{}: not a regular file"},
      {"a link into a folder that is not there",
       {"config.json->none/config.json"},
       "config.json",
       nullptr,
       "open {}: no such file or directory"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir temp;
    const std::string root = temp.path();
    for (const std::string& entry : c.entries) {
      const size_t link = entry.find("->");
      const size_t file = entry.find('=');
      const std::string path = root + "/" + entry.substr(0, std::min(link, file));
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      if (link != std::string::npos) {
        std::string target = entry.substr(link + 2);
        if (target.starts_with('/')) target = root + target;
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << c.name << ": " << entry;
      } else if (file != std::string::npos) {
        ASSERT_TRUE(testing_support::WriteTextFile(path, entry.substr(file + 1)))
            << c.name << ": " << entry;
        ::chmod(path.c_str(), 0640);
      } else {
        std::filesystem::create_directories(path);
      }
    }
    std::map<std::string, std::string> want = Tree(root);
    const std::string path = root + "/" + c.save;
    const base::Error e = fs_.WriteFileAtomically(path, "new", 0600);
    if (c.replaced) {
      EXPECT_FALSE(e) << c.name << ": " << e.Text();
      want[c.replaced] = want.count(c.replaced) ? "0640 new" : "0600 new";
      const auto read = fs_.ReadFile(path);
      EXPECT_EQ(read.ok() ? read.value() : read.error().Text(), "new") << c.name;
    } else {
      std::string error = c.error;
      error.replace(error.find("{}"), 2, path);
      EXPECT_EQ(e.Text(), error) << c.name;
    }
    EXPECT_EQ(Tree(root), want) << c.name;
  }
}

// A loop has no file to replace: the save fails and the links stay.
TEST_F(RealFilesTest, SymbolicLinkLoopIsAnErrorAndStays) {
  const std::string a = dir_ + "/config.json";
  const std::string b = dir_ + "/other.json";
  ASSERT_EQ(::symlink("other.json", a.c_str()), 0);
  ASSERT_EQ(::symlink("config.json", b.c_str()), 0);
  auto read = fs_.ReadFile(a);
  EXPECT_EQ(read.error().Text(), "open " + a + ": too many levels of symbolic links");
  EXPECT_EQ(KindOf(read.error()), FileErrorKind::kOther);
  base::Error e = fs_.WriteFileAtomically(a, "{}", 0600);
  EXPECT_EQ(e.Text(), "open " + a + ": too many levels of symbolic links");
  EXPECT_TRUE(std::filesystem::is_symlink(a));
  EXPECT_TRUE(std::filesystem::is_symlink(b));
  EXPECT_EQ(EntriesIn(dir_), 2);
}

// A configuration file is read whole, so anything but a regular file is
// refused before a byte of it is read (a FIFO would hold the run, /dev/zero
// never ends), and a save never replaces one.
TEST_F(RealFilesTest, AnythingButARegularFileIsNeitherReadNorReplaced) {
  for (const NotAFile kind : testing_support::kNotAFile) {
    const std::string path = dir_ + "/" + std::to_string(static_cast<int>(kind)) + ".json";
    ASSERT_TRUE(MakeNotAFile(path, kind)) << Describe(kind);
    const auto read = fs_.ReadFile(path);
    EXPECT_EQ(read.error().Text(), path + ": not a regular file") << Describe(kind);
    EXPECT_EQ(KindOf(read.error()), FileErrorKind::kOther) << Describe(kind);
    EXPECT_EQ(fs_.WriteFileAtomically(path, "{}", 0600).Text(), path + ": not a regular file")
        << Describe(kind);
    EXPECT_EQ(fs_.CreateFileAtomically(path, "{}", 0600).Text(), path + ": not a regular file")
        << Describe(kind);
    EXPECT_TRUE(IsStill(path, kind)) << Describe(kind);
  }
  EXPECT_EQ(EntriesIn(dir_), static_cast<int>(std::size(testing_support::kNotAFile)));
}

// A save never writes what a later load would refuse: the old file stays
// and no temporary copy is made.
TEST_F(RealFilesTest, AFileLargerThanTheBoundIsNeitherReadNorWritten) {
  const std::string path = dir_ + "/config.json";
  ASSERT_TRUE(MakeSparseFile(path, kMaxFileSize + 1));
  EXPECT_EQ(fs_.ReadFile(path).error().Text(), path + ": larger than 16 MiB");
  ASSERT_TRUE(MakeSparseFile(path, kMaxFileSize));
  const auto whole = fs_.ReadFile(path);
  ASSERT_TRUE(whole.ok()) << whole.error().Text();
  EXPECT_EQ(whole.value().size(), kMaxFileSize);

  ASSERT_TRUE(testing_support::WriteTextFile(path, "old"));
  const base::Error e = fs_.WriteFileAtomically(path, std::string(kMaxFileSize + 1, 'x'), 0600);
  EXPECT_EQ(e.Text(), "write " + path + ": larger than 16 MiB");
  EXPECT_EQ(KindOf(e), FileErrorKind::kOther);
  EXPECT_EQ(ReadTextFile(path), "old");
  EXPECT_EQ(EntriesIn(dir_), 1);
  const std::string largest(kMaxFileSize, 'y');
  ASSERT_FALSE(fs_.WriteFileAtomically(path, largest, 0600));
  EXPECT_TRUE(fs_.ReadFile(path).value() == largest);
}

// A file opened for appending tells whether it is a terminal, as a trace
// file needs to; opening a terminal never makes it the process's
// controlling terminal.
TEST_F(RealFilesTest, AFileOpenedForAppendingTellsWhetherItIsATerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal = ::ptsname(master);
  const struct {
    std::string path;
    bool is_terminal;
  } cases[] = {{terminal, true}, {dir_ + "/trace.log", false}, {"/dev/null", false}};
  for (const auto& c : cases) {
    auto file = fs_.OpenForAppending(c.path, 0600);
    ASSERT_TRUE(file.ok()) << c.path << ": " << file.error().Text();
    EXPECT_EQ(file.value()->IsTerminal(), c.is_terminal) << c.path;
  }
  // A new session has no controlling terminal; a terminal that it opened
  // would become one, and /dev/tty would then open.
  EXPECT_EQ(testing_support::RunInChild([&] {
              if (::setsid() < 0) return 2;
              auto file = fs_.OpenForAppending(terminal, 0600);
              if (!file.ok()) return 3;
              const int tty = ::open("/dev/tty", O_RDWR);
              return tty < 0 && errno == ENXIO ? 0 : 1;
            }),
            0);
  ::close(master);
}

// Memory that runs out during a read (the room for the content) ends the
// read, and the save around it, with the file, the folder and the
// temporary copy closed and the copy removed: the run that goes on to
// report it holds none of them.
TEST_F(RealFilesTest, AReadThatRunsOutOfMemoryLeavesNothingOpen) {
  const std::string path = dir_ + "/config.json";
  ASSERT_TRUE(testing_support::WriteTextFile(path, std::string(2 << 20, 'x')));
  const auto open_descriptors = [] { return EntriesIn("/proc/self/fd"); };
  const int before = open_descriptors();
  {
    const testing_support::FailingAllocations full_heap(size_t{1} << 20);
    EXPECT_THROW((void)fs_.ReadFile(path), std::bad_alloc);
    EXPECT_THROW((void)fs_.SaveOver(path, 0600,
                                    [](std::optional<std::string_view>) {
                                      return base::Result<std::string>("never");
                                    }),
                 std::bad_alloc);
  }
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(EntriesIn(dir_), 1);
}

TEST_F(RealFilesTest, ReadErrorsCarryTheirKind) {
  auto missing = fs_.ReadFile(dir_ + "/none.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(KindOf(missing.error()), FileErrorKind::kNotFound);
  EXPECT_EQ(missing.error().Text(), "open " + dir_ + "/none.json: no such file or directory");
  EXPECT_FALSE(fs_.Exists(dir_ + "/none.json"));
  EXPECT_TRUE(fs_.Exists(dir_));
}

// An error number that says the system had no memory for the operation (a
// realpath that cannot allocate its answer) is the run's lack of memory,
// thrown so that the run ends "out of memory"; any other is the file's.
TEST(ErrnoErrorTest, ALackOfMemoryIsThrownAndAnyOtherNumberIsTheFilesError) {
  EXPECT_THROW((void)ErrnoError("open", "/h/config.json", ENOMEM), std::bad_alloc);
  const base::Error refused = ErrnoError("open", "/h/config.json", EACCES);
  EXPECT_EQ(refused.Text(), "open /h/config.json: permission denied");
  EXPECT_EQ(KindOf(refused), FileErrorKind::kPermission);
  EXPECT_EQ(ErrnoError("write", "/h/config.json", ENOSPC).Text(),
            "write /h/config.json: no space left on device");
}

}  // namespace
}  // namespace platform
