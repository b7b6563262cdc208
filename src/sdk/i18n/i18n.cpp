/*
 * Picks the built-in catalogue that fits a locale, loads it into TranslationStore and hands out
 * the function that translates from it. Tfunc splits each locale into tags and compares their
 * leading runs with the keys of supportedLocales; the first match is loaded and used. English is
 * fetched before any locale is tried, so there is a fallback at every exit. Init does the English
 * load at start-up and installs the result for SDKTranslate.
 */
#include "sdk/i18n/i18n.hpp"

#include <algorithm>
#include <vector>

#include "base/format.hpp"
#include "base/strings.hpp"
#include "platform/process.hpp"
#include "sdk/i18n/translation_store.hpp"
#include "sdk/resources/i18n_resources.hpp"

namespace sdk::i18n {
namespace {

constexpr std::string_view kDefaultLocale = "en_US";
constexpr std::string_view kDefaultAsset = "i18n/resources/en_US.all.json";
constexpr std::string_view kSuffix = ".all.json";

TranslateFunc DefaultFunc() {
  // Asking the store first keeps later calls from loading English again.
  base::Result<TranslateFunc> f = TranslationStore().Tfunc(kDefaultLocale);
  if (f.ok()) return f.value();
  // Start-up loads English first; a caller that came earlier loads it here.
  loadAsset(kDefaultAsset);
  return TranslationStore().Tfunc(kDefaultLocale).value();
}

// Chinese regions stand for their script.
std::string ScriptOfChineseRegion(std::string tag) {
  // Only whole tags are mapped: "zh-tw" becomes "zh-hant", while "zh-hant-tw" passes through
  // because "zh-hant" is among its leading runs.
  if (tag == "zh-cn" || tag == "zh-sg") return "zh-hans";
  if (tag == "zh-hk" || tag == "zh-tw") return "zh-hant";
  return tag;
}

// The leading runs of the tag's "-"-separated parts in ascending byte order:
// zh-hans-cn gives zh, zh-hans, zh-hans-cn.
std::vector<std::string_view> LeadingRuns(std::string_view tag) {
  // The runs are views into the caller's tag, which must outlive them.
  std::vector<std::string_view> runs;
  for (size_t dash = tag.find('-');; dash = tag.find('-', dash + 1)) {
    // After the last dash `dash` is npos, so substr takes the whole tag and the loop ends.
    runs.push_back(tag.substr(0, dash));
    if (dash == std::string_view::npos) break;
  }
  std::sort(runs.begin(), runs.end());
  return runs;
}

}  // namespace

std::string normalizeLocale(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '_', '-');
  return base::ToLowerAscii(out);
}

std::map<std::string, std::string> supportedLocales() {
  std::map<std::string, std::string> locales;
  for (const std::string& path : resources::AssetNames()) {
    // For a path without "/" npos + 1 is 0, and the whole path is the name.
    std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
    if (name.ends_with(kSuffix)) name.remove_suffix(kSuffix.size());
    locales[normalizeLocale(name)] = path;
  }
  return locales;
}

void loadAsset(std::string_view path) { loadAsset(resources::Files(), path); }

void loadAsset(base::EmbeddedFiles files, std::string_view path) {
  base::Result<std::string> bytes = base::ReadAsset(files, path);
  if (!bytes.ok()) {
    platform::Stop(base::Format("Could not load asset '%s': %s", {path, bytes.error().Text()}));
  }
  if (base::Error e = TranslationStore().LoadTranslation(path, bytes.value())) {
    platform::Stop(base::Format("Could not load translations '%s': %s", {path, e.Text()}));
  }
}

TranslateFunc Tfunc(std::initializer_list<std::string_view> locales) {
  TranslateFunc fallback = DefaultFunc();
  const std::map<std::string, std::string> supported = supportedLocales();
  for (std::string_view locale : locales) {
    if (locale.empty()) continue;
    // Only this exact spelling takes the short way; "en-us" goes through the matching below.
    if (locale == kDefaultLocale) return fallback;
    for (std::string tag : ParseLanguageTags(locale)) {
      tag = ScriptOfChineseRegion(std::move(tag));
      const std::vector<std::string_view> candidates = LeadingRuns(tag);
      // Backwards means longest first: "zh-hans-cn" is tried before "zh-hans", and "zh" comes
      // last.
      for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate) {
        auto key = std::find_if(supported.begin(), supported.end(), [&](const auto& entry) {
          // The key may be longer than the candidate, so "pt" can meet "pt-br". Among several such
          // keys the first in byte order wins, as the map is sorted.
          return entry.first.starts_with(*candidate);
        });
        if (key == supported.end()) continue;
        // Loads on each call, also when the catalogue is already in the store, which then merges
        // the same texts again.
        loadAsset(key->second);
        base::Result<TranslateFunc> f = TranslationStore().Tfunc(key->first);
        // A catalogue without entries adds no tag to the store, and English is used instead.
        return f.ok() ? f.value() : fallback;
      }
    }
  }
  return fallback;
}

void Init() {
  loadAsset(kDefaultAsset);
  // Needs the load above: the store then has the English tag, and Tfunc returns its function
  // without loading again.
  SetSDKTranslate(Tfunc({kDefaultLocale}));
}

}  // namespace sdk::i18n
