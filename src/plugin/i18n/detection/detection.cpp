#include "plugin/i18n/detection/detection.hpp"

#include <algorithm>

namespace plugin::i18n::detection {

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

std::string SystemLocaleDetector::DetectLanguage() const {
  const std::string locale = DetectLocale();
  return locale.substr(0, locale.find_first_of("-_"));
}

}  // namespace plugin::i18n::detection
