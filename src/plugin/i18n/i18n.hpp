#pragma once

// The plugin's translation function T and the choice of its locale.
//
// Every text that T translates is written in the code as a literal inside
// T("...") or, where the text is kept for a later translation (tables),
// inside MessageId("..."). A test collects the ids from these two forms and
// checks that every catalogue holds them.

#include <array>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/template.hpp"
#include "platform/host.hpp"
#include "plugin/i18n/detection/detection.hpp"
#include "sdk/i18n/translate.hpp"

namespace plugin::i18n {

// The text of the message id in the locale chosen at start-up, its
// "{{.Name}}" placeholders filled from `values`. An id that the catalogue
// lacks comes back unchanged, placeholders unfilled. Until the start-up
// sequence sets it, T fills the English id. The values name what the service
// and the user sent: for a standard output that is a terminal, T shows their
// control characters (ShowControlsIn).
std::string T(std::string_view id, const base::TemplateValues& values = {});
// Sets T; an empty function restores the English one.
void SetT(sdk::i18n::TranslateFunc f);
// Whether T shows the control characters of its values; off until the
// start-up sequence sets it.
void SetTShowsControls(bool shows);

// Marks a message id that is translated later; the id itself.
constexpr std::string_view MessageId(std::string_view id) { return id; }

// The locales of the plugin's catalogues, in the order that decides the
// fallback by language.
inline constexpr std::array<std::string_view, 10> kSupportedLocales = {
    "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};
inline constexpr std::string_view kDefaultLocale = "en_US";

// The first "-" becomes "_", then the whole is lower-cased: "zh-Hans-TW"
// gives "zh_hans-tw".
std::string normailizeLocale(std::string_view text);
// The supported locale the text names, ignoring case; zh_CN and zh_SG name
// zh_Hans, zh_HK and zh_TW zh_Hant; otherwise empty.
std::string supportedLocale(std::string_view text);
// The first supported locale of a two-letter language; otherwise empty.
std::string defaultLocaleForLang(std::string_view language);

// The supported locale that a locale name and its language give: the one
// the name matches (supportedLocale), else the first of the language
// (defaultLocaleForLang), else en_US.
std::string MatchLocale(std::string_view locale, std::string_view language);
// The locale that a host setting gives: a setting that names a catalogue
// exactly is used as it is; any other is matched as the system's locale is,
// with the language it starts with ("ja_JP" gives ja_JA, "de-DE" de_DE).
std::string HostLocale(std::string_view host_locale);
// The locale to use: the host's setting (HostLocale) when it has one, else
// the system's locale and language matched (MatchLocale).
std::string ChooseLocale(std::string_view host_locale, const detection::Detector& detector);

// The catalogue folder, and the asset name of a locale's catalogue
// ("plugin/i18n/resources/de_DE.all.json").
inline constexpr std::string_view kResourcesPath = "plugin/i18n/resources";
std::string CatalogueAssetName(std::string_view locale);

// Reads the locale's catalogue from the built-in assets and adds it to the
// translation store that the framework's catalogues share.
base::Error loadFromAsset(std::string_view locale);
// Loads the locale's catalogue and gives the store's translation function
// for the same locale. A catalogue that is missing or unreadable stops the
// process with the error's text on standard error and exit status 2. en_US
// gives the same translations without a load, as its every translation
// equals its id.
sdk::i18n::TranslateFunc initWithLocale(std::string_view locale);
// The locale choice followed by its loading.
sdk::i18n::TranslateFunc Init(std::string_view host_locale, const detection::Detector& detector);

// Start-up, before anything else of the plugin translates: the locale from a
// host configuration reader of its own over the host's environment and
// files, whose load and save failures are ignored (the locale then reads as
// empty), or from the host's environment; T is set to the function of its
// catalogue, showing controls when the host's standard output is a
// terminal.
void InitTranslation(const platform::Host& host);

}  // namespace plugin::i18n
