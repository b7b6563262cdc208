#pragma once

// What the tests that walk the operation table share: finding an operation,
// the status names, and the placeholders of a path pattern.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/operation_table.hpp"

namespace client::testing {

inline const OperationInfo* FindOperation(std::string_view name) {
  for (const OperationInfo& op : OperationTable()) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

// The record name's suffix for a status.
inline std::string StatusName(int code) {
  static const std::map<int, std::string> names = {{200, "OK"},
                                                   {201, "Created"},
                                                   {202, "Accepted"},
                                                   {400, "BadRequest"},
                                                   {401, "Unauthorized"},
                                                   {403, "Forbidden"},
                                                   {404, "NotFound"},
                                                   {409, "Conflict"},
                                                   {410, "Gone"},
                                                   {422, "UnprocessableEntity"},
                                                   {429, "TooManyRequests"},
                                                   {500, "InternalServerError"}};
  return names.at(code);
}

// The record's name as its error text gives it: "wcloudTasksGetNotFound".
inline std::string TextName(std::string_view operation, int code) {
  std::string name = std::string(operation) + StatusName(code);
  name[0] = static_cast<char>(name[0] - 'A' + 'a');
  return name;
}

// The parameter names in a path pattern, in their order.
inline std::vector<std::string> Placeholders(const std::string& pattern) {
  std::vector<std::string> names;
  for (size_t open = pattern.find('{'); open != std::string::npos;
       open = pattern.find('{', open + 1)) {
    names.push_back(pattern.substr(open + 1, pattern.find('}', open) - open - 1));
  }
  return names;
}

// The operations that the table holds in the groups of `names`' operations,
// and those groups.
struct TableGroups {
  std::set<std::string> groups;
  std::set<std::string> operations;
};
inline TableGroups InGroupsOf(const std::set<std::string>& names) {
  TableGroups out;
  for (const std::string& name : names) {
    if (const OperationInfo* op = FindOperation(name)) out.groups.insert(std::string(op->group));
  }
  for (const OperationInfo& op : OperationTable()) {
    if (out.groups.count(std::string(op.group))) out.operations.insert(std::string(op.name));
  }
  return out;
}

}  // namespace client::testing
