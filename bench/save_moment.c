/* Times a save of the plugin's store from inside the program, loaded with
 * LD_PRELOAD by bench/save. For each save that puts its file in place it
 * appends one line to the file named by WEXOR_SAVE_TIMES, in microseconds:
 *
 *   <turn> <read to rename> <rename lost> <edit lost> <check> <flush>
 *
 * turn: from the first flock of the save to the end of the lock that took
 * its turn, the folder's flock or a bind of a level above it (0 without
 * one); read to rename: from the save's open of the store for reading (the
 * first after its temporary file is made) to the end of the rename that put
 * the file in place; rename lost: from the start of the last lstat before a
 * plain rename (the check's) to its end, the moment in which another
 * process's save by rename would be lost (0 for an exchange, after which
 * such a save is seen); edit lost: from the start of the last read before
 * the file replaced is let go (a plain rename, or the unlink of the file an
 * exchange put aside) to its end, the moment in which an edit written in
 * place would be lost; check: from the end of the flush to the start of
 * the rename; flush: the last fsync.
 *
 * A run can be made to stall in its save, as a run stopped (Ctrl-Z) or
 * slowed by its disk would: WEXOR_SAVE_STALL=stop stops the process
 * (SIGSTOP) just before its first rename or exchange, slow:SECONDS makes
 * its first fsync take that long; either first creates the file named by
 * WEXOR_SAVE_STALLED, so that whoever waits for the stall knows it has
 * come. Not part of the tests. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char kStore[] = "plugins/wexor-iaas/config.json";

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static double flock_start, flock_end, read_open, lstat_start, read_start, fsync_end, fsync_took;
static int temp_made;

static int is_store_read(const char* path, int flags) {
  size_t n = strlen(path), k = sizeof kStore - 1;
  return (flags & O_ACCMODE) == O_RDONLY && n >= k && strcmp(path + n - k, kStore) == 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static void opened(const char* path, int flags) {
  if (is_store_read(path, flags) && temp_made && read_open == 0) read_open = now_us();
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
  va_end(args);
  opened(path, flags);
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
  va_end(args);
  opened(path, flags);
  return NEXT(open64)(path, flags, mode);
}

int mkstemp(char* pattern) {
  temp_made = 1;
  return NEXT(mkstemp)(pattern);
}

int mkstemp64(char* pattern) {
  temp_made = 1;
  return NEXT(mkstemp64)(pattern);
}

static int stalled;

/* Says the stall has come; 1 when this process is the one to stall. */
static int stalls(const char* how) {
  const char* stall = getenv("WEXOR_SAVE_STALL");
  if (stalled || stall == NULL || strncmp(stall, how, strlen(how)) != 0) return 0;
  stalled = 1;
  const char* mark = getenv("WEXOR_SAVE_STALLED");
  if (mark) close(NEXT(open)(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  return 1;
}

static void stop_before_rename(void) {
  if (stalls("stop")) raise(SIGSTOP);
}

int flock(int fd, int operation) {
  double start = now_us();
  if (flock_start == 0) flock_start = start;
  int result = NEXT(flock)(fd, operation);
  if (result == 0 && (operation & LOCK_EX)) flock_end = now_us();
  return result;
}

/* A level of the turn above the folder's lock taken. */
int bind(int fd, const struct sockaddr* address, socklen_t length) {
  int result = NEXT(bind)(fd, address, length);
  if (result == 0 && address->sa_family == AF_UNIX) flock_end = now_us();
  return result;
}

ssize_t read(int fd, void* buf, size_t count) {
  read_start = now_us();
  return NEXT(read)(fd, buf, count);
}

int lstat(const char* path, struct stat* st) {
  lstat_start = now_us();
  return NEXT(lstat)(path, st);
}

int fsync(int fd) {
  double start = now_us();
  const char* stall = getenv("WEXOR_SAVE_STALL");
  if (stalls("slow:")) {
    struct timespec pause = {atoi(stall + 5), 0};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
  }
  int result = NEXT(fsync)(fd);
  fsync_end = now_us();
  fsync_took = fsync_end - start;
  return result;
}

/* The row of a save put in place at `end`, begun at `start`. */
static double put_start, put_end, put_rename_lost;
static int put_aside;

static void record(double edit_lost_end) {
  const char* out = getenv("WEXOR_SAVE_TIMES");
  FILE* f = out ? fopen(out, "a") : NULL;
  if (f) {
    fprintf(f, "%.1f %.1f %.1f %.1f %.1f %.1f\n", flock_end > 0 ? flock_end - flock_start : 0.0,
            put_end - read_open, put_rename_lost, edit_lost_end - read_start,
            put_start - fsync_end, fsync_took);
    fclose(f);
  }
  flock_start = flock_end = read_open = 0;
  temp_made = 0;
}

int rename(const char* from, const char* to) {
  stop_before_rename();
  put_start = now_us();
  int result = NEXT(rename)(from, to);
  put_end = now_us();
  put_rename_lost = put_end - lstat_start;
  record(put_end);
  return result;
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (put_aside) {
    /* The exchange taken back: the attempt goes on. */
    put_aside = 0;
    return NEXT(renameat2)(from_dir, from, to_dir, to, flags);
  }
  stop_before_rename();
  put_start = now_us();
  int result = NEXT(renameat2)(from_dir, from, to_dir, to, flags);
  put_end = now_us();
  put_rename_lost = 0;
  if (result == 0 && (flags & RENAME_EXCHANGE)) {
    put_aside = 1; /* the row waits for the file put aside to go */
  } else if (result == 0) {
    record(put_end);
  }
  return result;
}

int unlink(const char* path) {
  int result = NEXT(unlink)(path);
  if (put_aside) {
    put_aside = 0;
    record(now_us());
  }
  return result;
}
