#pragma once

#include <curl/curl.h>

namespace platform::http {

// The libcurl entry points the transport uses. libcurl and the thirty
// libraries it brings with it are loaded on the first request, not at
// start-up, so runs that never reach the network (the metadata request,
// help, usage errors, failed pre-checks) start in a few milliseconds.
struct CurlLibrary {
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  CURLM* (*multi_init)();
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  const char* (*multi_strerror)(CURLMcode);
  CURLSH* (*share_init)();
  CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...);
  CURLSHcode (*share_cleanup)(CURLSH*);
};

// The library, loaded and globally initialised once; nullptr when it cannot
// be loaded. Memory that runs out for the load throws std::bad_alloc, and
// the next call tries again. Safe to call from several threads.
const CurlLibrary* Curl();

// The system's loader, or a test's in its place: `open` as dlopen, `error`
// as dlerror.
struct Loader {
  void* (*open)(const char* file, int mode);
  char* (*error)();
};

// What Curl() does once, with `loader`: the library, nullptr when it cannot
// be loaded, std::bad_alloc when the loader's words or libcurl's
// initialisation say that memory ran out.
const CurlLibrary* LoadCurl(const Loader& loader);

}  // namespace platform::http
