#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "base/embedded.hpp"
#include "sdk/i18n/translate.hpp"

namespace sdk::i18n {

// "_" becomes "-", then the whole is lower-cased: "zh_Hans" gives "zh-hans".
std::string normalizeLocale(std::string_view text);

// Locale key (the catalogue's file name without ".all.json", normalised) to
// asset path, built anew on each call.
std::map<std::string, std::string> supportedLocales();

// Loads the built-in catalogue at `path` into TranslationStore. A catalogue
// that cannot be read ("Could not load asset '%s': %s") or that the store
// rejects ("Could not load translations '%s': %s") stops the program with
// exit status 2.
void loadAsset(std::string_view path);
// The same from another table of catalogues.
void loadAsset(base::EmbeddedFiles files, std::string_view path);

// The translation function for the first of `locales` (in order of
// preference) that meets a framework catalogue; English when none does.
// "en_US" gives English without a load; any other locale loads the chosen
// catalogue. Never fails.
TranslateFunc Tfunc(std::initializer_list<std::string_view> locales);

// Start-up: loads the English catalogue and installs its function as
// SDKTranslate.
void Init();

}  // namespace sdk::i18n
