/*
 * Compresses a whole buffer in one zlib call and throws if that fails.
 */
#include "support/gzip.hpp"

#include <zlib.h>

#include <stdexcept>

namespace testing_support {

std::string Gzip(std::string_view data) {
  z_stream z{};
  // Adding 16 to the window bits selects the gzip wrapper.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // The buffer must hold the whole output, because deflate runs once and anything but Z_STREAM_END
  // throws.
  std::string out(deflateBound(&z, data.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

}  // namespace testing_support
