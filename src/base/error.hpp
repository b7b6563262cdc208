#pragma once

#include <memory>
#include <string>
#include <utility>

namespace base {

// What an error says about itself. Errors with data of their own (an exit
// status, a reply payload) derive from it; callers reach them with As<T>().
class ErrorDetail {
 public:
  virtual ~ErrorDetail() = default;
  virtual std::string Text() const = 0;
  // The status of the HTTP reply that the error stands for; 0 for none.
  virtual int HttpStatus() const { return 0; }
};

// An error value, or none. Failures are returned as values, never thrown.
class [[nodiscard]] Error {
 public:
  Error() = default;
  explicit Error(std::shared_ptr<const ErrorDetail> detail) : detail_(std::move(detail)) {}

  // A plain error whose text is `text`, standing for an HTTP reply of
  // `http_status` when that is not 0.
  static Error New(std::string text, int http_status = 0);
  // A plain error whose text is `text`, standing for the reply that `cause`
  // stands for: a message that names a failed call keeps its status.
  static Error Wrap(std::string text, const Error& cause) {
    return New(std::move(text), cause.HttpStatus());
  }
  template <class Detail, class... Args>
  static Error Make(Args&&... args) {
    return Error(std::make_shared<const Detail>(std::forward<Args>(args)...));
  }

  explicit operator bool() const { return detail_ != nullptr; }
  // The error's text; empty for no error.
  std::string Text() const { return detail_ ? detail_->Text() : std::string(); }
  int HttpStatus() const { return detail_ ? detail_->HttpStatus() : 0; }

  template <class Detail>
  const Detail* As() const {
    return dynamic_cast<const Detail*>(detail_.get());
  }

 private:
  std::shared_ptr<const ErrorDetail> detail_;
};

// A value together with an error, as a function that may fail returns them.
template <class T>
struct Result {
  Result() = default;
  Result(T v) : value(std::move(v)) {}      // NOLINT: a value converts implicitly
  Result(Error e) : error(std::move(e)) {}  // NOLINT: so does an error
  Result(T v, Error e) : value(std::move(v)), error(std::move(e)) {}

  bool ok() const { return !error; }

  T value{};
  Error error;
};

}  // namespace base
