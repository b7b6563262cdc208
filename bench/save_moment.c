/* Times a save of the plugin's store from inside the program, loaded with
 * LD_PRELOAD by bench/save. For each rename it appends one line to the file
 * named by WEXOR_SAVE_TIMES, in microseconds:
 *
 *   <turn> <read to rename> <rename lost> <edit lost> <check> <flush>
 *
 * turn: from the first flock of the save to the end of the one that took
 * the folder's turn (0 without one); read to rename: from the save's open
 * of the store for reading (the first after its temporary file is made) to
 * the end of the rename; rename lost: from the start of the last lstat
 * before the rename (the check's) to the end of the rename, the moment in
 * which another process's save by rename would be lost; edit lost: from the
 * start of the last read before the rename (the check's, where it reads) to
 * the end of the rename, the moment in which an edit written in place would
 * be lost; check: from the end of the flush
 * to the start of the rename; flush: the last fsync. Not part of the
 * tests. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

int flock(int fd, int operation) {
  double start = now_us();
  if (flock_start == 0) flock_start = start;
  int result = NEXT(flock)(fd, operation);
  if (result == 0 && (operation & LOCK_EX)) flock_end = now_us();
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
  int result = NEXT(fsync)(fd);
  fsync_end = now_us();
  fsync_took = fsync_end - start;
  return result;
}

int rename(const char* from, const char* to) {
  double start = now_us();
  int result = NEXT(rename)(from, to);
  double end = now_us();
  const char* out = getenv("WEXOR_SAVE_TIMES");
  FILE* f = out ? fopen(out, "a") : NULL;
  if (f) {
    fprintf(f, "%.1f %.1f %.1f %.1f %.1f %.1f\n", flock_end > 0 ? flock_end - flock_start : 0.0,
            end - read_open, end - lstat_start, end - read_start, start - fsync_end, fsync_took);
    fclose(f);
  }
  flock_start = flock_end = read_open = 0;
  temp_made = 0;
  return result;
}
