#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Lexical clean-up of a path: repeated separators, "." elements and
// resolvable ".." elements removed; "" becomes ".".
std::string CleanPath(std::string_view path);
// Joins the non-empty elements with "/" and cleans the result; all empty
// gives "".
std::string JoinPath(std::initializer_list<std::string_view> elements);
std::string DirName(std::string_view path);
std::string BaseName(std::string_view path);

class Environment;

// The operating system's idea of the user's home: HOME in `environment`,
// else the password database; empty when neither knows.
std::string OsHomeDir(const Environment& environment);

}  // namespace platform
