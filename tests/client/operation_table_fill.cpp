/*
 * Splits a comma-separated text into a list field; an absent value leaves it alone.
 */
#include "base/strings.hpp"
#include "client/operation_table.hpp"

namespace client {

void Fill(std::vector<std::string>& f, const CallOptions& o, std::string_view wire) {
  if (const std::string* v = Find(o, wire)) f = base::Split(*v, ",");
}

}  // namespace client
