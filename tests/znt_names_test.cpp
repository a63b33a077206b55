// Which names the chart file can store and read back unchanged.
#include <gtest/gtest.h>

#include "model/znt_names.h"

namespace {

// Each case checks that both entry points agree: a name is storable exactly when znt_name_problem
// gives no text, so neither accepts what the other refuses.
TEST(StorableName, WordsThatAreNotNumbersOrKeywords) {
  struct Case {
    const char *name;
    bool storable;
  };
  // "Run" is refused while "run" and "Runner" pass, so keywords are matched whole and by case;
  // "2024" is refused but "2024a" passes, so only an all-digit word counts as a number.
  const Case cases[] = {
      {"counter", true},   {"traffic_light", true}, {"x0", true},       {"_", true},
      {"2024a", true},     {"Runner", true},        {"run", true},      {"Run:", false},
      {"my chart", false}, {"traffic-light", false}, {"2024", false},   {"a.b", false},
      {"\xc3\xa9t\xc3\xa9", false}, {"", false},    {"Run", false},     {"Type", false},
      {"Star", false},     {"To", false},           {"NS", false},      {"Pre", false},
      {"Name", false},     {"Input", false},        {"FS", false},      {"By", false},
      {"orvane_model", false}, {"c_assign", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(znt_storable_name(c.name), c.storable) << c.name;
    EXPECT_EQ(znt_name_problem(c.name).empty(), c.storable) << c.name;
  }
}

TEST(StorableName, ProblemNamesTheRule) {
  EXPECT_EQ(znt_name_problem("Run"), "'Run' is a keyword of the chart file: choose another name");
  EXPECT_EQ(znt_name_problem("my chart"),
            "'my chart' is not a valid name: use letters, digits and _ only, with at least one "
            "letter or _");
}

// Each end of each character range, alone and inside a name, and the
// characters just beyond those ends.
TEST(StorableName, CharacterRangesAtTheirBoundaries) {
  for (const char *inside : {"a", "z", "A", "Z", "_"}) {
    for (const String &name : {String(inside), "x" + String(inside) + "x", "x" + String(inside)})
      EXPECT_TRUE(znt_storable_name(name)) << name;
  }
  // A lone digit is a word yet not storable, so znt_is_word and the number rule are separate
  // checks.
  for (const char *digit : {"0", "9"}) {
    EXPECT_FALSE(znt_storable_name(digit)) << digit;  // a number
    EXPECT_TRUE(znt_storable_name("x" + String(digit))) << digit;
    EXPECT_TRUE(znt_storable_name(String(digit) + "x")) << digit;
    EXPECT_TRUE(znt_is_word(digit)) << digit;
  }
  // Each byte lies just outside a range in ASCII: '`' and '{' around a to z, '@' and '[' around A
  // to Z, '/' and ':' around 0 to 9, '^' just below '_'.
  for (const char *beyond : {"`", "{", "@", "[", "/", ":", "^"}) {
    EXPECT_FALSE(znt_is_word(beyond)) << beyond;
    EXPECT_FALSE(znt_storable_name("x" + String(beyond) + "x")) << beyond;
  }
}

}  // namespace
