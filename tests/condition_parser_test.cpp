// Condition parser: syntax, precedence, priority part, pre-checks and their
// messages and statuses.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd_test_support.h"
#include "checks/parse_exp_bdd.h"

namespace {

using Values = std::vector<bool>;
using Truth = std::function<bool(const Values &)>;

// Signals declared for every case, by variable number.
const char *const signal_names[] = {"a", "b", "c", "a.b", "And"};
// Must match the size of signal_names. The test walks all 2^5 = 32 assignments.
const int signal_count = 5;

struct Case {
  const char *text;
  Truth expected;
  // Expected status from Parse_expression: 0 for a result, 1 for a parse error.
  int status;
  const char *message;  // everything written on standard error
};

// gtest prints a case as its quoted text in failure messages and parameter names.
void PrintTo(const Case &c, std::ostream *os) { *os << '\'' << c.text << '\''; }

// Expected function of every rejected text: a failed parse yields a function false everywhere.
const Truth never = [](const Values &) { return false; };

class ConditionTest : public testing::TestWithParam<Case> {};

// Declaring the names in order makes variable i the value v[i]. status starts at -7 so the test
// fails if the parse leaves it unset.
TEST_P(ConditionTest, ParsesToTheFunctionWithItsStatusAndMessages) {
  const Case &c = GetParam();
  bddpp_manager m;
  for (const char *name : signal_names) m.New_var_last(name);
  int status = -7;
  testing::internal::CaptureStderr();
  const bdd f = m.Parse_expression(c.text, status);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  EXPECT_EQ(status, c.status);
  // bits encodes one assignment, with bit i giving v[i]; e.g. bits 5 sets a and c only.
  for (int bits = 0; bits < (1 << signal_count); ++bits) {
    Values v(signal_count);
    for (int i = 0; i < signal_count; ++i) v[i] = (bits >> i) & 1;
    ASSERT_EQ(eval(f, v), c.expected(v)) << "at assignment " << bits;
  }
}

// a b c a.b And are v[0] to v[4].
const Case grammar_cases[] = {
    {"a and b or c", [](const Values &v) { return (v[0] && v[1]) || v[2]; }, 0, ""},
    {"a or b and c", [](const Values &v) { return v[0] || (v[1] && v[2]); }, 0, ""},
    {"not a and b", [](const Values &v) { return !v[0] && v[1]; }, 0, ""},
    {"not (a and b)", [](const Values &v) { return !(v[0] && v[1]); }, 0, ""},
    {"a xor b or c", [](const Values &v) { return (v[0] != v[1]) || v[2]; }, 0, ""},
    {"a or b xor c", [](const Values &v) { return (v[0] || v[1]) != v[2]; }, 0, ""},
    {"a xnor b and c", [](const Values &v) { return v[0] == (v[1] && v[2]); }, 0, ""},
    {"a xor b xnor c", [](const Values &v) { return (v[0] != v[1]) == v[2]; }, 0, ""},
    {"not not a", [](const Values &v) { return v[0]; }, 0, ""},
    {"a&b", [](const Values &v) { return v[0] && v[1]; }, 0, ""},
    {"a|b", [](const Values &v) { return v[0] || v[1]; }, 0, ""},
    {"a+b", [](const Values &v) { return v[0] || v[1]; }, 0, ""},
    {"!a", [](const Values &v) { return !v[0]; }, 0, ""},
    {"~a", [](const Values &v) { return !v[0]; }, 0, ""},
    {"a . b", [](const Values &v) { return v[0] && v[1]; }, 0, ""},
    {"a AND b OR NOT c", [](const Values &v) { return (v[0] && v[1]) || !v[2]; }, 0, ""},
    {"a XOR b", [](const Values &v) { return v[0] != v[1]; }, 0, ""},
    {"a XNOR b", [](const Values &v) { return v[0] == v[1]; }, 0, ""},
    {"a.b", [](const Values &v) { return v[3]; }, 0, ""},
    {"And", [](const Values &v) { return v[4]; }, 0, ""},
    {"[a or b] and c", [](const Values &v) { return (v[0] || v[1]) && v[2]; }, 0, ""},
    {"(a)", [](const Values &v) { return v[0]; }, 0, ""},
    {" a", [](const Values &v) { return v[0]; }, 0, ""},
    {"0", never, 0, ""},
    {"1", [](const Values &) { return true; }, 0, ""},
    {"not 0", [](const Values &) { return true; }, 0, ""},
    {"a and 1", [](const Values &v) { return v[0]; }, 0, ""},
    {"< 00 > a", [](const Values &v) { return v[0]; }, 0, ""},
};
// These cases show the precedence: "and" binds tighter than "or", "or" tighter than "xor", and
// "xor" and "xnor" chain left to right. "." and "&" mean and, "+" and "|" mean or. "AND" is an
// operator, while "And" and "a.b" are declared names. Leading blanks are accepted, and "< 00 >" is
// taken as priority 0.
INSTANTIATE_TEST_SUITE_P(Grammar, ConditionTest, testing::ValuesIn(grammar_cases));

// A trailing blank is a syntax error even though a leading one is not. Names are case-sensitive,
// so "A" is unknown. Priority parts other than 0 parse with status 0 but give a never-true
// function.
const Case rejected_cases[] = {
    {"a b", never, 1, "syntax error\nPARSING ERROR about expression: \"a b\"\n"},
    {"AND", never, 1, "syntax error\nPARSING ERROR about expression: \"AND\"\n"},
    {"a ", never, 1, "syntax error\nPARSING ERROR about expression: \"a \"\n"},
    {"a and", never, 1, "syntax error\nPARSING ERROR about expression: \"a and\"\n"},
    {"()", never, 1, "syntax error\nPARSING ERROR about expression: \"()\"\n"},
    {"a > b", never, 1, "syntax error\nPARSING ERROR about expression: \"a > b\"\n"},
    {"a / b", never, 1, "PARSING ERROR about expression: \"a / b\": / char detection!\n"},
    {"(a", never, 1, "PARSING ERROR about expression: \"(a\": bad parenthesing!\n"},
    {"(a or b] and c", never, 1,
     "PARSING ERROR about expression: \"(a or b] and c\": bad parenthesing!\n"},
    {"[a)", never, 1, "PARSING ERROR about expression: \"[a)\": bad parenthesing!\n"},
    {"q", never, 1,
     "parsing error in expression: name \"q\" not identificated ...\n"
     "PARSING ERROR about expression: \"q\"\n"},
    {"a and q or b", never, 1,
     "parsing error in expression: name \"q\" not identificated ...\n"
     "PARSING ERROR about expression: \"a and q or b\"\n"},
    {"q or a", never, 1,
     "parsing error in expression: name \"q\" not identificated ...\n"
     "PARSING ERROR about expression: \"q or a\"\n"},
    {"* and a", never, 1,
     "parsing error in expression: name \"*\" not identificated ...\n"
     "PARSING ERROR about expression: \"* and a\"\n"},
    {"A", never, 1,
     "parsing error in expression: name \"A\" not identificated ...\n"
     "PARSING ERROR about expression: \"A\"\n"},
    {"< 0 > a", never, 1,
     "parsing error in expression: \"0\" is not a correct priority value ...\n"
     "PARSING ERROR about expression: \"< 0 > a\"\n"},
    {"< x > a", never, 1,
     "parsing error in expression: name \"x\" is not a correct priority value ...\n"
     "PARSING ERROR about expression: \"< x > a\"\n"},
    {"< 2 a", never, 1, "syntax error\nPARSING ERROR about expression: \"< 2 a\"\n"},
    // A priority other than 0 is not part of a condition: never true, status 0.
    {"< 2 > a", never, 0,
     "PARSING ERROR about expression: \"< 2 > a\": unknown symbols '<' and '>' \n"},
    {"<1> a", never, 0,
     "PARSING ERROR about expression: \"<1> a\": unknown symbols '<' and '>' \n"},
    {"< other > a", never, 0,
     "PARSING ERROR about expression: \"< other > a\": unknown symbols '<' and '>' \n"},
    {"< default > a or b", never, 0,
     "PARSING ERROR about expression: \"< default > a or b\": unknown symbols '<' and '>' \n"},
};
// The same parametrized test runs over the rejected texts.
INSTANTIATE_TEST_SUITE_P(Rejected, ConditionTest, testing::ValuesIn(rejected_cases));

// An empty condition never fires and is not an error, whatever status the
// previous parse left behind.
TEST(EmptyCondition, IsNeverTrueWithStatusZeroWhateverCameBefore) {
  // status is preset to each of 0, 1 and 2 to show that an empty text resets it to 0 and prints
  // nothing.
  bddpp_manager m;
  m.New_var_last("a");
  for (int previous : {0, 1, 2}) {
    int status = previous;
    testing::internal::CaptureStderr();
    const bdd f = m.Parse_expression("", status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(f, m.Bdd_zero());
    EXPECT_EQ(status, 0) << "after status " << previous;
  }
}

TEST(ParseStack, GrowsBeyondItsInitialSizeAndReportsExhaustion) {
  bddpp_manager m;
  const bdd a = m.New_var_last("a");
  int status = -1;
  // 9000 negations, an even count, reduce to a itself; the depth needs the parse stack to grow.
  const bdd deep = m.Parse_expression(String(9000, '!') + "a", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(deep, a);

  const String too_deep = String(10000, '~') + "a";
  testing::internal::CaptureStderr();
  // At 10000 nested '~' the stack gives out: status 2, a zero function, and "memory exhausted"
  // before the usual error line.
  const bdd f = m.Parse_expression(too_deep, status);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "memory exhausted\nPARSING ERROR about expression: \"" + too_deep + "\"\n");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(f, m.Bdd_zero());
}

TEST(ParserObject, KeepsPriorityAndExpressionOfTheLastParse) {
  bddpp_manager m;
  const bdd a = m.New_var_last("a");
  const bdd b = m.New_var_last("b");
  // Constructing the parser makes it the one pexp_bdd_parser points to. Before any parse its
  // priority is 0 and its expression is empty.
  class_exp_bdd_parser parser(&m);
  EXPECT_EQ(pexp_bdd_parser, &parser);
  EXPECT_EQ(parser.prio(), 0);
  EXPECT_TRUE(parser.bddexpression().is_empty());

  // Called directly, parse() keeps the priority part: 3 here and -1 for "default", unlike
  // Parse_expression.
  EXPECT_EQ(parser.parse("< 3 > a or b"), 0);
  EXPECT_EQ(parser.prio(), 3);
  EXPECT_EQ(parser.bddexpression(), m.Bdd_or(a, b));
  EXPECT_EQ(parser.parse("< default > not b"), 0);
  EXPECT_EQ(parser.prio(), -1);
  EXPECT_EQ(parser.bddexpression(), m.Bdd_not(b));

  testing::internal::CaptureStderr();
  // Through parse() only the grammar's "syntax error" line is written, without the "PARSING ERROR
  // about expression" line that Parse_expression adds.
  EXPECT_EQ(parser.parse("a a"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "syntax error\n");
}

// Random expression trees, printed with random spellings of each operator,
// random brackets and random runs of blanks between tokens, parse to the
// function built from the tree with the manager's operations. The parser
// reads its text through a moving position: this walks every token shape it
// can meet.
struct RandomText {
  unsigned seed;
  // Linear congruential step. Bits from 16 up, taken modulo n, give a value in 0..n-1; n must not
  // be 0.
  unsigned next(unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  }
  // One to three blanks.
  String blanks() { return String(1 + next(3), ' '); }
  String pick(std::initializer_list<const char *> spellings) {
    const unsigned k = next(static_cast<unsigned>(spellings.size()));
    return *(spellings.begin() + k);
  }
};

// Builds the text and the expected function side by side. At depth 0 only kinds 0 (name) and 1
// (constant) occur, so recursion stops within 4 levels. Kind 2 is a negation, and kinds 3 to 6 are
// binary operators.
bdd random_condition(bddpp_manager &m, RandomText &r, int depth, String &text) {
  const unsigned kind = depth == 0 ? r.next(2) : r.next(7);
  if (kind == 0) {
    const char *names[] = {"a", "b", "c", "a.b", "And"};
    const char *name = names[r.next(5)];
    text += name;
    return m.Bdd_var_by_name(name);
  }
  if (kind == 1) {
    const bool one = r.next(2);
    text += one ? "1" : "0";
    return one ? m.Bdd_one() : m.Bdd_zero();
  }
  if (kind == 2) {
    text += r.pick({"not", "NOT", "!", "~"}) + r.blanks();
    return m.Bdd_not(random_condition(m, r, depth - 1, text));
  }
  // Every binary operator is bracketed, so the expected function never depends on precedence.
  const bool square = r.next(2);
  text += square ? "[" : "(";
  text += r.blanks();
  const bdd left = random_condition(m, r, depth - 1, text);
  text += r.blanks();
  bdd result;
  // op 0 to 3 picks and, or, xor or xnor; the same op chooses the spelling here and the function
  // below.
  const unsigned op = kind - 3;
  if (op == 0) text += r.pick({"and", "AND", ".", "&"});
  if (op == 1) text += r.pick({"or", "OR", "+", "|"});
  if (op == 2) text += r.pick({"xor", "XOR"});
  if (op == 3) text += r.pick({"xnor", "XNOR"});
  text += r.blanks();
  const bdd right = random_condition(m, r, depth - 1, text);
  if (op == 0) result = m.Bdd_and(left, right);
  if (op == 1) result = m.Bdd_or(left, right);
  if (op == 2) result = m.Bdd_xor(left, right);
  if (op == 3) result = m.Bdd_xnor(left, right);
  text += r.blanks();
  text += square ? "]" : ")";
  return result;
}

TEST(RandomConditions, ParseToTheFunctionOfTheirTree) {
  bddpp_manager m;
  for (const char *name : signal_names) m.New_var_last(name);
  // A fixed seed makes the 500 texts the same on every run.
  RandomText r{2024};
  for (int i = 0; i < 500; ++i) {
    // Zero to two leading blanks.
    String text = String(r.next(3), ' ');
    const bdd expected = random_condition(m, r, 4, text);
    int status = -1;
    const bdd parsed = m.Parse_expression(text, status);
    ASSERT_EQ(status, 0) << text;
    // Bdd_equiv compares functions, so differently built diagrams of the same function still
    // match.
    EXPECT_TRUE(m.Bdd_equiv(parsed, expected)) << text;
  }
}

}  // namespace
