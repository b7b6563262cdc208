#include "platform/http/curl_library.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <new>
#include <string_view>

namespace platform::http {
namespace {

// The soname of libcurl's stable interface.
constexpr const char* kLibraryName = "libcurl.so.4";

template <class F>
bool Resolve(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

// What the loader says when memory ran short for a load: that an allocation
// of its own failed (its "out of memory", the system's words for ENOMEM, or
// a library's record it could not make, which it gives no cause for), or
// that it could not map a library's segment or zero-filled pages, also
// without a cause; for the system's own libraries that is the address space
// running out (a `ulimit -v`).
constexpr std::string_view kLackOfMemory[] = {
    "out of memory", "Cannot allocate memory", "cannot create shared object descriptor",
    "failed to map segment from shared object", "cannot map zero-fill pages"};

bool LackOfMemory(const char* words) {
  const std::string_view said = words ? words : "";
  return std::ranges::any_of(
      kLackOfMemory, [&](std::string_view w) { return said.find(w) != std::string_view::npos; });
}

}  // namespace

const CurlLibrary* LoadCurl(const Loader& loader) {
  // Lazily bound, as a program linked with libcurl is: binding every symbol
  // of its thirty libraries up front cost a quarter more than loading them.
  void* library = loader.open(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    if (LackOfMemory(loader.error())) throw std::bad_alloc();
    return nullptr;
  }
  // Never closed: libcurl's global state lives until the process ends.
  static CurlLibrary curl;
  CURLcode (*global_init)(long) = nullptr;
  const bool complete = Resolve(library, "curl_global_init", global_init) &&
                        Resolve(library, "curl_easy_init", curl.easy_init) &&
                        Resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                        Resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                        Resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                        Resolve(library, "curl_easy_strerror", curl.easy_strerror) &&
                        Resolve(library, "curl_slist_append", curl.slist_append) &&
                        Resolve(library, "curl_slist_free_all", curl.slist_free_all) &&
                        Resolve(library, "curl_multi_init", curl.multi_init) &&
                        Resolve(library, "curl_multi_cleanup", curl.multi_cleanup) &&
                        Resolve(library, "curl_multi_add_handle", curl.multi_add_handle) &&
                        Resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                        Resolve(library, "curl_multi_perform", curl.multi_perform) &&
                        Resolve(library, "curl_multi_poll", curl.multi_poll) &&
                        Resolve(library, "curl_multi_info_read", curl.multi_info_read) &&
                        Resolve(library, "curl_multi_strerror", curl.multi_strerror) &&
                        Resolve(library, "curl_share_init", curl.share_init) &&
                        Resolve(library, "curl_share_setopt", curl.share_setopt) &&
                        Resolve(library, "curl_share_cleanup", curl.share_cleanup);
  if (!complete) return nullptr;
  const CURLcode started = global_init(CURL_GLOBAL_DEFAULT);
  if (started == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();
  return started == CURLE_OK ? &curl : nullptr;
}

const CurlLibrary* Curl() {
  // A load that throws is not kept: the next call loads again.
  static const CurlLibrary* const loaded = LoadCurl({&dlopen, &dlerror});
  return loaded;
}

}  // namespace platform::http
