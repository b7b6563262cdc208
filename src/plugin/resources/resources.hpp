#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/embedded.hpp"
#include "base/error.hpp"

namespace plugin::resources {

// The plugin's message catalogues built into the program, compressed, one per
// locale, named "plugin/i18n/resources/<locale>.all.json".
base::EmbeddedFiles Files();

// The catalogue's JSON file, decompressed on each call; the others stay
// compressed. The table holds the catalogues in the packed form that loads
// without JSON parsing (sdk/i18n/catalogue.hpp), so Files() is what loading
// reads. Backslashes in `name` count as slashes. Errors: "Asset %s not
// found", "Asset %s can't read by error: %v".
base::Result<std::string> Asset(std::string_view name);

// The ten asset names.
std::vector<std::string> AssetNames();

// The ids of the en_US catalogue that hold placeholders, in byte order. Its
// every translation equals its id (the build checks it), so translating
// into English needs no load.
std::span<const std::string_view> EnglishTemplates();

}  // namespace plugin::resources
