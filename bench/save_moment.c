/* Times a save of the plugin's store from inside the program, loaded with
 * LD_PRELOAD by bench/save. For each rename it appends one line to the file
 * named by WEXOR_SAVE_TIMES, in microseconds:
 *
 *   <read to rename> <last lstat to rename> <check> <flush>
 *
 * read to rename: from the open of the store for reading to the end of the
 * rename; last lstat to rename: from the start of the last lstat before the
 * rename (the check's, where there is one) to the end of the rename, the
 * moment in which another process's save would be lost; check: from the
 * start of the last realpath to the end of the last lstat before the
 * rename; flush: the last fsync. Not part of the tests. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char kStore[] = "plugins/wexor-iaas/config.json";

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static double read_open, realpath_start, lstat_start, lstat_end, fsync_took;

static int is_store_read(const char* path, int flags) {
  size_t n = strlen(path), k = sizeof kStore - 1;
  return (flags & O_ACCMODE) == O_RDONLY && n >= k && strcmp(path + n - k, kStore) == 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (is_store_read(path, flags)) read_open = now_us();
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (is_store_read(path, flags)) read_open = now_us();
  return NEXT(open64)(path, flags, mode);
}

char* realpath(const char* path, char* resolved) {
  realpath_start = now_us();
  return NEXT(realpath)(path, resolved);
}

int lstat(const char* path, struct stat* st) {
  lstat_start = now_us();
  int result = NEXT(lstat)(path, st);
  lstat_end = now_us();
  return result;
}

int fsync(int fd) {
  double start = now_us();
  int result = NEXT(fsync)(fd);
  fsync_took = now_us() - start;
  return result;
}

int rename(const char* from, const char* to) {
  int result = NEXT(rename)(from, to);
  double end = now_us();
  const char* out = getenv("WEXOR_SAVE_TIMES");
  FILE* f = out ? fopen(out, "a") : NULL;
  if (f) {
    fprintf(f, "%.1f %.1f %.1f %.1f\n", end - read_open, end - lstat_start,
            lstat_end - realpath_start, fsync_took);
    fclose(f);
  }
  return result;
}
