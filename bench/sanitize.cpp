// What the trace sanitiser costs per byte, and whether that holds as a text
// grows. Each shape of text is sanitised at 1, 4, 16 and 64 MiB; its rate at
// 64 MiB must be at least half its rate at 1 MiB, since a cost that grows
// faster than the text shows as a falling rate. bench/sanitize builds and
// runs it; the exit status is 1 when a shape misses that target.
//
//   wexor-bench-sanitize [ROUNDS]   (3 unless given; each figure the fastest)

#include "sdk/skyrel/trace/sanitize.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A text of about `bytes` bytes: `head`, then `item` repeated, then `tail`.
std::string Repeated(size_t bytes, const std::string& head, const std::string& item,
                     const std::string& tail) {
  std::string text = head;
  text.reserve(bytes + item.size() + tail.size());
  while (text.size() < bytes) text += item;
  return text + tail;
}

struct Shape {
  const char* name;
  std::string (*make)(size_t bytes);
};

const Shape kShapes[] = {
    {"listing without secrets",
     [](size_t n) {
       return Repeated(n, "{\"items\":[", R"({"name":"image","id":"0123456789","size":1},)",
                       R"({"access_token":"last"}]})");
     }},
    {"a secret in every item",
     [](size_t n) {
       return Repeated(n, "{\"items\":[",
                       R"({"name":"k","api_key":"0123456789","token_type":"B"},)", "{}]}");
     }},
    {"secret members nested deep",
     [](size_t n) {
       std::string nested;
       for (int i = 0; i < 100; ++i) nested += R"({"token":[)";
       for (int i = 0; i < 100; ++i) nested += "]}";
       return Repeated(n, "[", nested + ",", "0]");
     }},
    {"form fields and header lines",
     [](size_t n) {
       return Repeated(n, "POST /x HTTP/1.1\r\n", "Authorization: Bearer t\r\nX-Other: 1\r\n",
                       "\r\na=1&password=p&secret_key=s&b=2");
     }},
};

constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kSizes[] = {1 * kMiB, 4 * kMiB, 16 * kMiB, 64 * kMiB};

// MB per second (10^6 bytes), the fastest of `rounds`.
double Rate(const std::string& text, int rounds) {
  double best = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const std::string out = sdk::skyrel::trace::Sanitize(text);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (out.empty()) std::abort();  // keeps the call
    best = std::max(best, static_cast<double>(text.size()) / 1e6 / took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("%-30s", "MB/s at");
  for (size_t size : kSizes) std::printf("%8zu MiB", size / kMiB);
  std::printf("   64 MiB / 1 MiB (target >= 0.50)\n");
  std::vector<std::string> missed;
  for (const Shape& shape : kShapes) {
    std::printf("%-30s", shape.name);
    std::vector<double> rates;
    for (size_t size : kSizes) {
      rates.push_back(Rate(shape.make(size), rounds));
      std::printf("%12.1f", rates.back());
      std::fflush(stdout);
    }
    const double ratio = rates.back() / rates.front();
    std::printf("   %.2f\n", ratio);
    if (ratio < 0.5) missed.push_back(shape.name);
  }
  std::printf("\nThe fastest of %d rounds; MB is 10^6 bytes.\n", rounds);
  if (missed.empty()) {
    std::printf("Every target met.\n");
    return 0;
  }
  std::printf("Targets missed:\n");
  for (const std::string& name : missed) {
    std::printf("  %s: slower per byte at 64 MiB than half its rate at 1 MiB\n", name.c_str());
  }
  return 1;
}
