#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace sdk::i18n {

// A catalogue's entries in file order: id (the English text), translation.
using CatalogueEntries = std::vector<std::pair<std::string, std::string>>;

// The entries of a catalogue file: a JSON array of {"id", "translation"}
// objects whose two members are texts. Fails with the reader's error, or
// "not a catalogue of {"id", "translation"} texts: ..." naming the document
// or the first entry that is none.
base::Result<CatalogueEntries> ParseCatalogue(std::string_view bytes);

}  // namespace sdk::i18n
