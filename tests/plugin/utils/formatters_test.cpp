/*
 * Checks how the formatters turn optional strings, booleans, numbers and lists into the text of a
 * table cell.
 */
#include "plugin/utils/formatters.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace plugin::utils {
namespace {

TEST(Formatters, AbsentValuesPrintADash) {
  EXPECT_EQ(PAtoA(std::nullopt), "-");
  // A string that is present but empty stays empty; the dash is for absent values and empty lists.
  EXPECT_EQ(PAtoA(std::string()), "");
  EXPECT_EQ(PAtoA("x"), "x");
  EXPECT_EQ(PBtoA(std::nullopt), "-");
  EXPECT_EQ(PBtoA(false), "false");
  EXPECT_EQ(PBtoA(true), "true");
  EXPECT_EQ(PFtoA(std::nullopt), "-");
  EXPECT_EQ(PF64toa(std::nullopt), "-");
  EXPECT_EQ(FormatList({}), "-");
  EXPECT_EQ(FormatList({"a"}), "a");
  EXPECT_EQ(FormatList({"a", "b"}), "a, b");
}

TEST(Formatters, Numbers) {
  struct Case {
    double value;
    const char* positional;
    const char* three_digits;
  };
  // The positional form has the fewest digits that read back as the same double. The other keeps
  // three significant digits and turns to an exponent from 1000 upwards and below 0.0001.
  const Case cases[] = {
      {1234, "1234", "1.23E+03"},
      {1000, "1000", "1E+03"},
      {12.345, "12.345", "12.3"},
      {20, "20", "20"},
      {0.5, "0.5", "0.5"},
      {0.25, "0.25", "0.25"},
      {2, "2", "2"},
      {0, "0", "0"},
      {-1.5, "-1.5", "-1.5"},
      {0.0001, "0.0001", "0.0001"},
      {0.00001234, "0.00001234", "1.23E-05"},
      {1e23, "100000000000000000000000", "1E+23"},
      {0.1 + 0.2, "0.30000000000000004", "0.3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PFtoA(c.value), c.positional) << c.value;
    EXPECT_EQ(FtoA(c.value), c.positional) << c.value;
    EXPECT_EQ(PF64toa(c.value), c.three_digits) << c.value;
  }
  EXPECT_EQ(FtoA(INFINITY), "+Inf");
  EXPECT_EQ(FtoA(NAN), "NaN");
}

}  // namespace
}  // namespace plugin::utils
