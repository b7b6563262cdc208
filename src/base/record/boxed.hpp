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
//
// A value set to T{} by SetEmpty shares one empty value of its type and
// costs no more than an unset one until it is changed: a listing of ten
// million empty records is ten million pointers. Every access that may
// change the value first gives it one of its own.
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
  requires kIsValue<U> Boxed(U&& v) : p_(new T(std::forward<U>(v))) {}
  Boxed(const std::optional<T>& v) : p_(v ? new T(*v) : nullptr) {}
  template <class... Args>
  explicit Boxed(std::in_place_t, Args&&... args) : p_(new T(std::forward<Args>(args)...)) {}
  Boxed(const Boxed& other) : p_(other.p_ == Shared() || !other.p_ ? other.p_ : new T(*other.p_)) {}
  Boxed(Boxed&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~Boxed() { reset(); }

  Boxed& operator=(const Boxed& other) {
    if (this == &other) return *this;
    if (!other.p_ || other.p_ == Shared()) {
      reset();
      p_ = other.p_;
    } else if (Owned()) {
      *p_ = *other.p_;
    } else {
      p_ = new T(*other.p_);
    }
    return *this;
  }
  Boxed& operator=(Boxed&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  Boxed& operator=(std::nullopt_t) {
    reset();
    return *this;
  }
  template <class U = T>
  requires kIsValue<U> Boxed& operator=(U&& v) {
    if (Owned()) {
      *p_ = std::forward<U>(v);
    } else {
      p_ = new T(std::forward<U>(v));
    }
    return *this;
  }

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  T& operator*() { return *Own(); }
  const T& operator*() const { return *p_; }
  T* operator->() { return Own(); }
  const T* operator->() const { return p_; }
  T& value() {
    if (!p_) throw std::bad_optional_access();
    return *Own();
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
    reset();
    p_ = new T(std::forward<Args>(args)...);
    return *p_;
  }
  // Holds T{}, the value every empty Boxed of this type shares.
  void SetEmpty() {
    reset();
    p_ = Shared();
  }
  void reset() {
    if (Owned()) delete p_;
    p_ = nullptr;
  }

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
  // The shared empty value: never changed, since every access that may
  // change a value first gives it one of its own.
  static T* Shared() {
    static T empty{};
    return &empty;
  }
  bool Owned() const { return p_ != nullptr && p_ != Shared(); }
  T* Own() {
    if (p_ == Shared()) p_ = new T();
    return p_;
  }

  T* p_ = nullptr;
};

// What a record holds for an optional member: small values (numbers,
// flags, date-times) as they are, larger ones behind a pointer.
template <class T>
using Optional = std::conditional_t<(sizeof(T) > 16), Boxed<T>, std::optional<T>>;

}  // namespace base::record
