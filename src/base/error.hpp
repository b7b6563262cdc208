#pragma once

#include <memory>
#include <optional>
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

namespace internal {
// A Result misused by its caller ends the process: a mistake in the code, not
// in what the user gave, so every build type checks for it.
[[noreturn]] void FailResultWithoutError();
[[noreturn]] void FailValueOfFailure(const Error& error);
}  // namespace internal

// The value a function made, or the error that kept it from making one.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}     // NOLINT: a value converts implicitly
  Result(Error error) : error_(std::move(error)) {  // NOLINT: so does an error
    if (!error_) internal::FailResultWithoutError();
  }

  bool ok() const { return !error_; }
  // No error when ok.
  const Error& error() const { return error_; }

  // Reading the value of a failure ends the process.
  T& value() & {
    CheckValue();
    return *value_;
  }
  const T& value() const& {
    CheckValue();
    return *value_;
  }
  // By value, so that the value of a temporary outlives it, as in
  // `for (x : Read().value())`.
  T value() && {
    CheckValue();
    return std::move(*value_);
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  void CheckValue() const {
    if (error_) internal::FailValueOfFailure(error_);
  }

  std::optional<T> value_;
  Error error_;
};

}  // namespace base
