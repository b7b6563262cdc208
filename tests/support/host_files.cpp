#include "support/host_files.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

void Write(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

void WriteHostConfig(const ProgramHome& home, const std::string& json) {
  Write(home.config_dir() + "/config.json", json);
}

void WritePluginStore(const ProgramHome& home, const std::string& json) {
  Write(home.config_dir() + "/plugins/wexor-iaas/config.json", json);
}

std::string LoggedInHostConfig(const std::string& region, const std::string& extra_members) {
  return R"({"APIEndpoint": "https://cloud.velto.example", "SDKVersion": "0.2.0",)"
         R"( "CloudType": "public", "Region": ")" +
         region +
         R"(", "IAMToken": "Bearer token-1", "Account": {"GUID": "acc1", "Name": "Acme"})" +
         extra_members + "}";
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace testing_support
