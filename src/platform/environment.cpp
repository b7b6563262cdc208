/*
 * Wraps getenv and setenv, copying each view into a string because both need a terminating null.
 */
#include "platform/environment.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/process.hpp"

namespace platform {

std::string RealEnvironment::Get(std::string_view name) const {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? std::string(v) : std::string();
}

base::Error RealEnvironment::Set(std::string_view name, std::string_view value) {
  // The final 1 overwrites an existing value; with 0 setenv would keep it and still report
  // success.
  if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
    ThrowIfOutOfMemory(errno);
    return base::Error::New("setenv: " + std::string(std::strerror(errno)));
  }
  return {};
}

}  // namespace platform
