/*
 * Holds the process-wide translation function behind SDKTranslate and fills the id's own
 * placeholders while none is installed.
 */
#include "sdk/i18n/translate.hpp"

namespace sdk::i18n {
namespace {

TranslateFunc& Current() {
  static TranslateFunc current;
  return current;
}

}  // namespace

std::string SDKTranslate(std::string_view id, const base::TemplateValues& values) {
  if (const TranslateFunc& f = Current()) return f(id, values);
  std::string out = base::FillTemplate(id, values);
  // An empty result gives the id back unfilled.
  return out.empty() ? std::string(id) : out;
}

void SetSDKTranslate(TranslateFunc f) { Current() = std::move(f); }

}  // namespace sdk::i18n
