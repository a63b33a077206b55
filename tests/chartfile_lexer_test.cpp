// The chart file scanner: keywords, numbers, words, quoted text, and the
// bytes no rule matches (copied to the log).
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "chartfile/znt_parser.h"

namespace {

// One scanner run: each token as its name, a space and its matched text, plus everything the
// scanner wrote to its log for bytes that no rule matched.
struct Scan {
  std::vector<std::string> tokens;  // "NAME text"
  std::string log;
};

// Scans text to its end and records each token's name with its exact matched text; for example,
// "FS:x" gives "F_S_TOKEN FS:" and then "WORD_TOKEN x".
Scan scan(const std::string &text) {
  std::istringstream in(text);
  std::ostringstream log;
  zntFlexLexer lexer(in, log);
  Scan s;
  // yylex returns 0 only at end of input, so that token is never recorded; the text is read by
  // length, so a newline inside quoted text is kept.
  for (int token; (token = lexer.yylex()) != 0;)
    s.tokens.push_back(std::string(znt_token_name(token)) + " " +
                       std::string(lexer.YYText(), lexer.YYLeng()));
  // The log is read only after the loop has ended, so it holds every unmatched byte of the whole
  // input, in order.
  s.log = log.str();
  return s;
}

// Each keyword, scanned alone, must be exactly one token whose text is the whole input, and
// nothing may be logged; colons belong to the keyword, as in "Name:".
TEST(ChartLexer, EveryKeywordIsOneToken) {
  const struct {
    const char *text;
    const char *token;
  } cases[] = {
      {"basic_model:", "BASIC_MODEL_TOKEN"},
      {"par_automata_model:", "PAR_AUTOMATA_MODEL_TOKEN"},
      {"orvane_model:", "ORVANE_MODEL_TOKEN"},
      {"synccharts_model:", "SYNCCHARTS_MODEL_TOKEN"},
      {"vhdl_assign:", "OV_VHDL_ASSIGN_TOKEN"},
      {"c_assign:", "OV_C_ASSIGN_TOKEN"},
      {"nusmv_assign:", "OV_NUSMV_ASSIGN_TOKEN"},
      {"lustre_assign:", "OV_LUSTRE_ASSIGN_TOKEN"},
      {"esterel_assign:", "OV_ESTEREL_ASSIGN_TOKEN"},
      {"NS:", "N_S_TOKEN"},
      {"FS:", "F_S_TOKEN"},
      {":", "DEUX_POINTS_TOKEN"},
      {";", "POINT_VIRGULE_TOKEN"},
      {",", "VIRGULE_TOKEN"},
      {"(", "PAR_OUVRANTE_TOKEN"},
      {")", "PAR_FERMANTE_TOKEN"},
      {"Name:", "NAME_TOKEN"},
      {"Type:", "TYPE_TOKEN"},
      {"Input:", "INPUT_TOKEN"},
      {"Sensor:", "SENSOR_TOKEN"},
      {"Output:", "OUTPUT_TOKEN"},
      {"Local:", "LOCAL_TOKEN"},
      {"Variable:", "VARIABLE_TOKEN"},
      {"Action:", "ACTION_TOKEN"},
      {"Pre:", "PRE_TOKEN"},
      {"---", "UNDEF_TOKEN"},
      {"Star:", "STAR_TOKEN"},
      {"Encapsulation:", "ENCAPSULATION_TOKEN"},
      {"Run:", "RUN_TOKEN"},
      {"Function:", "FUNCTION_TOKEN"},
      {"Constant:", "CONSTANT_TOKEN"},
      {"Transition:", "TRANSITION_TOKEN"},
      {"To:", "TO_TOKEN"},
      {"From:", "FROM_TOKEN"},
      {"By:", "BY_TOKEN"},
      {"/", "SLASH_TOKEN"},
  };
  // Each input is scanned by a fresh lexer, so no state carries over from one keyword to the next.
  for (const auto &c : cases) {
    Scan s = scan(c.text);
    EXPECT_EQ(s.tokens, std::vector<std::string>{std::string(c.token) + " " + c.text});
    EXPECT_EQ(s.log, "");
  }
}

// The name becomes the test's suffix, so it must be unique and made only of letters, digits and
// underscores.
struct LexCase {
  const char *name;
  std::string input;
  std::vector<std::string> tokens;
  std::string log;  // the unmatched bytes, in order
};

// Prints only the name, so failure messages leave out inputs holding raw bytes such as carriage
// returns or 0xE9.
void PrintTo(const LexCase &c, std::ostream *os) { *os << c.name; }

class ChartLexerCases : public testing::TestWithParam<LexCase> {};

// The tokens and the log are checked together, because a byte that no rule matches leaves no token
// and shows up only in the log.
TEST_P(ChartLexerCases, Tokens) {
  const LexCase &c = GetParam();
  Scan s = scan(c.input);
  EXPECT_EQ(s.tokens, c.tokens);
  EXPECT_EQ(s.log, c.log);
}

// In "1.2.3" the scanner takes 1.2 as a decimal, logs the second point and reads 3 as an integer.
// In "- -- ---" only the triple dash is a token, and the single and double dashes put three dashes
// in the log.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChartLexerCases,
    testing::Values(
        LexCase{"keyword_then_word", "FS:x", {"F_S_TOKEN FS:", "WORD_TOKEN x"}, ""},
        LexCase{"transition_entry",
                "From: 0 To: 1 By: 2.5,3 : 1 1 0 \"a and b\" / 0",
                {"FROM_TOKEN From:", "NUMBER_TOKEN 0", "TO_TOKEN To:", "NUMBER_TOKEN 1",
                 "BY_TOKEN By:", "DNUMBER_TOKEN 2.5", "VIRGULE_TOKEN ,", "NUMBER_TOKEN 3",
                 "DEUX_POINTS_TOKEN :", "NUMBER_TOKEN 1", "NUMBER_TOKEN 1", "NUMBER_TOKEN 0",
                 "STRING_TOKEN \"a and b\"", "SLASH_TOKEN /", "NUMBER_TOKEN 0"},
                ""},
        LexCase{"keywords_are_case_sensitive",
                "name: NS Name Name :",
                {"WORD_TOKEN name", "DEUX_POINTS_TOKEN :", "WORD_TOKEN NS", "WORD_TOKEN Name",
                 "WORD_TOKEN Name", "DEUX_POINTS_TOKEN :"},
                ""},
        LexCase{"quoted_text_spans_lines",
                "\"first\nsecond\" x",
                {"STRING_TOKEN \"first\nsecond\"", "WORD_TOKEN x"},
                ""},
        LexCase{"quoted_text_has_no_escape",
                "\"a\\\"b\"",
                {"STRING_TOKEN \"a\\\"", "WORD_TOKEN b"},
                "\""},
        LexCase{"numbers",
                "007 -12 -1.5 1. 1.2.3",
                {"NUMBER_TOKEN 007", "NUMBER_TOKEN -12", "DNUMBER_TOKEN -1.5", "DNUMBER_TOKEN 1.",
                 "DNUMBER_TOKEN 1.2", "NUMBER_TOKEN 3"},
                "."},
        LexCase{"digits_then_letters_are_words",
                "1e5 2x _9",
                {"WORD_TOKEN 1e5", "WORD_TOKEN 2x", "WORD_TOKEN _9"},
                ""},
        LexCase{"words_stop_at_other_characters",
                "a.b a-b",
                {"WORD_TOKEN a", "WORD_TOKEN b", "WORD_TOKEN a", "WORD_TOKEN b"},
                ".-"},
        LexCase{"dashes", "- -- ---", {"UNDEF_TOKEN ---"}, "---"},
        LexCase{"signs_and_points", ".5 +1", {"NUMBER_TOKEN 5", "NUMBER_TOKEN 1"}, ".+"},
        LexCase{"carriage_returns_go_to_the_log",
                "Star:\r\n;\r\n",
                {"STAR_TOKEN Star:", "POINT_VIRGULE_TOKEN ;"},
                "\r\r"},
        LexCase{"high_bytes_are_kept_only_in_quoted_text",
                "\"caf\xe9\" caf\xe9",
                {"STRING_TOKEN \"caf\xe9\"", "WORD_TOKEN caf"},
                "\xe9"},
        LexCase{"unterminated_quote", "\"abc", {"WORD_TOKEN abc"}, "\""},
        LexCase{"blanks_tabs_and_line_feeds_are_skipped",
                " \t\n Run:\t\t;\n",
                {"RUN_TOKEN Run:", "POINT_VIRGULE_TOKEN ;"},
                ""}),
    [](const testing::TestParamInfo<LexCase> &info) { return std::string(info.param.name); });

