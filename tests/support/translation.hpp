#pragma once

#include <string_view>

#include "plugin/i18n/i18n.hpp"

namespace testing_support {

// Sets the plugin's T to a locale's catalogue for the life of the object;
// English again afterwards. Texts translated once at start-up (tables,
// headings) keep what they were first made with, so tests translate anew.
class ScopedLocale {
 public:
  explicit ScopedLocale(std::string_view locale) {
    plugin::i18n::SetT(plugin::i18n::initWithLocale(locale));
  }
  ~ScopedLocale() { plugin::i18n::SetT(nullptr); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
};

}  // namespace testing_support
