/*
 * Reports a broken property on standard error before aborting, and cuts fuzz input either into
 * copied pieces or by narrowing a view.
 */
#include "checks.hpp"

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

void Show(const char* label, std::string_view text) {
  std::fprintf(stderr, "%s (%zu bytes): ", label, text.size());
  // Written by length, since the text may hold NUL bytes and a view need not end in one.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

void Require(bool holds, std::string_view property, std::string_view first,
             std::string_view second) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(property.size()),
               property.data());
  if (!first.empty()) Show("first", first);
  if (!second.empty()) Show("second", second);
  std::abort();
}

std::vector<std::string> Split(std::string_view input, char separator) {
  std::vector<std::string> pieces;
  for (;;) {
    const size_t at = input.find(separator);
    // At npos this takes the rest, so "a,,b" cut at ',' gives "a", "" and "b", and empty input
    // gives one empty piece.
    pieces.emplace_back(input.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    input.remove_prefix(at + 1);
  }
}

std::string_view TakeUntil(std::string_view& input, std::string_view separator) {
  const size_t at = input.find(separator);
  const std::string_view taken = input.substr(0, at);
  // The npos case is apart because npos + 1 wraps to 0, which would leave the input uncut.
  input.remove_prefix(at == std::string_view::npos ? input.size() : at + separator.size());
  return taken;
}

}  // namespace fuzz