// After end of input, further calls keep returning 0, and yywrap reports that no more input
// follows.
TEST(ChartLexer, EndOfInputIsFinal) {
  std::istringstream in("x");
  std::ostringstream log;
  zntFlexLexer lexer(in, log);
  EXPECT_NE(lexer.yylex(), 0);
  EXPECT_EQ(lexer.yylex(), 0);
  EXPECT_EQ(lexer.yywrap(), 1);
  EXPECT_EQ(lexer.yylex(), 0);
}

// Token 0 has a name of its own, so any message that prints the end of input can name it.
TEST(ChartLexer, EndOfInputIsNamedDollarEnd) { EXPECT_STREQ(znt_token_name(0), "$end"); }

// A stream buffer whose reads fail.
class failing_buffer : public std::streambuf {
 protected:
  // The standard stream catches this exception and sets its bad bit, because its exception mask is
  // left at the default.
  int_type underflow() override { throw std::runtime_error("read error"); }
};

// The block runs in a child process, so the exit ends only that child; the test checks for status
// 2 and the message on standard error.
TEST(ChartLexerDeathTest, ReadFailureEndsTheProcessWithStatus2) {
  EXPECT_EXIT(
      {
        failing_buffer buffer;
        std::istream in(&buffer);
        std::ostringstream log;
        zntFlexLexer lexer(in, log);
        lexer.yylex();
      },
      testing::ExitedWithCode(2), "input in flex scanner failed");
}

}  // namespace
