#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace base::record {

// An optional value held behind one pointer: unset, it costs a null
// pointer, so a record with many optional members of large types (texts,
// records, lists) stays small when few are set. It has the interface of
// std::optional that records and their users rely on, and converts to one.
template <class T>
class Boxed {
  template <class U>
  static constexpr bool kIsValue =
      !std::same_as<std::remove_cvref_t<U>, Boxed> &&
      !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> && std::is_constructible_v<T, U&&>;

 public:
  using value_type = T;

  Boxed() = default;
  Boxed(std::nullopt_t) {}
  template <class U = T>
  requires kIsValue<U> Boxed(U&& v) : p_(std::make_unique<T>(std::forward<U>(v))) {}
  Boxed(const std::optional<T>& v) : p_(v ? std::make_unique<T>(*v) : nullptr) {}
  Boxed(const Boxed& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  ~Boxed() = default;

  Boxed& operator=(const Boxed& other) {
    if (this == &other) return *this;
    if (!other.p_) {
      p_.reset();
    } else if (p_) {
      *p_ = *other.p_;
    } else {
      p_ = std::make_unique<T>(*other.p_);
    }
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  Boxed& operator=(std::nullopt_t) {
    p_.reset();
    return *this;
  }
  template <class U = T>
  requires kIsValue<U> Boxed& operator=(U&& v) {
    if (p_) {
      *p_ = std::forward<U>(v);
    } else {
      p_ = std::make_unique<T>(std::forward<U>(v));
    }
    return *this;
  }

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }
  T& value() {
    if (!p_) throw std::bad_optional_access();
    return *p_;
  }
  const T& value() const {
    if (!p_) throw std::bad_optional_access();
    return *p_;
  }
  template <class U>
  T value_or(U&& otherwise) const {
    return p_ ? *p_ : static_cast<T>(std::forward<U>(otherwise));
  }
  template <class... Args>
  T& emplace(Args&&... args) {
    p_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *p_;
  }
  void reset() { p_.reset(); }

  operator std::optional<T>() const { return p_ ? std::optional<T>(*p_) : std::nullopt; }

  friend bool operator==(const Boxed& a, const Boxed& b) {
    return a.p_ && b.p_ ? *a.p_ == *b.p_ : a.p_ == b.p_;
  }
  friend bool operator==(const Boxed& a, std::nullopt_t) { return !a.p_; }
  friend bool operator==(const Boxed& a, const std::optional<T>& b) {
    return a.p_ && b ? *a.p_ == *b : !a.p_ && !b;
  }
  template <class U>
  requires(!std::same_as<U, Boxed> && !std::same_as<U, std::nullopt_t> &&
           !std::same_as<U, std::optional<T>>) friend bool
  operator==(const Boxed& a, const U& v) {
    return a.p_ && *a.p_ == v;
  }

 private:
  std::unique_ptr<T> p_;
};

// What a record holds for an optional member: small values (numbers,
// flags, date-times) as they are, larger ones behind a pointer.
template <class T>
using Optional = std::conditional_t<(sizeof(T) > 16), Boxed<T>, std::optional<T>>;

}  // namespace base::record
