// String, number and path helpers.
#include "util/Stringpp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "test_support.h"

namespace {

// ---------------------------------------------------------------------------
// Stod

struct StodCase {
  const char *text;
  double expected;
};

class StodTest : public ::testing::TestWithParam<StodCase> {};

TEST_P(StodTest, ConvertsAcceptedTextAndGivesZeroOtherwise) {
  const StodCase &c = GetParam();
  EXPECT_DOUBLE_EQ(Stod(c.text, '.'), c.expected) << "text '" << c.text << "'";
}

// As the table shows: leading blanks are skipped but a tab is not, '-' may lead but '+' may not,
// the integer part is 0 or starts with a nonzero digit, a dot needs digits on both sides, exponent
// digits may not start with 0 and a bare 0 takes no exponent, and any trailing byte, a blank
// included, makes the whole text give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StodTest,
    ::testing::Values(
        // Accepted forms.
        StodCase{"0", 0}, StodCase{"7", 7}, StodCase{"120", 120}, StodCase{"0.5", 0.5},
        StodCase{"  -2.5", -2.5}, StodCase{"1.5E3", 1500}, StodCase{"2e+2", 200},
        StodCase{"25e-1", 2.5}, StodCase{"-0.25E2", -25}, StodCase{"3.14159", 3.14159},
        StodCase{"0.000", 0},
        // Long digit runs keep their value.
        StodCase{"12345678901", 12345678901.0},
        StodCase{"1.12345678901234", 1.12345678901234},
        StodCase{"0.1234567890123456789012345", 0.1234567890123456789},
        // Rejected forms give 0.
        StodCase{"", 0}, StodCase{"   ", 0}, StodCase{"-", 0}, StodCase{"12 ", 0},
        StodCase{"+1", 0}, StodCase{".5", 0}, StodCase{"-.5", 0}, StodCase{"5.", 0},
        StodCase{"1e0", 0}, StodCase{"05", 0}, StodCase{"00", 0}, StodCase{"0e1", 0},
        StodCase{"1e", 0}, StodCase{"1e-", 0}, StodCase{"1e05", 0}, StodCase{"1,5", 0},
        StodCase{"1.5x", 0}, StodCase{"1e5x", 0}, StodCase{"\t1", 0}, StodCase{"- 1", 0}));

TEST(Stod, UsesTheGivenSeparator) {
  // The separator argument takes the dot's place: with ',' "1,5" reads as 1.5 and "1.5" is
  // rejected.
  EXPECT_DOUBLE_EQ(Stod("1,5", ','), 1.5);
  EXPECT_DOUBLE_EQ(Stod("1.5", ','), 0);
}

TEST(Stod, HugeExponentsSettleQuickly) {
  // A twelve-digit exponent gives infinity when positive and 0 when negative.
  EXPECT_EQ(Stod("1e999999999999", '.'), std::numeric_limits<double>::infinity());
  EXPECT_EQ(Stod("1e-999999999999", '.'), 0);
}

// ---------------------------------------------------------------------------
// Mechanical helpers

TEST(Stoi, ReadsSignedDecimalText) {
  EXPECT_EQ(Stoi("0"), 0);
  // The empty text reads as 0, and leading zeros stay decimal, so "007" is 7.
  EXPECT_EQ(Stoi(""), 0);
  EXPECT_EQ(Stoi("42"), 42);
  EXPECT_EQ(Stoi("-17"), -17);
  EXPECT_EQ(Stoi("007"), 7);
}

TEST(Stoa, CopiesIntoAZeroTerminatedArray) {
  // Stoa returns an array made with new[], so the caller frees it with delete[]; the empty text
  // still gives a terminated array.
  char *a = Stoa("ab c");
  EXPECT_STREQ(a, "ab c");
  delete[] a;
  char *e = Stoa("");
  EXPECT_STREQ(e, "");
  delete[] e;
}

TEST(Find, GivesFirstPositionOrMinusOne) {
  // The index of the first match, 1 in "abcabc"; -1 when there is none, the empty text included.
  EXPECT_EQ(find("abcabc", "bc"), 1);
  EXPECT_EQ(find("abc", "x"), -1);
  EXPECT_EQ(find("", "x"), -1);
  EXPECT_TRUE(contains("a/b", "/"));
  EXPECT_FALSE(contains("ab", "ba"));
}

