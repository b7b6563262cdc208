#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace base {

// Decompresses gzip data (RFC 1952); members that follow one another are
// joined. `size_hint` is the expected size of the result, 0 when unknown.
// Errors: "EOF" for no data, "unexpected EOF", "gzip: invalid header",
// "gzip: invalid checksum", "flate: corrupt input". Memory that runs out,
// zlib's own included, throws std::bad_alloc (both functions).
Result<std::string> Gunzip(std::string_view data, size_t size_hint = 0);

// `data` as one gzip member with the best compression. The header carries no
// file name and no time, so the output depends on the content alone.
Result<std::string> Gzip(std::string_view data);

}  // namespace base
