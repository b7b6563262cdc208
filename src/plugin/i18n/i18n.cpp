/*
 * Translates the plugin's texts and chooses the locale they appear in. InitTranslation takes the
 * configured locale, or failing that the environment's, matches it to a supported one, obtains a
 * translate function and installs it in the single Translator that T reads. Until then T fills the
 * English ids themselves. Texts that other code stores once must therefore be translated after
 * InitTranslation.
 */
#include "plugin/i18n/i18n.hpp"

#include <algorithm>

#include "base/strings.hpp"
#include "platform/process.hpp"
#include "plugin/resources/resources.hpp"
#include "sdk/i18n/translation_store.hpp"
#include "sdk/skyrel/configuration/core_config/repository.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::i18n {
namespace {

std::string English(std::string_view id, const base::TemplateValues& values) {
  return base::FillTemplate(id, values);
}

struct Translator {
  sdk::i18n::TranslateFunc f = English;
  bool shows_controls = false;
};

Translator& Translation() {
  static Translator translator;
  return translator;
}

void ignoreConfigError(const base::Error&) {}

// The en_US catalogue's function without the catalogue: an id it holds is
// its own translation, so only the ids with placeholders need looking up.
// Ids it lacks are the store's, as the framework loaded them.
std::string EnglishCatalogue(std::string_view id, const base::TemplateValues& values) {
  if (id.find("{{") == std::string_view::npos) return std::string(id);
  const std::span<const std::string_view> held = resources::EnglishTemplates();
  // The binary search relies on the templates being sorted in byte order.
  if (!std::binary_search(held.begin(), held.end(), id)) {
    return sdk::i18n::TranslationStore().Translate("en-us", id, values);
  }
  // A template that fills to nothing gives back its id, placeholders included, so the user sees
  // some text.
  std::string out = base::FillTemplate(id, values);
  return out.empty() ? std::string(id) : out;
}

}  // namespace

std::string T(std::string_view id, const base::TemplateValues& values) {
  const Translator& translator = Translation();
  // Only the inserted values have their control characters shown; the message keeps its own line
  // breaks.
  if (!translator.shows_controls || values.empty()) return translator.f(id, values);
  base::TemplateValues shown;
  for (const auto& [key, value] : values) {
    shown.emplace(key, sdk::skyrel::terminal::ShowControlsIn(value));
  }
  return translator.f(id, shown);
}

// An empty function restores the English one, so T has something to call.
void SetT(sdk::i18n::TranslateFunc f) { Translation().f = f ? std::move(f) : English; }

void SetTShowsControls(bool shows) { Translation().shows_controls = shows; }

std::string normailizeLocale(std::string_view text) {
  std::string out(text);
  // Only the first dash changes: "zh-TW" becomes "zh_tw", but "zh-Hant-TW" becomes "zh_hant-tw".
  if (const size_t dash = out.find('-'); dash != std::string::npos) out[dash] = '_';
  return base::ToLowerAscii(out);
}

std::string supportedLocale(std::string_view text) {
  const std::string normalized = normailizeLocale(text);
  for (std::string_view locale : kSupportedLocales) {
    if (base::EqualFoldAscii(normalized, locale)) return std::string(locale);
  }
  // These regions imply a script: LANG=zh_TW.UTF-8 is detected as "zh-TW", normalized to "zh_tw"
  // and gives zh_Hant.
  if (normalized == "zh_cn" || normalized == "zh_sg") return "zh_Hans";
  if (normalized == "zh_hk" || normalized == "zh_tw") return "zh_Hant";
  return {};
}

std::string defaultLocaleForLang(std::string_view language) {
  const std::string lang = base::ToLowerAscii(language);
  if (lang.size() != 2) return {};
  for (std::string_view locale : kSupportedLocales) {
    // The first supported locale of the language wins, so the order of kSupportedLocales decides
    // between several.
    if (locale.substr(0, 2) == lang) return std::string(locale);
  }
  return {};
}

// The whole locale is tried before the language alone, so zh-HK gets its own script instead of the
// first Chinese entry. With neither match the default is used, so the result is not empty.
std::string MatchLocale(std::string_view locale, std::string_view language) {
  if (std::string matched = supportedLocale(locale); !matched.empty()) return matched;
  if (std::string matched = defaultLocaleForLang(language); !matched.empty()) return matched;
  return std::string(kDefaultLocale);
}

// An exact name matches itself: supportedLocale gives the list's form.
std::string HostLocale(std::string_view host_locale) {
  return MatchLocale(host_locale, detection::LanguageOf(host_locale));
}

std::string ChooseLocale(std::string_view host_locale, const detection::Detector& detector) {
  // A configured locale settles the choice even when unsupported; the environment is then not
  // asked.
  if (!host_locale.empty()) return HostLocale(host_locale);
  return MatchLocale(detector.DetectLocale(), detector.DetectLanguage());
}

std::string CatalogueAssetName(std::string_view locale) {
  return std::string(kResourcesPath) + "/" + std::string(locale) + ".all.json";
}

base::Error loadFromAsset(std::string_view locale) {
  const std::string name = CatalogueAssetName(locale);
  base::Result<std::string> bytes = base::ReadAsset(resources::Files(), name);
  if (!bytes.ok()) return bytes.error();
  return sdk::i18n::TranslationStore().LoadTranslation(name, bytes.value());
}

sdk::i18n::TranslateFunc initWithLocale(std::string_view locale) {
  // The default locale needs no catalogue file, so this path skips reading and parsing one.
  if (locale == kDefaultLocale) return EnglishCatalogue;
  if (base::Error e = loadFromAsset(locale)) platform::Stop(e.Text(), 2);
  // The catalogue must be in the store before its function is requested.
  base::Result<sdk::i18n::TranslateFunc> f = sdk::i18n::TranslationStore().Tfunc(locale);
  if (!f.ok()) platform::Stop(f.error().Text(), 2);
  return f.value();
}

// Returns the function without installing it; InitTranslation passes it to SetT.
sdk::i18n::TranslateFunc Init(std::string_view host_locale, const detection::Detector& detector) {
  return initWithLocale(ChooseLocale(host_locale, detector));
}

void InitTranslation(const platform::Host& host) {
  const std::string host_locale = sdk::skyrel::configuration::core_config::NewCoreConfig(
                                      *host.environment, *host.files, ignoreConfigError)
                                      .Locale();
  SetT(Init(host_locale, detection::SystemLocaleDetector(*host.environment)));
  // Values are altered only for a terminal; output sent to a file or pipe keeps them as they are.
  SetTShowsControls(host.stdout_is_terminal);
}

}  // namespace plugin::i18n
