#include "plugin/i18n/detection/detection.hpp"

#include <algorithm>

namespace plugin::i18n::detection {

std::string LanguageOf(std::string_view locale) {
  return std::string(locale.substr(0, locale.find_first_of("-_")));
}

// The environment's text is read as it is: building a C++ locale from it
// would fail for locales that are not installed.
std::string SystemLocaleDetector::DetectLocale() const {
  std::string value;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = environment_.Get(name);
    if (!value.empty()) break;
  }
  value = value.substr(0, value.find_first_of(".@"));
  if (value == "C" || value == "POSIX") return {};
  std::replace(value.begin(), value.end(), '_', '-');
  return value;
}

std::string SystemLocaleDetector::DetectLanguage() const { return LanguageOf(DetectLocale()); }

}  // namespace plugin::i18n::detection
