#include "platform/save_turn.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "platform/files.hpp"
#include "platform/unique_fd.hpp"
#include "support/child.hpp"
#include "support/fakes.hpp"
#include "support/real_files.hpp"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_support::FakeWaits;

// The folder's lock as a run stalled in its save holds it: another open of
// the folder, which this process's turns wait for as another run's.
class StalledHolder {
 public:
  explicit StalledHolder(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    held_ = fd_.valid() && ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0;
  }
  bool held() const { return held_; }

 private:
  UniqueFd fd_;
  bool held_ = false;
};

// Whether another run could take the folder's lock now.
bool FolderLockIsFree(const std::string& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

class SaveTurnTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing_support::WriteTextFile(file_, "start")); }

  Waits::Clock::time_point Deadline(FakeWaits& waits) { return waits.Now() + SaveTurn::kMostWait; }

  testing_support::TempDir temp_;
  const std::string folder_ = temp_.path();
  const std::string file_ = temp_.File("config.json");
};

// A holder whose file does not change for two seconds has stalled: the run
// behind it stops waiting there and takes the level above. While the file
// changes (the holder saving, or another program), the wait goes on.
TEST_F(SaveTurnTest, ARunWaitsForTheHolderUntilTheFileStaysUnchangedForTwoSeconds) {
  const struct {
    const char* name;
    std::chrono::milliseconds changing_for;
  } cases[] = {{"the file unchanged", 0ms}, {"the file changing for five seconds", 5000ms}};
  for (const auto& c : cases) {
    const StalledHolder holder(folder_);
    ASSERT_TRUE(holder.held());
    FakeWaits waits;
    waits.at_pause = [&] {
      // A byte more each time: a change whatever the clock's tick.
      if (waits.waited() < c.changing_for) {
        ASSERT_TRUE(testing_support::WriteTextFile(file_, std::string(waits.pauses(), 'x')));
      }
    };
    const SaveTurn turn(folder_, file_, waits, Deadline(waits));
    EXPECT_EQ(turn.level(), 1) << c.name;
    // The last change comes within a pause (2 ms at most) of the end.
    EXPECT_GE(waits.waited(), c.changing_for + SaveTurn::kPatience - 2ms) << c.name;
    EXPECT_LT(waits.waited(), c.changing_for + SaveTurn::kPatience + 10ms) << c.name;
  }
}

// A file that keeps changing keeps a run waiting no longer than the
// deadline, which then saves without a turn; so does a save whose attempts
// all wait, the deadline being one for them all.
TEST_F(SaveTurnTest, NoWaitGoesPastTheDeadline) {
  const StalledHolder holder(folder_);
  ASSERT_TRUE(holder.held());
  // A change every hundred pauses: every 200 ms or so.
  FakeWaits waits;
  waits.at_pause = [&] {
    if (waits.pauses() % 100 != 0) return;
    ASSERT_TRUE(testing_support::WriteTextFile(file_, std::string(waits.pauses() / 100, 'x')));
  };
  {
    const SaveTurn turn(folder_, file_, waits, Deadline(waits));
    EXPECT_EQ(turn.level(), std::nullopt);
    EXPECT_GE(waits.waited(), SaveTurn::kMostWait);
    EXPECT_LT(waits.waited(), SaveTurn::kMostWait + 10ms);
  }

  FakeWaits save_waits;
  save_waits.at_pause = [&] {
    if (save_waits.pauses() % 100 != 0) return;
    ASSERT_TRUE(testing_support::WriteTextFile(file_, std::string(save_waits.pauses() / 100, 'y')));
  };
  RealFileSystem files(save_waits);
  // Another program's edit after every write: each attempt reads again.
  files.at_file_step = [&](FileStep step, const std::string&) {
    if (step == FileStep::kWritten) {
      ASSERT_TRUE(testing_support::WriteTextFile(file_, "edited"));
    }
  };
  const base::Error e = files.SaveOver(file_, 0600, [](std::optional<std::string_view> now) {
    return base::Result<std::string>(std::string(now.value_or("")) + " and mine");
  });
  EXPECT_TRUE(KeptChanging(e)) << e.Text();
  // Four pauses between the five attempts: 15 ms.
  EXPECT_LT(save_waits.waited(), SaveTurn::kMostWait + 15ms + 10ms);
}

// A save inside another's update of the same folder, on the same thread,
// has the outer save's turn: it never waits for its own caller.
TEST_F(SaveTurnTest, ASaveNestedInAnothersOfTheFolderHasItsTurnAndNeverWaits) {
  FakeWaits waits;
  {
    const SaveTurn outer(folder_, file_, waits, Deadline(waits));
    ASSERT_EQ(outer.level(), 0);
    const SaveTurn inner(folder_, temp_.File("other.json"), waits, Deadline(waits));
    EXPECT_TRUE(inner.nested());
    EXPECT_EQ(inner.level(), std::nullopt);
  }
  EXPECT_TRUE(FolderLockIsFree(folder_));

  RealFileSystem files(waits);
  const std::string other = temp_.File("other.json");
  const base::Error e = files.SaveOver(file_, 0600, [&](std::optional<std::string_view> now) {
    if (base::Error inner = files.WriteFileAtomically(other, "inner", 0600))
      return base::Result<std::string>(inner);
    return base::Result<std::string>(std::string(now.value_or("")) + " and outer");
  });
  EXPECT_FALSE(e) << e.Text();
  EXPECT_EQ(testing_support::ReadTextFile(file_), "start and outer");
  EXPECT_EQ(testing_support::ReadTextFile(other), "inner");
  EXPECT_EQ(waits.pauses(), 0);
}

