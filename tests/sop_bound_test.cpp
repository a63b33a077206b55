// Sum-of-products printing under its work bound: past the bound, the method 1
// cover is printed and flagged as not minimised; past a wider bound, the
// printer gives up with an exception the checks report.
#include <gtest/gtest.h>

#include <string>

#include "bdd/bddpp.h"

namespace {

// A manager with a0..a3 and a function whose two covers list their cubes in
// different orders (essential primes first, or path order).
const char *const minimised_text =
    "a1 and a3 or not a1 and not a2 and not a3 or not a0 and not a1 and a2";
const char *const path_text = "a1 and a3 or not a0 and not a1 and a2 or not a1 and not a2 and not a3";

class SopBound : public testing::Test {
 protected:
  SopBound() {
    for (int i = 0; i < 4; ++i) m.New_var_last("a" + std::to_string(i));
    int status = 1;
    f = m.Parse_expression("((((a0 xor not a3) or not a2) and not a1) xor a3)", status);
  }
  String print(int method) { return m.Print_sop_to_String(" or ", " and ", "not ", "", f, method); }

  bddpp_manager m;
  bdd f;
};

TEST_F(SopBound, WithinTheBoundMethodTwoMinimises) {
  EXPECT_EQ(print(2), minimised_text);
  EXPECT_FALSE(m.Sop_not_minimised());
  EXPECT_EQ(print(1), path_text);
}

TEST_F(SopBound, PastTheBoundTheMethodOneCoverIsPrinted) {
  m.Set_sop_bound(200);
  const String fallback = print(2);
  EXPECT_TRUE(m.Sop_not_minimised());
  EXPECT_EQ(fallback, path_text);
  EXPECT_EQ(print(1), path_text);
  EXPECT_FALSE(m.Sop_not_minimised());  // method 1 asked for directly is never flagged
  int status = 1;
  EXPECT_EQ(m.Parse_expression(fallback, status), f);
  // The bound is restored: minimised again.
  m.Set_sop_bound(0);
  EXPECT_EQ(print(2), minimised_text);
  EXPECT_FALSE(m.Sop_not_minimised());
}

TEST_F(SopBound, PastTheWiderBoundThePrinterGivesUp) {
  m.Set_sop_bound(1);
  EXPECT_THROW(print(2), bdd_sop_bound_exceeded);
  // Nothing is left bounded: other printing still works.
  EXPECT_EQ(m.Print_sop_to_String(" or ", " and ", "not ", "", m.Bdd_var_by_name("a1"), 1), "a1");
}

}  // namespace