TEST(EndsWith, ComparesTheTail) {
  EXPECT_TRUE(ends_with("demo.znt", ".znt"));
  EXPECT_TRUE(ends_with(".znt", ".znt"));
  // The whole suffix must sit at the very end: "znt" is too short, and "demo.znt.fig" holds it
  // elsewhere.
  EXPECT_FALSE(ends_with("znt", ".znt"));
  EXPECT_FALSE(ends_with("demo.znt.fig", ".znt"));
}

TEST(CharOccurences, CountsBytes) {
  // Each byte counts on its own, so "//" adds two.
  EXPECT_EQ(char_occurences("a/b//c", '/'), 3);
  EXPECT_EQ(char_occurences("", '/'), 0);
}

TEST(EstLc, AcceptsLettersDigitsAndFourMarks) {
  // Besides letters and digits only '_', '.', ',' and '@' pass; a byte above 127 does not.
  for (char c : String("azAZ09_.,@")) EXPECT_TRUE(est_lc(c)) << c;
  for (char c : String(" -+()#$\t")) EXPECT_FALSE(est_lc(c)) << c;
  EXPECT_FALSE(est_lc('\xE9'));
}

TEST(Checkuint, NeedsOnlyDigits) {
  EXPECT_TRUE(checkuint("0"));
  // Leading zeros pass; the empty text, a sign and a trailing blank do not.
  EXPECT_TRUE(checkuint("0123"));
  EXPECT_FALSE(checkuint(""));
  EXPECT_FALSE(checkuint("-1"));
  EXPECT_FALSE(checkuint("12 "));
}

TEST(Unslong2S, PrintsDecimal) {
  EXPECT_EQ(unslong2S(0), "0");
  EXPECT_EQ(unslong2S(4294967295UL), "4294967295");
}

TEST(Substrings, BeforeAfterAtStayInsideTheString) {
  // my_before keeps the first n bytes, all of them past the end and none for n of 0 or below;
  // my_after keeps the bytes from index n on.
  EXPECT_EQ(my_before("abcd", 2), "ab");
  EXPECT_EQ(my_before("abcd", 10), "abcd");
  EXPECT_EQ(my_before("abcd", 0), "");
  EXPECT_EQ(my_before("abcd", -3), "");
  EXPECT_EQ(my_after("abcd", 1), "bcd");
  EXPECT_EQ(my_after("abcd", 4), "");
  EXPECT_EQ(my_after("abcd", 9), "");
  // my_at keeps the bytes from the first index up to, not including, the second: 1 and 3 on
  // "abcdef" give "bc"; the end is clamped, and a start at or past the end, or not below the end
  // index, gives "".
  EXPECT_EQ(my_at("abcdef", 1, 3), "bc");
  EXPECT_EQ(my_at("abcdef", 4, 99), "ef");
  EXPECT_EQ(my_at("abcdef", 6, 8), "");
  EXPECT_EQ(my_at("abcdef", 3, 3), "");
  EXPECT_EQ(my_at("abcdef", 4, 2), "");
}

TEST(SubstituteChar, ReplacesEveryOccurrence) {
  // The String overload may replace a byte by several or by none; the char overload swaps one for
  // one.
  EXPECT_EQ(substitute_char("a.b.c", '.', String("::")), "a::b::c");
  EXPECT_EQ(substitute_char("a.b.c", '.', String()), "abc");
  EXPECT_EQ(substitute_char("a.b.c", '.', '/'), "a/b/c");
  EXPECT_EQ(substitute_char("abc", '.', '/'), "abc");
}

TEST(Spaces, TrimOnlyBlanksAndReplaceInnerOnesOneForOne) {
  EXPECT_EQ(cancel_begin_end_spaces("  a b  "), "a b");
  EXPECT_EQ(cancel_begin_end_spaces("\ta\t"), "\ta\t");
  EXPECT_EQ(cancel_begin_end_spaces("   "), "");
  EXPECT_EQ(cancel_begin_end_spaces(""), "");
  // Only ' ' is trimmed, tabs stay; clever_substitute_space trims too, then turns each inner blank
  // into one '_', so "  my  name " gives "my__name".
  EXPECT_EQ(clever_substitute_space("  my  name ", '_'), "my__name");
  EXPECT_EQ(clever_substitute_space("   ", '_'), "");
}