// The runs that stopped waiting behind a stalled holder take turns among
// themselves a level up, and a run that comes later, finding that level
// taken, joins them there at once rather than waiting out its patience.
TEST_F(SaveTurnTest, RunsPastAStalledHolderTakeTurnsAboveIt) {
  const StalledHolder holder(folder_);
  ASSERT_TRUE(holder.held());
  FakeWaits first_waits;
  std::optional<SaveTurn> first;
  first.emplace(folder_, file_, first_waits, Deadline(first_waits));
  ASSERT_EQ(first->level(), 1);

  std::promise<void> asked, released;
  std::future<void> asked_future = asked.get_future();
  std::shared_future<void> released_future = released.get_future().share();
  FakeWaits next_waits;
  int pauses_while_first_held = 0;
  next_waits.at_pause = [&] {
    if (next_waits.pauses() == 3) {
      pauses_while_first_held = next_waits.pauses();
      asked.set_value();
      released_future.wait();
    }
  };
  std::optional<int> next_level;
  std::chrono::microseconds next_waited{};
  // Another thread: this one's turns would be the next run's own.
  std::thread next([&] {
    const SaveTurn turn(folder_, file_, next_waits, Deadline(next_waits));
    next_level = turn.level();
    next_waited = next_waits.waited();
  });
  asked_future.wait();
  first.reset();  // on the thread that took it
  released.set_value();
  next.join();
  EXPECT_EQ(pauses_while_first_held, 3);
  EXPECT_EQ(next_level, 1);
  EXPECT_LT(next_waited, SaveTurn::kPatience);
}

// A level's name bound by another user's process, listening or not, its
// queue full or not, is no run of this user's: it neither holds this user's
// runs nor sends them up the ladder; a run behind a stalled holder goes
// past it.
TEST_F(SaveTurnTest, ALevelThatAnotherUserHoldsIsPassedOver) {
  enum class Squat { kListening, kQueueFull, kBoundOnly };
  for (const Squat squat : {Squat::kListening, Squat::kQueueFull, Squat::kBoundOnly}) {
    for (const bool stalled : {false, true}) {
      const std::string case_name = std::to_string(static_cast<int>(squat)) +
                                    (stalled ? ", behind a stalled holder" : ", the folder free");
      const std::string name = SaveTurn::NameOfLevel(folder_, 1);
      ASSERT_FALSE(name.empty());
      int ready[2], done[2];
      ASSERT_EQ(::pipe(ready), 0);
      ASSERT_EQ(::pipe(done), 0);
      const pid_t squatter = ::fork();
      ASSERT_GE(squatter, 0);
      if (squatter == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        if (!testing_support::BecomeUser(testing_support::kOtherUser)) ::_exit(77);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        name.copy(address.sun_path + 1, name.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        const auto* where = reinterpret_cast<const sockaddr*>(&address);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, where, length) != 0) ::_exit(1);
        if (squat != Squat::kBoundOnly && ::listen(fd, 0) != 0) ::_exit(1);
        if (squat == Squat::kQueueFull) {
          const int self = ::socket(AF_UNIX, SOCK_STREAM, 0);
          if (::connect(self, where, length) != 0) ::_exit(1);
        }
        (void)!::write(ready[1], "r", 1);
        char byte;
        (void)!::read(done[0], &byte, 1);
        ::_exit(0);
      }
      ::close(ready[1]);
      ::close(done[0]);
      char byte;
      const bool squatting = ::read(ready[0], &byte, 1) == 1;
      ::close(ready[0]);
      std::optional<int> level;
      std::chrono::microseconds waited{};
      if (squatting) {
        std::optional<StalledHolder> holder;
        if (stalled) holder.emplace(folder_);
        FakeWaits waits;
        const SaveTurn turn(folder_, file_, waits, Deadline(waits));
        level = turn.level();
        waited = waits.waited();
      }
      ::close(done[1]);
      int status = 0;
      ASSERT_EQ(::waitpid(squatter, &status, 0), squatter);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "cannot become another user (a user namespace?)";
      }
      ASSERT_TRUE(squatting && WIFEXITED(status) && WEXITSTATUS(status) == 0) << case_name;
      EXPECT_EQ(level, stalled ? 2 : 0) << case_name;
      EXPECT_LT(waited, stalled ? SaveTurn::kPatience + 10ms : 1us) << case_name;
    }
  }
}

// A folder replaced while a run waits for its turn (moved away and made
// again): the turn taken is that of the folder the path now leads to, the
// one later runs lock, not the old one's.
TEST_F(SaveTurnTest, TheTurnIsOfTheFolderThePathLeadsToWhenTheLockIsTaken) {
  const std::string folder = temp_.File("store");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string file = folder + "/config.json";
  ASSERT_TRUE(testing_support::WriteTextFile(file, "old"));
  const StalledHolder holder(folder);
  ASSERT_TRUE(holder.held());
  FakeWaits waits;
  waits.at_pause = [&] {
    if (waits.pauses() != 1) return;
    ASSERT_EQ(::rename(folder.c_str(), temp_.File("store.old").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(testing_support::WriteTextFile(file, "new"));
  };
  const SaveTurn turn(folder, file, waits, Deadline(waits));
  EXPECT_EQ(turn.level(), 0);
  EXPECT_LT(waits.waited(), SaveTurn::kPatience);
  EXPECT_FALSE(FolderLockIsFree(folder));
}

}  // namespace
}  // namespace platform
