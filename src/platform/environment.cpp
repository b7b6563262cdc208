#include "platform/environment.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

class RealEnvironment : public Environment {
 public:
  std::string Get(std::string_view name) const override {
    const char* v = std::getenv(std::string(name).c_str());
    return v ? std::string(v) : std::string();
  }
  base::Error Set(std::string_view name, std::string_view value) override {
    if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
      return base::Error::New("setenv: " + std::string(std::strerror(errno)));
    }
    return {};
  }
};

Environment* installed_environment = nullptr;

}  // namespace

Environment& ProcessEnvironment() {
  static RealEnvironment real;
  return installed_environment ? *installed_environment : real;
}

void SetProcessEnvironment(Environment* env) { installed_environment = env; }

}  // namespace platform
