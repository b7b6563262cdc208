#include "platform/http/curl_library.hpp"

#include <dlfcn.h>

namespace platform::http {
namespace {

// The soname of libcurl's stable interface.
constexpr const char* kLibraryName = "libcurl.so.4";

template <class F>
bool Resolve(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

const CurlLibrary* Load() {
  // Lazily bound, as a program linked with libcurl is: binding every symbol
  // of its thirty libraries up front cost a quarter more than loading them.
  void* library = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (!library) return nullptr;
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
  if (!complete || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &curl;
}

}  // namespace

const CurlLibrary* Curl() {
  static const CurlLibrary* const loaded = Load();
  return loaded;
}

}  // namespace platform::http
