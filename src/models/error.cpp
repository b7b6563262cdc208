/*
 * Describes the error body for JSON and renders it as text in two forms, with and without field
 * names, for the formatter.
 */
#include "models/error.hpp"

#include "base/record/fields.hpp"

namespace models {

// A member shares the struct's name, which C++ allows as long as the struct declares no
// constructor.
const Descriptor& Describe(const Error*) {
  using R = Error;
  static const Descriptor d{
      "Error",
      {
          Plain<&R::Code>("code"),
          Plain<&R::Description>("description"),
          Plain<&R::Error>("error"),
          Plain<&R::Message>("message"),
      },
  };
  return d;
}

std::string FieldsText(const Error* e) {
  if (e == nullptr) return "<nil>";
  return "&{Code:" + std::to_string(e->Code) + " Description:" + e->Description +
         " Error:" + e->Error + " Message:" + e->Message + "}";
}

// Both texts are built up front, whichever one the format asks for; a null record gives the same
// text in both.
base::FormatArg FormatArgOf(const Error* e) {
  std::string plain = e == nullptr ? "<nil>"
                                   : "&{" + std::to_string(e->Code) + " " + e->Description + " " +
                                         e->Error + " " + e->Message + "}";
  return base::FormatArg::Custom(std::move(plain), FieldsText(e), "*models.Error");
}

}  // namespace models
