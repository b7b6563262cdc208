#include "base/gzip.hpp"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

namespace base {
namespace {

// zlib's memory is taken as the rest of the program's, from operator new,
// so that one that runs short (or a test's that fails) is seen alike. zlib
// answers a null with Z_MEM_ERROR, which is thrown as std::bad_alloc.
voidpf Allocate(voidpf, uInt items, uInt size) {
  try {
    return ::operator new (size_t{items} * size);
  } catch (const std::bad_alloc&) {
    return Z_NULL;
  }
}

void Free(voidpf, voidpf address) { ::operator delete(address); }

z_stream NewStream() {
  z_stream z{};
  z.zalloc = &Allocate;
  z.zfree = &Free;
  return z;
}

// A step's answer, memory that ran out thrown.
int Checked(int rc) {
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
  return rc;
}

class Inflater {
 public:
  Inflater() { ok_ = Checked(inflateInit2(&z_, 16 + MAX_WBITS)) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool ok() const { return ok_; }
  z_stream& z() { return z_; }

 private:
  z_stream z_ = NewStream();
  bool ok_ = false;
};

Error Cause(const z_stream& z) {
  const char* msg = z.msg ? z.msg : "";
  if (std::strstr(msg, "header")) return Error::New("gzip: invalid header");
  if (std::strstr(msg, "check")) return Error::New("gzip: invalid checksum");
  return Error::New("flate: corrupt input");
}

}  // namespace

Result<std::string> Gunzip(std::string_view data, size_t size_hint) {
  if (data.empty()) return Error::New("EOF");
  Inflater inflater;
  if (!inflater.ok()) return Error::New("gzip: cannot start decompression");
  z_stream& z = inflater.z();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());

  std::string out;
  out.reserve(size_hint);
  char chunk[16384];
  while (true) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    const int rc = Checked(inflate(&z, Z_NO_FLUSH));
    out.append(chunk, sizeof chunk - z.avail_out);
    if (rc == Z_STREAM_END) {
      if (z.avail_in == 0) return out;
      // Another member follows.
      if (inflateReset(&z) != Z_OK) return Cause(z);
      continue;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0) return Error::New("unexpected EOF");
    if (rc != Z_OK) return Cause(z);
  }
}

Result<std::string> Gzip(std::string_view data) {
  z_stream z = NewStream();
  if (Checked(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9,
                           Z_DEFAULT_STRATEGY)) != Z_OK) {
    return Error::New("gzip: cannot start compression");
  }
  // Ended however this ends, std::bad_alloc included.
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, &deflateEnd);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  if (rc != Z_STREAM_END) return Error::New("gzip: compression failed");
  return out;
}

}  // namespace base
