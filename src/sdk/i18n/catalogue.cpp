#include "sdk/i18n/catalogue.hpp"

#include "base/json_reader.hpp"

namespace sdk::i18n {
namespace {

base::Error NotACatalogue(std::string_view why) {
  return base::Error::New("not a catalogue of {\"id\", \"translation\"} texts: " +
                          std::string(why));
}

}  // namespace

base::Result<CatalogueEntries> ParseCatalogue(std::string_view bytes) {
  base::Result<base::json::Value> doc = base::json::Read(bytes);
  if (!doc.ok()) return doc.error;
  if (!doc.value.is_array()) return NotACatalogue("the document is not an array");
  CatalogueEntries entries;
  entries.reserve(doc.value.items().size());
  for (const base::json::Value& item : doc.value.items()) {
    const base::json::Value* id = item.is_object() ? item.Find("id") : nullptr;
    const base::json::Value* translation = item.is_object() ? item.Find("translation") : nullptr;
    if (!id || !id->is_string() || !translation || !translation->is_string()) {
      return NotACatalogue("entry " + std::to_string(entries.size() + 1));
    }
    entries.emplace_back(id->text(), translation->text());
  }
  return entries;
}

}  // namespace sdk::i18n
