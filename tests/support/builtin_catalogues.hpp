#pragma once

// The message catalogues built into the program, read as the tests need
// them: the plugin's by its locale, the framework's of the same language.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// A catalogue's (id, translation) pairs in file order.
using CatalogueEntries = std::vector<std::pair<std::string, std::string>>;

// The pairs of a catalogue's bytes; bytes that are not an array of
// {"id", "translation"} objects fail the test.
CatalogueEntries ParseCatalogue(const std::string& bytes);

// The bytes of the plugin's catalogue of `locale` ("ja_JA"); a missing one
// fails the test and gives nothing.
std::string PluginCatalogue(std::string_view locale);

// The framework's name for the language of a plugin locale: its Japanese
// catalogue is ja_JP where the plugin's is ja_JA.
std::string FrameworkLocale(std::string_view plugin_locale);

// The bytes of the framework's catalogue of the plugin locale's language.
std::string FrameworkCatalogue(std::string_view plugin_locale);

}  // namespace testing_support
