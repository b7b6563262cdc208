#pragma once

#include <cstddef>
#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "sdk/i18n/translate.hpp"

namespace sdk::i18n {

// The language tags in a locale text such as "de_DE.UTF-8" or "fr_FR,de_DE":
// the text is split at ",", ";" and "." (pieces trimmed of white space; a
// text without them is taken whole), and a piece counts when it, or the piece
// cut at one of its "-" or "_", names a language with plural rules. Tags are
// lower-case with "-" in place of "_": "de_DE.UTF-8" gives {"de-de"}, "C"
// gives none.
std::vector<std::string> ParseLanguageTags(std::string_view text);

// Message catalogues by language tag: the framework's and the plugin's are
// loaded into the one process-wide store, so a function made for a tag finds
// the ids of both. Loads are exclusive; lookups share a lock.
class Bundle {
 public:
  // Files the catalogue's entries (a JSON array of {"id", "translation"}
  // objects, or their packed form of sdk/i18n/catalogue.hpp) under the tag
  // of the file name: its last path element before
  // the first ".", so "plugin/i18n/resources/de_DE.all.json" gives de-de. A
  // later entry for an id replaces the earlier one unless its translation is
  // empty. Fails when the bytes are not a catalogue or the name gives no tag
  // or more than one.
  base::Error LoadTranslation(std::string_view file_name, std::string_view bytes);

  // A function bound to the first tag of `locale` (ParseLanguageTags) that
  // holds entries; it looks ids up at each call, so entries loaded later
  // under that tag are found too. Fails when no tag of `locale` holds any.
  // The function refers to this store, which must outlive it.
  base::Result<TranslateFunc> Tfunc(std::string_view locale) const;

  // The translation of `id` under `tag`: the id itself when the tag has no
  // entry for it; else the translation with its "{{.Name}}" placeholders
  // filled from `values`; the id again when that is empty.
  std::string Translate(std::string_view tag, std::string_view id,
                        const base::TemplateValues& values) const;

  // Whether entries are filed under `tag`.
  bool HasTag(std::string_view tag) const;
  // How many catalogues have been loaded, successfully or not.
  size_t loads() const;

 private:
  using Entries = std::map<std::string, std::string, std::less<>>;
  mutable std::shared_mutex mutex_;
  std::map<std::string, Entries, std::less<>> catalogues_;
  size_t loads_ = 0;
};

// The process-wide store.
Bundle& TranslationStore();

}  // namespace sdk::i18n
