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

// The form the program's catalogues are built in, so that loading one parses
// no JSON: a zero byte, which no JSON text begins with, then each id and
// translation as its length (7 bits a byte, the lowest first, the high bit
// set on all but the last) and its bytes.
std::string PackCatalogue(const CatalogueEntries& entries);
bool IsPackedCatalogue(std::string_view bytes);

// The entries of either form: packed, or a catalogue file. Packed bytes that
// end inside an entry fail as "not a catalogue of {"id", "translation"}
// texts: entry N".
base::Result<CatalogueEntries> ReadCatalogue(std::string_view bytes);

// The catalogue file of the entries, written as the catalogue sources are:
// two-blank indentation, "<", ">" and "&" as they are, no line end after the
// closing bracket.
std::string CatalogueFile(const CatalogueEntries& entries);

}  // namespace sdk::i18n
