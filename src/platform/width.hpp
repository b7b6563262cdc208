#pragma once

#include <string_view>

namespace platform {

class Environment;

// Terminal columns of one character: 0 for controls, combining marks and
// unassigned code points, 2 for East Asian wide and full-width characters
// and emoji, 2 for ambiguous-width and private-use characters when
// `east_asian` is set, else 1.
int RuneWidth(char32_t code, bool east_asian);
// Terminal columns of a UTF-8 text; a byte that is not valid UTF-8 counts as
// U+FFFD, one column.
int DisplayWidth(std::string_view text, bool east_asian);

// Whether a locale text ("ja_JP.SJIS", "zh_TW.Big5@mod") names one of the
// East Asian legacy character sets under which terminals draw ambiguous-width
// characters two columns wide: Shift_JIS, GBK or GB2312, EUC-KR (UHC), Big5,
// EUC-JP.
bool IsEastAsianLegacyLocale(std::string_view locale);
// Whether the console's character set is such a set: the first non-empty of
// LC_ALL, LC_CTYPE and LANG in `environment`, read when called.
bool EastAsianConsole(const Environment& environment);

}  // namespace platform