// ---------------------------------------------------------------------------
// Names and tokens

TEST(CheckVarname, ValidatesInterfaceIdentifiers) {
  struct {
    const char *name;
    bool valid;
  } cases[] = {
      {"a", true},     {"_a", true},   {"a__b", true}, {"Ab9", true},  {"x_1", true},
      {"", false},     {"_", false},   {"a_", false},  {"1a", false},  {"9", false},
      {"a-b", false},  {"a b", false}, {"\xE9t\xE9", false},           {"a.b", false},
  };
  // By the table a name starts with a letter or '_', '_' alone and a trailing '_' are refused,
  // inner runs of '_' are fine, and '.', '-', blanks and bytes above 127 are refused.
  for (const auto &c : cases)
    EXPECT_EQ(checkvarname_with_pre_underscore(c.name), c.valid) << "'" << c.name << "'";
}

// A match counts only when no word byte touches it, so in "go2 or go" the "go" of "go2" is skipped
// and 7 found; unlike est_lc, '.' is no word byte here, while 0xE9 and 0x8C are and 0xB0 is not.
TEST(FindToken, FindsWholeWordsOnly) {
  struct {
    const char *text;
    const char *token;
    int position;
  } cases[] = {
      {"b+a", "a", 2},
      {"ba", "a", -1},
      {"a_b", "a", -1},
      {"a", "a", 0},
      {"not(go) and go2", "go", 4},
      {"go2 or go", "go", 7},
      {"x.y", "y", 2},
      // Accented letters are word bytes: "é" glued to "a" hides it.
      {"\xE9" "a", "a", -1},
      {"\x8C" "a", "a", -1},
      {"\xB0" "a", "a", 1},
      // The token itself is not cleaned.
      {"a+b", "a+b", -1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(find_token(c.text, c.token), c.position) << c.text << " / " << c.token;
    EXPECT_EQ(contains_token(c.text, c.token), c.position >= 0) << c.text << " / " << c.token;
  }
}

struct TokenCase {
  const char *text;
  const char *token;
  const char *rest;
};

class NextStringtokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(NextStringtokenTest, SplitsTheNextToken) {
  const TokenCase &c = GetParam();
  // rest starts with another text so each case shows next_Stringtoken writes it, even to "".
  String rest = "unchanged";
  EXPECT_EQ(next_Stringtoken(c.text, ' ', rest), c.token) << "text '" << c.text << "'";
  EXPECT_EQ(rest, c.rest) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextStringtokenTest,
    ::testing::Values(TokenCase{"  ab_1.c+d", "ab_1.c", "+d"}, TokenCase{"-3.5x", "-3.5", "x"},
                      TokenCase{"(a", "(", "a"}, TokenCase{"   ", " ", ""},
                      TokenCase{"", "", ""}, TokenCase{"a b", "a", " b"},
                      TokenCase{"abc", "abc", ""}, TokenCase{"-", "-", ""},
                      TokenCase{"-a", "-", "a"}, TokenCase{"- 1", "-", " 1"},
                      TokenCase{"x@y,z", "x@y,z", ""}, TokenCase{" and  or", "and", "  or"},
                      TokenCase{"not(a)", "not", "(a)"}, TokenCase{"\xE9t\xE9", "\xE9", "t\xE9"}));

TEST(NextStringtoken, StopsAtTheSeparatorEvenInsideARun) {
  String rest;
  // The separator is skipped in front and ends the token even inside a word or number: ',' cuts
  // "a.b,c" and '.' cuts "-1.5.2" after "-1".
  EXPECT_EQ(next_Stringtoken(",,a.b,c", ',', rest), "a.b");
  EXPECT_EQ(rest, ",c");
  EXPECT_EQ(next_Stringtoken("-1.5.2", '.', rest), "-1");
  EXPECT_EQ(rest, ".5.2");
}

TEST(NextStringtoken, ReadsAWholeTextThroughItsOwnRest) {
  // rest is both the text read and where its remainder is written, so each pass consumes one
  // token.
  String text = " a+ -1 b", rest = text;
  std::vector<String> tokens;
  while (!rest.empty()) tokens.push_back(next_Stringtoken(rest, ' ', rest));
  EXPECT_THAT(tokens, ::testing::ElementsAre("a", "+", "-1", "b"));
}

// Splitting at a position gives what splitting the rest would give, for
// every case of the table and for random texts over the bytes that matter
// (separators, '-', digits, dots, word bytes, Latin-1 letters, others).
TEST(NextStringtokenAt, AgreesWithNextStringtokenOnTheRest) {
  std::vector<String> texts;
  for (const TokenCase &c : {TokenCase{"  ab_1.c+d", "", ""}, TokenCase{"-3.5x", "", ""},
                             TokenCase{"   ", "", ""}, TokenCase{"", "", ""},
                             TokenCase{"- 1", "", ""}, TokenCase{"\xE9t\xE9", "", ""}})
    texts.push_back(c.text);
  // ' ' appears twice, so blanks come up about twice as often as any other byte.
  const char alphabet[] = {' ', ' ', '-', '1', '0', '.', ',', '@', '_', 'a', 'Z',
                           '(', '&', '!', '\xE9', '\x8C', '\t', '~'};
  // A linear congruential step from a fixed seed gives the same 400 texts on every run; the upper
  // bits choose the length, 0 to 23, and each byte.
  unsigned seed = 7;
  for (int i = 0; i < 400; ++i) {
    String text;
    seed = seed * 1103515245u + 12345u;
    const int length = static_cast<int>(seed >> 16) % 24;
    for (int k = 0; k < length; ++k) {
      seed = seed * 1103515245u + 12345u;
      text += alphabet[(seed >> 16) % sizeof alphabet];
    }
    texts.push_back(text);
  }
  for (const String &text : texts) {
    // from runs one past the end: a start beyond the text must act like the empty text and leave
    // position at the text's end.
    for (size_t from = 0; from <= text.size() + 1; ++from) {
      String rest;
      const String expected = next_Stringtoken(from <= text.size() ? text.substr(from) : "", ' ', rest);
      size_t position = from;
      EXPECT_EQ(next_Stringtoken_at(text, ' ', position), expected) << "'" << text << "' at " << from;
      // After the call position is where the rest begins, counted back from the end of the text by
      // the rest's length.
      EXPECT_EQ(position, text.size() - rest.size()) << "'" << text << "' at " << from;
    }
    // Walking the whole text: the same tokens as chaining the rests.
    String rest = text;
    size_t position = 0;
    // The loop ends because an all-blank rest yields " " and an empty rest; position must then be
    // at the end too.
    while (!rest.empty()) {
      const String token = next_Stringtoken(rest, ' ', rest);
      EXPECT_EQ(next_Stringtoken_at(text, ' ', position), token) << "'" << text << "'";
    }
    EXPECT_EQ(position, text.size());
  }
}

// ---------------------------------------------------------------------------
// Records

TEST(Records, SplitAtFirstAndLastSeparator) {
  // next_record cuts at the first separator, last_record at the last; with none the whole text is
  // the record and the rest is empty, and a separator at either edge leaves that side empty.
  struct {
    const char *text;
    const char *first, *first_rest;
    const char *last, *last_rest;
  } cases[] = {
      {"a/b/c", "a", "b/c", "a/b", "c"},
      {"abc", "abc", "", "abc", ""},
      {"", "", "", "", ""},
      {"/x", "", "x", "", "x"},
      {"x/", "x", "", "x", ""},
      {"/", "", "", "", ""},
  };
  for (const auto &c : cases) {
    // rest is reset before each call so no case passes on a value left by the previous one.
    String rest = "unchanged";
    EXPECT_EQ(next_record(c.text, '/', rest), c.first) << c.text;
    EXPECT_EQ(rest, c.first_rest) << c.text;
    rest = "unchanged";
    EXPECT_EQ(last_record(c.text, '/', rest), c.last) << c.text;
    EXPECT_EQ(rest, c.last_rest) << c.text;
  }
}

TEST(Records, RestMayBeTheTextItself) {
  String s = "dir/sub/demo.znt";
  // The same String serves as text and as rest, and the record returned is still the part before
  // the cut.
  EXPECT_EQ(next_record(s, '/', s), "dir");
  EXPECT_EQ(s, "sub/demo.znt");
  EXPECT_EQ(last_record(s, '/', s), "sub");
  EXPECT_EQ(s, "demo.znt");
}

// ---------------------------------------------------------------------------
// Paths

TEST(SupressFilenameExtension, RemovesOnlyAFileExtension) {
  // By the table only a dot in the last component cuts, so "a.b/demo" stays; a dot next to another
  // dot or to a '/' or '\\', as in "x..y", "../demo" or ".\\demo", is kept, and "demo." loses the
  // lone dot.
  struct {
    const char *path;
    const char *expected;
  } cases[] = {
      {"demo.znt", "demo"},
      {"dir/demo.znt", "dir/demo"},
      {"a.b/demo", "a.b/demo"},
      {"demo", "demo"},
      {"demo.", "demo"},
      {"x..y", "x..y"},
      {"a.tar.gz", "a.tar"},
      {".znt", ""},
      {"../demo", "../demo"},
      {"..\\demo", "..\\demo"},
      {".\\demo", ".\\demo"},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(supress_filename_extension(c.path), c.expected) << "'" << c.path << "'";
}

TEST(DirectoryOf, FolderPartOfAFilePath) {
  const struct {
    // Everything before the last '/', except that a file at the root keeps "/"; with no '/' the
    // folder is "".
    const char *path, *expected;
  } cases[] = {
      {"runs/r8.znt", "runs"}, {"a/b/c.znt", "a/b"}, {"/c.znt", "/"},
      {"/a/c.znt", "/a"},      {"c.znt", ""},        {"", ""},
      {"./c.znt", "."},
  };
  for (const auto &c : cases) EXPECT_EQ(directory_of(c.path), c.expected) << "'" << c.path << "'";
}

TEST(RelativeDirectoryPath, ClimbsFromBaseToTarget) {
  struct {
    const char *target;
    const char *base;
    const char *expected;
  } cases[] = {
      {"C:/w/x/y", "C:/w", "x/y"},
      {"C:/w", "C:/w/x/y", "../.."},
      {"C:/w/q", "C:/w/x", "../q"},
      {"D:/p", "C:/w", "D:/p"},
      {"C:", "C:/", "."},
      {"C:/w", "C:/w", "."},
      {"/home/u/charts", "/home/u", "charts"},
      {"/home/u", "/home/u/a/b", "../.."},
      {"/opt/lib", "/home/u", "../../opt/lib"},
      {"/home/u/wx", "/home/u/w", "../wx"},
      {"/home/U", "/home/u", "../U"},
      // A trailing "/" on the base is no extra component to climb.
      {"/home/q", "/home/x/", "../q"},
  };
  // Components compare whole and by case, so "/home/u/w" is no ancestor of "/home/u/wx" and "U"
  // differs from "u"; another drive letter gives the target unchanged, and equal paths give ".".
  for (const auto &c : cases)
    EXPECT_EQ(relative_directory_path(c.target, c.base), c.expected)
        << c.target << " from " << c.base;
}

TEST(RelativeDirectoryPath, EmptyBaseMeansTheWorkingDirectory) {
  test_support::TempDir dir;
  String sub = dir.file("runs");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  // The old directory, allocated by getcwd(nullptr, 0), is restored and freed at the end.
  char *old = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  String here = my_current_directory();
  // An empty base means both targets are taken from the working directory set just above.
  EXPECT_EQ(relative_directory_path(here + "/runs", ""), "runs");
  EXPECT_EQ(relative_directory_path(here, ""), ".");
  ASSERT_EQ(chdir(old), 0);
  free(old);
}

TEST(MyCurrentDirectory, ReportsTheWorkingDirectory) {
  char *cwd = getcwd(nullptr, 0);
  EXPECT_EQ(my_current_directory(), cwd);
  free(cwd);
}

TEST(MyCurrentDirectory, HandlesDirectoriesDeeperThanTheUsualBuffer) {
  test_support::TempDir dir;
  char *old = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const String name(100, 'd');
  // Each level adds '/' and 100 bytes, 1212 in all, which carries the path past the 1025 bytes
  // checked below.
  for (int k = 0; k < 12; ++k) {
    ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
    ASSERT_EQ(chdir(name.c_str()), 0);
  }
  char *deep = getcwd(nullptr, 0);
  ASSERT_GT(strlen(deep), 1025u);
  EXPECT_EQ(my_current_directory(), deep);
  free(deep);
  ASSERT_EQ(chdir(old), 0);
  free(old);
}

}  // namespace
