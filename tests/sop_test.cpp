// Sums of products: the three cover methods, prime and essential implicants,
// and the printed texts with their separators and affixes.
#include <gtest/gtest.h>

#include <vector>

#include "bdd/bddpp.h"

namespace {

// Variables declared a, b, c (in that order, which is the order of literals).
class SopTest : public testing::Test {
 protected:
  // The manager is the first member, so it exists before a, b and c are made from it, and members
  // start in declaration order, which makes a, b, c the literal order of every expected text.
  bddpp_manager m;
  bdd a = m.New_var_last("a");
  bdd b = m.New_var_last("b");
  bdd c = m.New_var_last("c");
  bdd na = m.Bdd_not(a), nb = m.Bdd_not(b), nc = m.Bdd_not(c);

  bdd And(const bdd &f, const bdd &g) { return m.Bdd_and(f, g); }
  bdd Or(const bdd &f, const bdd &g) { return m.Bdd_or(f, g); }
  String Text(const bdd &f, int method = 2) {
    return m.Print_sop_to_String(" or ", " and ", "not ", "", f, method);
  }
  // Copies a cover into a vector so EXPECT_EQ compares the bdds one by one, order included.
  std::vector<bdd> Vec(const bdd_list &l) { return std::vector<bdd>(l.begin(), l.end()); }
};

// Each case is printed by method 2; a constant prints as "0" or "1", and a tautology such as a or
// not a prints as "1".
TEST_F(SopTest, DeterminismCheckTexts) {
  struct Case {
    bdd f;
    const char *text;
  } cases[] = {
      {m.Bdd_zero(), "0"},
      {m.Bdd_one(), "1"},
      {a, "a"},
      {na, "not a"},
      {Or(a, b), "a or b"},
      {Or(a, na), "1"},
      {Or(And(a, b), And(na, c)), "a and b or not a and c"},
      {And(c, na), "not a and c"},  // declaration order, not writing order
      {Or(And(a, b), c), "a and b or c"},
      {m.Bdd_xor(a, b), "a and not b or not a and b"},
      // Products in the order the primes are found, literals in declaration order.
      {m.Bdd_not(And(And(a, b), c)), "not c or not b or not a"},
      // Not all equal: six primes, none essential; the disjoint step picks
      // three of them.
      {Or(Or(And(na, b), And(nb, c)), And(a, nc)), "a and not c or not a and b or not b and c"},
  };
  for (const auto &k : cases) EXPECT_EQ(Text(k.f), k.text);
}

TEST(SopOrder, LiteralsFollowTheDeclarationOrder) {
  bddpp_manager m;
  const bdd b = m.New_var_last("b");
  const bdd a = m.New_var_last("a");
  // Here b is declared first, so the product prints "b and a" although a is the first operand.
  EXPECT_EQ(m.Print_sop_to_String(" or ", " and ", "not ", "", m.Bdd_and(a, b), 2), "b and a");
  EXPECT_EQ(m.Print_sop_to_String(" or ", " and ", "not ", "", m.Bdd_and(a, m.Bdd_not(b)), 2),
            "not b and a");
}

TEST_F(SopTest, SeparatorsAndAffixesAreCopiedAsGiven) {
  const bdd f = Or(And(a, nb), c);  // primes c, then a and not b
  EXPECT_EQ(m.Print_sop_to_String_pref_suff(" | ", "&", "!", "", f, "", "", 2), "c | a&!b");
  // The prefix and suffix wrap each variable name and sit inside the negation affixes, as
  // "not(pre_b_x)" shows; no blanks are added around any separator.
  EXPECT_EQ(m.Print_sop_to_String_pref_suff("+", ".", "not(", ")", f, "pre_", "_x", 2),
            "pre_c_x+pre_a_x.not(pre_b_x)");
  // With every separator empty the products run together: c, then a and b, give "cab".
  EXPECT_EQ(m.Print_sop_to_String("", "", "", "", f, 2), "cab");
  // In a single product the negation affixes go around the wrapped name, "~<a>'"; the constants
  // print as "0" and "1" with no affixes.
  EXPECT_EQ(m.Print_product_to_String_pref_suff(" & ", "~", "'", And(na, c), "<", ">"),
            "~<a>' & <c>");
  EXPECT_EQ(m.Print_product_to_String_pref_suff(" & ", "~", "", m.Bdd_zero(), "<", ">"), "0");
  EXPECT_EQ(m.Print_product_to_String_pref_suff(" & ", "~", "", m.Bdd_one(), "<", ">"), "1");
}

TEST_F(SopTest, MethodZeroListsDisjointPathsThenBranchFirst) {
  bdd_list cover;
  // The paths with a true come first: a.b, then a.!b.c, then !a.c, none overlapping; the constant
  // one gives a one-product cover and zero an empty cover, which still prints as "0".
  m.Bdd_sop(Or(And(a, b), c), cover, 0);
  EXPECT_EQ(Vec(cover), (std::vector<bdd>{And(a, b), And(And(a, nb), c), And(na, c)}));
  m.Bdd_sop(m.Bdd_one(), cover, 0);
  EXPECT_EQ(Vec(cover), std::vector<bdd>{m.Bdd_one()});
  m.Bdd_sop(m.Bdd_zero(), cover, 0);
  EXPECT_TRUE(cover.empty());
  EXPECT_EQ(Text(Or(And(a, b), c), 0), "a and b or a and not b and c or not a and c");
  EXPECT_EQ(Text(m.Bdd_zero(), 0), "0");
}

TEST_F(SopTest, MethodOneExpandsPathsAndDropsCoveredEntries) {
  bdd_list cover;
  // Paths a.b, a.!b.c, !a.c expand to a.b, c, c; the first c is covered by
  // the others and goes, the second stays.
  m.Bdd_sop(Or(And(a, b), c), cover, 1);
  EXPECT_EQ(Vec(cover), (std::vector<bdd>{And(a, b), c}));
  // Unlike method 0, method 1 gives zero a cover of one product, zero itself.
  m.Bdd_sop(m.Bdd_zero(), cover, 1);
  EXPECT_EQ(Vec(cover), std::vector<bdd>{m.Bdd_zero()});
  m.Bdd_sop(m.Bdd_one(), cover, 1);
  EXPECT_EQ(Vec(cover), std::vector<bdd>{m.Bdd_one()});
}

// Essentials and others split the primes and keep their order: in the first case b and c is
// already covered by a and b with not a and c, so it is the one non-essential prime; zero's only
// prime is zero and counts as non-essential, one's is essential.
TEST_F(SopTest, PrimesInOrderOfFirstInsertion) {
  struct Case {
    const char *name;
    bdd f;
    std::vector<bdd> primes, essentials, others;
  } cases[] = {
      {"a and b or not a and c",
       Or(And(a, b), And(na, c)),
       {And(a, b), And(na, c), And(b, c)},
       {And(a, b), And(na, c)},
       {And(b, c)}},
      {"a or b", Or(a, b), {a, b}, {a, b}, {}},
      {"false", m.Bdd_zero(), {m.Bdd_zero()}, {}, {m.Bdd_zero()}},
      {"true", m.Bdd_one(), {m.Bdd_one()}, {m.Bdd_one()}, {}},
      {"not all equal",
       Or(Or(And(na, b), And(nb, c)), And(a, nc)),
       {And(a, nc), And(a, nb), And(na, b), And(na, c), And(b, nc), And(nb, c)},
       {},
       {And(a, nc), And(a, nb), And(na, b), And(na, c), And(b, nc), And(nb, c)}},
  };
  for (const auto &k : cases) {
    bdd_list primes, essentials, others;
    m.Bdd_prime_implicants(k.f, primes);
    EXPECT_EQ(Vec(primes), k.primes) << k.name;
    m.Bdd_essential_implicants(k.f, essentials, others);
    EXPECT_EQ(Vec(essentials), k.essentials) << k.name;
    EXPECT_EQ(Vec(others), k.others) << k.name;
  }
}

TEST_F(SopTest, TernaryTreeListsThePrimesOfItsFunction) {
  Tdd tree(&m, Or(And(a, b), And(na, c)));
  bdd_list primes;
  // The tree gives the same primes, in the same order, as Bdd_prime_implicants gives for the first
  // case of the table above.
  tree.Bdd_prime_implicants(primes);
  EXPECT_EQ(Vec(primes), (std::vector<bdd>{And(a, b), And(na, c), And(b, c)}));
}

TEST_F(SopTest, AFunctionOfAnotherManagerEndsTheProgram) {
  // EXPECT_EXIT runs the block in a child process, where a bdd of another manager makes Bdd_sop
  // print this message and exit with code 1; the addresses vary per run, so the pattern accepts
  // any hex digits.
  EXPECT_EXIT(
      {
        bddpp_manager other;
        const bdd x = other.New_var_last("x");
        bdd_list cover;
        m.Bdd_sop(x, cover, 2);
      },
      testing::ExitedWithCode(1),
      "ERROR in bddpp_manager::Bdd_sop\\(\\):\n   bdd is not allocated or associated with a bad "
      "BDD manager: awaited 0x[0-9a-f]+ found: 0x[0-9a-f]+ \\.\\.\\.");
}

}  // namespace
