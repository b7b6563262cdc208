/*
 * Keeps the loaded catalogues in memory by language tag and translates ids from them.
 * LoadTranslation takes the tag from the file name and merges the entries under the exclusive
 * lock. Tfunc binds a function to the first tag of a locale that has a catalogue, and that
 * function looks its text up under the shared lock on each call. ParseLanguageTags serves both
 * sides, so that file names and locales are normalised alike and can meet.
 */
#include "sdk/i18n/translation_store.hpp"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "base/strings.hpp"
#include "base/template.hpp"
#include "sdk/i18n/catalogue.hpp"

namespace sdk::i18n {
namespace {

// Languages of the common locale data that have plural rules, in byte order
// for a binary search: a constant table, nothing to build at start-up.
constexpr std::string_view kPluralLanguages[] = {
    "af",  "ak",  "am",  "ar",  "ars", "as",  "asa", "ast", "az",  "be",  "bem", "bez", "bg",
    "bh",  "bm",  "bn",  "bo",  "br",  "brx", "bs",  "ca",  "ce",  "ceb", "cgg", "chr", "ckb",
    "cs",  "cy",  "da",  "de",  "dsb", "dv",  "dz",  "ee",  "el",  "en",  "eo",  "es",  "et",
    "eu",  "fa",  "ff",  "fi",  "fil", "fo",  "fr",  "fur", "fy",  "ga",  "gd",  "gl",  "gsw",
    "gu",  "guw", "gv",  "ha",  "haw", "he",  "hi",  "hr",  "hsb", "hu",  "hy",  "ia",  "id",
    "ig",  "ii",  "in",  "io",  "is",  "it",  "iu",  "iw",  "ja",  "jbo", "jgo", "ji",  "jmc",
    "jv",  "jw",  "ka",  "kab", "kaj", "kcg", "kde", "kea", "kk",  "kkj", "kl",  "km",  "kn",
    "ko",  "ks",  "ksb", "ksh", "ku",  "kw",  "ky",  "lag", "lb",  "lg",  "lkt", "ln",  "lo",
    "lt",  "lv",  "mas", "mg",  "mgo", "mk",  "ml",  "mn",  "mo",  "mr",  "ms",  "mt",  "my",
    "nah", "naq", "nb",  "nd",  "ne",  "nl",  "nn",  "nnh", "no",  "nqo", "nr",  "nso", "ny",
    "nyn", "om",  "or",  "os",  "osa", "pa",  "pap", "pcm", "pl",  "prg", "ps",  "pt",  "rm",
    "ro",  "rof", "ru",  "rwk", "sah", "saq", "sat", "sc",  "scn", "sd",  "sdh", "se",  "seh",
    "ses", "sg",  "sh",  "shi", "si",  "sk",  "sl",  "sma", "smi", "smj", "smn", "sms", "sn",
    "so",  "sq",  "sr",  "ss",  "ssy", "st",  "su",  "sv",  "sw",  "syr", "ta",  "te",  "teo",
    "th",  "ti",  "tig", "tk",  "tl",  "tn",  "to",  "tr",  "ts",  "tzm", "ug",  "uk",  "ur",
    "uz",  "ve",  "vi",  "vo",  "vun", "wa",  "wae", "wo",  "xh",  "xog", "yi",  "yo",  "yue",
    "zh",  "zu",
};
// The binary search needs sorted input and would miss languages without notice; this way an entry
// put in the wrong place fails the build.
static_assert(std::is_sorted(std::begin(kPluralLanguages), std::end(kPluralLanguages)));

bool IsPluralLanguage(std::string_view tag) {
  return std::binary_search(std::begin(kPluralLanguages), std::end(kPluralLanguages), tag);
}

std::string NormalizeTag(std::string_view piece) {
  std::string tag = base::ToLowerAscii(piece);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

// The piece, or the piece cut at one of its separators, names a language.
bool KnownLanguage(const std::string& tag) {
  if (IsPluralLanguage(tag)) return true;
  for (size_t cut = tag.find('-'); cut != std::string::npos; cut = tag.find('-', cut + 1)) {
    // Only heads of the tag are tried: "zh-hans-cn" as "zh", then as "zh-hans". "xx-en" is no
    // match, although "en" is in the table.
    if (IsPluralLanguage(std::string_view(tag).substr(0, cut))) return true;
  }
  return false;
}

void AddIfKnown(std::string_view piece, std::vector<std::string>& tags) {
  std::string tag = NormalizeTag(piece);
  // The whole tag is stored, not the head that matched: "en_US" gives "en-us".
  if (!tag.empty() && KnownLanguage(tag)) tags.push_back(std::move(tag));
}

}  // namespace

std::vector<std::string> ParseLanguageTags(std::string_view text) {
  std::vector<std::string> tags;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unknown pieces drop out: "fr_CA.UTF-8" gives only "fr-ca", and "de;q=0.5, fr" gives "de" and
    // "fr". Weights play no part; the order of the text is kept.
    if (text[i] == ',' || text[i] == ';' || text[i] == '.') {
      AddIfKnown(base::TrimSpace(text.substr(start, i - start)), tags);
      start = i + 1;
    }
  }
  // `start` is still 0 only when no separator was met; the text is then taken without trimming.
  AddIfKnown(start == 0 ? text : base::TrimSpace(text.substr(start)), tags);
  return tags;
}

base::Error Bundle::LoadTranslation(std::string_view file_name, std::string_view bytes) {
  {
    // Counted before any check, so failed loads count too. The lock ends with this block, which
    // leaves translations free to run while the catalogue is read and parsed.
    std::unique_lock lock(mutex_);
    ++loads_;
  }
  std::string_view base_name = file_name.substr(file_name.find_last_of('/') + 1);
  // Cut at the first dot: "i18n/resources/en_US.all.json" leaves "en_US", which becomes the tag
  // "en-us".
  base_name = base_name.substr(0, base_name.find('.'));
  const std::vector<std::string> tags = ParseLanguageTags(base_name);
  if (tags.empty()) {
    return base::Error::New("no language tag in the file name \"" + std::string(file_name) + "\"");
  }
  if (tags.size() > 1) {
    return base::Error::New("more than one language tag in the file name \"" +
                            std::string(file_name) + "\"");
  }

  base::Result<CatalogueEntries> parsed = ReadCatalogue(bytes);
  if (!parsed.ok()) return parsed.error();
  CatalogueEntries& entries = parsed.value();

  // Returns before operator[] below could create the tag. Otherwise HasTag would report a
  // catalogue that has no texts, and Tfunc would choose it.
  if (entries.empty()) return {};
  std::unique_lock lock(mutex_);
  Entries& catalogue = catalogues_[tags.front()];
  for (auto& [id, translation] : entries) {
    // A new id is stored even with an empty translation, but a text already present gives way only
    // to a non-empty one. Loading a partly translated catalogue on top therefore loses nothing.
    auto it = catalogue.find(id);
    if (it == catalogue.end()) {
      catalogue.emplace(std::move(id), std::move(translation));
    } else if (!translation.empty()) {
      it->second = std::move(translation);
    }
  }
  return {};
}

base::Result<TranslateFunc> Bundle::Tfunc(std::string_view locale) const {
  for (const std::string& tag : ParseLanguageTags(locale)) {
    if (!HasTag(tag)) continue;
    // The function keeps a pointer to this bundle and its own copy of the tag, so the bundle must
    // outlive it. No text is captured: entries loaded later under the same tag show up in
    // functions already handed out.
    return TranslateFunc([this, tag](std::string_view id, const base::TemplateValues& values) {
      return Translate(tag, id, values);
    });
  }
  return base::Error::New("no translations loaded for the locale \"" + std::string(locale) + "\"");
}

std::string Bundle::Translate(std::string_view tag, std::string_view id,
                              const base::TemplateValues& values) const {
  std::string translation;
  {
    std::shared_lock lock(mutex_);
    auto catalogue = catalogues_.find(tag);
    if (catalogue == catalogues_.end()) return std::string(id);
    auto entry = catalogue->second.find(id);
    if (entry == catalogue->second.end()) return std::string(id);
    // Copied, because a load may replace the text once the lock is released. The template is
    // filled outside the lock.
    translation = entry->second;
  }
  std::string out = base::FillTemplate(translation, values);
  // This also covers entries stored with an empty translation: the reader sees the id rather than
  // nothing.
  return out.empty() ? std::string(id) : out;
}

bool Bundle::HasTag(std::string_view tag) const {
  std::shared_lock lock(mutex_);
  return catalogues_.find(tag) != catalogues_.end();
}

size_t Bundle::loads() const {
  std::shared_lock lock(mutex_);
  return loads_;
}

Bundle& TranslationStore() {
  // Built on first use, which C++ guarantees to happen once even when several threads arrive
  // together.
  static Bundle store;
  return store;
}

}  // namespace sdk::i18n
