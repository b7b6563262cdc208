/*
 * Holds the plain error behind Error::New, a text with an HTTP status, and the two functions that
 * end the process when a Result is misused. Both print the reason before abort, which runs no
 * destructors.
 */
#include "base/error.hpp"

#include <cstdio>
#include <cstdlib>

namespace base {
namespace {

// Local to this namespace, so other sources can't name it in As<T>().
class TextError : public ErrorDetail {
 public:
  TextError(std::string text, int http_status)
      : text_(std::move(text)), http_status_(http_status) {}
  std::string Text() const override { return text_; }
  int HttpStatus() const override { return http_status_; }

 private:
  std::string text_;
  int http_status_;
};

}  // namespace

Error Error::New(std::string text, int http_status) {
  return Make<TextError>(std::move(text), http_status);
}

namespace internal {

void FailResultWithoutError() {
  std::fputs("base::Result made from an error that is no error\n", stderr);
  std::abort();
}

void FailValueOfFailure(const Error& error) {
  std::fprintf(stderr, "base::Result: the value of a failure was read; its error: %s\n",
               error.Text().c_str());
  std::abort();
}

}  // namespace internal

}  // namespace base
