// The catalogue reader: a message catalogue loaded into a store of its own
// and every one of its ids translated, placeholders filled. A catalogue
// that loads translates each id to its last translation that is not empty
// (the id itself when there is none), unchanged when it holds no "{{"; an
// id it lacks comes back as it is.
//
// Input: a first line, the catalogue's file name ("de_DE.all.json"), then
// the catalogue (packed when its first byte is NUL).

#include <cstdint>
#include <map>
#include <string>

#include "checks.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/i18n/translation_store.hpp"

namespace {

const base::TemplateValues& Values() {
  static const base::TemplateValues values = {
      {"Name", "db-1"}, {"Count", 3}, {"Size", 1.5}, {"Enabled", true}, {"Error", ""}};
  return values;
}

// The translations a loaded catalogue holds, by id; in either form, the
// JSON text or the packed form that the build embeds.
std::map<std::string, std::string> Expected(std::string_view catalogue) {
  std::map<std::string, std::string> expected;
  const base::Result<sdk::i18n::CatalogueEntries> entries = sdk::i18n::ReadCatalogue(catalogue);
  for (const auto& [id, translation] : entries.value()) {
    auto [it, added] = expected.emplace(id, translation);
    if (!added && !translation.empty()) it->second = translation;
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view catalogue = fuzz::AsText(data, size);
  const std::string_view file_name = fuzz::TakeUntil(catalogue, "\n");

  sdk::i18n::Bundle bundle;
  if (bundle.LoadTranslation(file_name, catalogue)) return 0;
  const std::map<std::string, std::string> expected = Expected(catalogue);
  const std::string_view base_name = file_name.substr(file_name.find_last_of('/') + 1);
  const base::Result<sdk::i18n::TranslateFunc> translate =
      bundle.Tfunc(base_name.substr(0, base_name.find('.')));
  fuzz::Require(translate.ok() == !expected.empty(),
                "a catalogue with entries gives a translation function", file_name);
  if (!translate.ok()) return 0;

  for (const auto& [id, translation] : expected) {
    const std::string out = translate.value()(id, Values());
    if (translation.empty()) {
      fuzz::Require(out == id, "an id without a translation comes back as it is", id, out);
    } else if (translation.find("{{") == std::string::npos) {
      fuzz::Require(out == translation, "a translation without placeholders is unchanged",
                    translation, out);
    }
  }
  const std::string absent = "an id that no catalogue holds {{.Name}}";
  if (expected.count(absent) == 0) {
    fuzz::Require(translate.value()(absent, Values()) == absent,
                  "an id the catalogue lacks comes back as it is");
  }
  return 0;
}
