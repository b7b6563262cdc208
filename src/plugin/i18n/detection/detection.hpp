#pragma once

#include <string>
#include <string_view>

#include "platform/environment.hpp"

namespace plugin::i18n::detection {

// The language of a locale name: the text before its first "-" or "_"
// ("de" for de-DE, "zh" for zh_Hant_TW).
std::string LanguageOf(std::string_view locale);

// Asks the operating system for the user's locale.
class Detector {
 public:
  virtual ~Detector() = default;
  // The language of the locale ("de" for de-DE); empty when there is none.
  virtual std::string DetectLanguage() const = 0;
  // The locale as language-REGION ("de-DE"); empty when there is none.
  virtual std::string DetectLocale() const = 0;
};

// The locale of an environment (which outlives the detector): the first of
// LC_ALL, LC_MESSAGES and LANG that is set, up to its "." or "@"
// ("de_DE.UTF-8" gives de-DE). "C" and "POSIX" name no locale.
class SystemLocaleDetector : public Detector {
 public:
  explicit SystemLocaleDetector(const platform::Environment& environment)
      : environment_(environment) {}
  std::string DetectLanguage() const override;
  std::string DetectLocale() const override;

 private:
  const platform::Environment& environment_;
};

}  // namespace plugin::i18n::detection
