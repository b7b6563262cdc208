/*
 * Turns stat results into identities and compares them at two strengths: device and inode alone,
 * or size and both times as well.
 */
#include "platform/file_identity.hpp"

namespace platform {
namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FileIdentity IdentityOf(const struct stat& st) {
  return {.exists = true,
          .device = st.st_dev,
          .inode = st.st_ino,
          .size = st.st_size,
          .modified = st.st_mtim,
          .changed = st.st_ctim};
}

FileIdentity IdentityAt(const std::string& path) {
  struct stat st {};
  // Any stat failure, a denied folder included, reads as no file.
  if (::stat(path.c_str(), &st) != 0) return {};
  return IdentityOf(st);
}

bool SameAs(const FileIdentity& a, const FileIdentity& b) {
  return SameFile(a, b) && a.size == b.size && SameTime(a.modified, b.modified) &&
         SameTime(a.changed, b.changed);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  // Two absent files match; one absent and one present do not.
  if (!a.exists || !b.exists) return a.exists == b.exists;
  return a.device == b.device && a.inode == b.inode;
}

}  // namespace platform
