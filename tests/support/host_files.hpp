#pragma once

// The host tool's files in a program home, as the host leaves them after a
// login and a target.

#include <string>

#include "support/program.hpp"

namespace testing_support {

// Writes the host's "config.json" in the home's configuration folder.
void WriteHostConfig(const ProgramHome& home, const std::string& json);
// Writes the plugin's store, "plugins/wexor-iaas/config.json" there.
void WritePluginStore(const ProgramHome& home, const std::string& json);

// A host file of a user logged in to the public production cloud with the
// region targeted; `extra_members` (JSON members with a leading comma)
// follow and may repeat a key to change it.
std::string LoggedInHostConfig(const std::string& region = "us-south",
                               const std::string& extra_members = "");

// A store that targets a service instance.
inline constexpr const char* kTargetedStore =
    R"({"ServiceCRN": "crn:v1:bluemix:public:wexor-iaas:us-south:a/acc1:inst-1::"})";

std::string ReadTextFile(const std::string& path);

}  // namespace testing_support
