#pragma once

// The rows of record descriptors. A row names the member, its JSON key and
// how it is written; the member's type decides how it is read and checked:
//
//   Required<&R::ImageID>("imageID")            required: null when unset
//   Plain<&R::KeyPairName>("keyPairName")       left out when empty
//   WhenSet<&R::Migratable>("migratable")       left out only when unset
//   Always<&R::NetworkIDs>("networkIDs")        always written, null when unset
//   Filled<&R::PublicIPAddressRanges>("...")    left out when unset or empty
//   ....OneOf(R"(["dedicated","shared"])")      enumeration, in list order
//   ....ReportedAs("ipAddressMetrics.used")     the name in failures

#include "base/record/codec.hpp"

namespace base::record {

template <class P>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};

// A text type's failure has no name of its own: inside a record it takes the
// field's key, in front of its message too.
base::Error NameTextFailure(base::Error e, std::string_view key);

// The checks of a set field beyond its presence, by the value's type.
template <class T>
base::Error CheckField(const T& v, const FieldSpec& f, const FormatRegistry& formats) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!f.enumerated) return {};
    for (const std::string& allowed : f.one_of) {
      if (allowed == v) return {};
    }
    return EnumFailure(f.reported, v, f.one_of);
  } else if constexpr (std::is_same_v<T, TextList>) {
    if (!f.enumerated) return {};
    for (size_t i = 0; i < v.size(); ++i) {
      bool allowed = false;
      for (const std::string& a : f.one_of) allowed = allowed || a == v[i];
      if (!allowed) {
        return EnumFailure(std::string(f.reported) + "." + std::to_string(i), v[i], f.one_of);
      }
    }
    return {};
  } else if constexpr (std::is_same_v<T, base::DateTime>) {
    return CheckFormat(formats, f.reported, "date-time", v.Format());
  } else if constexpr (kIsEnumeratedText<T>) {
    return NameTextFailure(ValidateValue(v, formats), f.reported);
  } else {
    return ValidateValue(v, formats);
  }
}

// A record of type R as it is made anew.
template <class R>
const R& FreshRecord() {
  static const R fresh{};
  return fresh;
}

template <auto M>
struct FieldOps {
  using R = typename MemberTraits<decltype(M)>::Class;
  using T = typename MemberTraits<decltype(M)>::Type;

  static const T& Get(const void* record) { return static_cast<const R*>(record)->*M; }

  static void Write(const void* record, base::json::Writer& w) { Codec<T>::Write(w, Get(record)); }
  static bool Omitted(const void* record, Presence presence) {
    if constexpr (kIsOptional<T>) {
      if (presence == Presence::kFilled) {
        const T& v = Get(record);
        return !v || Codec<typename T::value_type>::IsEmpty(*v);
      }
    }
    return (presence == Presence::kPlain || presence == Presence::kWhenSet) &&
           Codec<T>::IsEmpty(Get(record));
  }
  static base::Error Read(void* record, const base::json::Value& v, ReadContext& c) {
    return Codec<T>::Read(v, static_cast<R*>(record)->*M, c);
  }
  static base::Error Decode(void* record, base::json::Cursor& in, ReadContext& c) {
    return DecodeValue(in, static_cast<R*>(record)->*M, c);
  }
  static bool IsZero(const void* record) { return Codec<T>::IsEmpty(Get(record)); }
  static void Reset(void* record) { static_cast<R*>(record)->*M = FreshRecord<R>().*M; }

  // A required field fails when unset and is otherwise checked whatever its
  // value; an optional one is checked only when set, a plain value only when
  // not empty.
  static base::Error Check(const void* record, const FieldSpec& f, const FormatRegistry& formats) {
    const T& v = Get(record);
    if constexpr (kIsOptional<T>) {
      if (!v)
        return f.presence == Presence::kRequired ? RequiredFailure(f.reported) : base::Error();
      return CheckField(*v, f, formats);
    } else {
      if (Codec<T>::IsEmpty(v)) return {};
      return CheckField(v, f, formats);
    }
  }

  static FieldSpec Make(std::string_view key, Presence presence) {
    FieldSpec f;
    f.key = key;
    f.reported = key;
    f.presence = presence;
    f.write = &Write;
    f.omitted = &Omitted;
    f.read = &Read;
    f.decode = &Decode;
    f.check = &Check;
    f.is_zero = &IsZero;
    f.reset = &Reset;
    return f;
  }
};

template <auto M>
FieldSpec Required(std::string_view key) {
  static_assert(kIsOptional<typename FieldOps<M>::T>,
                "a required field is held so that unset differs from every value");
  return FieldOps<M>::Make(key, Presence::kRequired);
}

template <auto M>
FieldSpec Plain(std::string_view key) {
  static_assert(!kIsOptional<typename FieldOps<M>::T>, "a plain field is held as a plain value");
  return FieldOps<M>::Make(key, Presence::kPlain);
}

template <auto M>
FieldSpec WhenSet(std::string_view key) {
  static_assert(kIsOptional<typename FieldOps<M>::T>,
                "a field written whenever set is held so that unset differs from every value");
  return FieldOps<M>::Make(key, Presence::kWhenSet);
}

// Written as an empty value is left out, yet read so that an empty value
// that was sent differs from one that was not.
template <auto M>
FieldSpec Filled(std::string_view key) {
  static_assert(kIsOptional<typename FieldOps<M>::T>,
                "a field read apart from its empty value is held so that unset differs");
  return FieldOps<M>::Make(key, Presence::kFilled);
}

template <auto M>
FieldSpec Always(std::string_view key) {
  return FieldOps<M>::Make(key, Presence::kAlways);
}

}  // namespace base::record
