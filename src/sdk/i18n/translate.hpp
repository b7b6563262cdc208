#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/template.hpp"

namespace sdk::i18n {

// A translation function: message id (the English text) and the values of
// its "{{.Name}}" placeholders give the text in one locale.
using TranslateFunc =
    std::function<std::string(std::string_view id, const base::TemplateValues& values)>;

// The framework's process-wide translation function. Until the start-up
// sequence installs the catalogue's, it fills the id itself, as the English
// catalogue (whose translations equal their ids) does.
std::string SDKTranslate(std::string_view id, const base::TemplateValues& values = {});
void SetSDKTranslate(TranslateFunc f);

}  // namespace sdk::i18n
