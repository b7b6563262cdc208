#include "platform/http/curl_library.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <new>

namespace platform::http {
namespace {

// What the loader says of the load that failed.
const char* loader_words = nullptr;

char* FailedLoadsWords() { return const_cast<char*>(loader_words); }

void* FailingOpen(const char*, int) { return nullptr; }

// A load that memory is too short for throws std::bad_alloc, whichever of
// the loader's words say so (glibc's, as a `ulimit -v` makes them); any
// other failed load leaves the library unavailable.
TEST(LoadCurlTest, ALoadThatMemoryIsTooShortForThrows) {
  const struct {
    const char* words;
    bool memory;
  } cases[] = {
      {"libcrypto.so.3: failed to map segment from shared object", true},
      {"libgmp.so.10: cannot map zero-fill pages", true},
      {"libldap-2.5.so.0: cannot create shared object descriptor", true},
      {"/lib/x86_64-linux-gnu/libcurl.so.4: cannot allocate dependency list: Cannot allocate "
       "memory",
       true},
      {"out of memory", true},
      {"libcurl.so.4: cannot open shared object file: No such file or directory", false},
      {"libcurl.so.4: file too short", false},
      // A fixed room that the library's thread-local data does not fit.
      {"libgnutls.so.30: cannot allocate memory in static TLS block", false},
      {nullptr, false},
  };
  for (const auto& c : cases) {
    loader_words = c.words;
    const Loader failing{&FailingOpen, &FailedLoadsWords};
    const char* shown = c.words ? c.words : "no words";
    if (c.memory) {
      EXPECT_THROW((void)LoadCurl(failing), std::bad_alloc) << shown;
    } else {
      EXPECT_EQ(LoadCurl(failing), nullptr) << shown;
    }
  }
  EXPECT_NE(LoadCurl({&dlopen, &dlerror}), nullptr) << "the system's loader finds it";
}

}  // namespace
}  // namespace platform::http
