// The engine's exploration operations (if-then-else, quantification over a
// variable set, relational product, renaming, picking, counting) against
// truth tables of random functions, with a small node budget so that
// collections happen between the operations.
#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd_test_support.h"

namespace {

constexpr int kVars = 8;
constexpr int kRows = 1 << kVars;
using table = std::bitset<kRows>;

table truth(const bdd &f) {
  table t;
  std::vector<bool> x(kVars);
  for (int bits = 0; bits < kRows; ++bits) {
    for (int i = 0; i < kVars; ++i) x[i] = (bits >> i) & 1;
    t[bits] = eval(f, x);
  }
  return t;
}

// The assignments for which some values of the set's variables (a bit mask)
// satisfy t.
table exists(const table &t, int set) {
  table r;
  for (int bits = 0; bits < kRows; ++bits)
    for (int sub = set;; sub = (sub - 1) & set) {
      if (t[(bits & ~set) | sub]) r[bits] = true;
      if (sub == 0) break;
    }
  return r;
}

std::vector<int> ids_of(int set) {
  std::vector<int> ids;
  for (int v = 0; v < kVars; ++v)
    if ((set >> v) & 1) ids.push_back(v);
  return ids;
}

class Fixture : public ::testing::Test {
 protected:
  Fixture() : m(3000), rng(2026) {
    for (int v = 0; v < kVars; ++v) m.New_var_last("v" + std::to_string(v));
  }
  // A random function: a random sum of random cubes, or the xor of two.
  bdd random_function() {
    auto sum = [&] {
      bdd f = m.Bdd_zero();
      for (int c = static_cast<int>(rng() % 6); c >= 0; --c) {
        bdd cube = m.Bdd_one();
        for (int l = static_cast<int>(rng() % 4); l >= 0; --l) {
          const bdd v = m.Bdd_var_by_id(static_cast<int>(rng() % kVars));
          cube = m.Bdd_and(cube, rng() % 2 ? v : m.Bdd_not(v));
        }
        f = m.Bdd_or(f, cube);
      }
      return f;
    };
    const bdd f = sum();
    return rng() % 4 == 0 ? m.Bdd_xor(f, sum()) : f;
  }
  int random_set() { return static_cast<int>(rng() % kRows); }

  bddpp_manager m;
  std::mt19937 rng;
};

TEST_F(Fixture, IteMatchesItsTruthTable) {
  for (int round = 0; round < 300; ++round) {
    const bdd f = random_function(), g = random_function(), h = random_function();
    const table tf = truth(f);
    EXPECT_EQ(truth(m.Bdd_ite(f, g, h)), (tf & truth(g)) | (~tf & truth(h))) << round;
  }
}

TEST_F(Fixture, ExistsAndRelationalProductMatchTheirTruthTables) {
  for (int round = 0; round < 300; ++round) {
    const bdd f = random_function(), g = random_function();
    const int set = random_set();
    const bdd vars = m.Bdd_var_set(ids_of(set));
    EXPECT_EQ(truth(m.Bdd_exists(f, vars)), exists(truth(f), set)) << round;
    EXPECT_EQ(truth(m.Bdd_and_exists(f, g, vars)), exists(truth(f) & truth(g), set)) << round;
    // The set may also be given as any cube over its variables.
    const bdd mixed = m.Bdd_and(vars, m.Bdd_one());
    EXPECT_EQ(m.Bdd_exists(f, m.Bdd_not(m.Bdd_var_by_id(0))), m.Bdd_exists(f, m.Bdd_var_set({0})));
    EXPECT_EQ(m.Bdd_exists(f, mixed), m.Bdd_exists(f, vars));
  }
}

// Renaming substitutes variables: rename(f)(x) = f(y) with y[v] = x[map v].
// Maps that swap the order, merge two variables or move one below another
// are all drawn.
TEST_F(Fixture, RenamingSubstitutesVariables) {
  for (int round = 0; round < 200; ++round) {
    std::vector<int> from, to, map(kVars);
    for (int v = 0; v < kVars; ++v) map[v] = v;
    for (int k = static_cast<int>(rng() % 5); k >= 0; --k) {
      const int a = static_cast<int>(rng() % kVars), b = static_cast<int>(rng() % kVars);
      from.push_back(a);
      to.push_back(b);
      map[a] = b;
    }
    // Later pairs of one source win, as the table is filled in order.
    const int renaming = m.New_renaming(from, to);
    const bdd f = random_function();
    const table tf = truth(f);
    table expected;
    for (int bits = 0; bits < kRows; ++bits) {
      int y = 0;
      for (int v = 0; v < kVars; ++v) y |= ((bits >> map[v]) & 1) << v;
      expected[bits] = tf[y];
    }
    EXPECT_EQ(truth(m.Bdd_rename(f, renaming)), expected) << round;
  }
}

TEST_F(Fixture, CurrentAndNextStateRenamingsAreInverse) {
  // Variables interleaved current, next: 0 1, 2 3, 4 5, 6 7.
  const std::vector<int> current = {0, 2, 4, 6}, next = {1, 3, 5, 7};
  const int to_next = m.New_renaming(current, next), to_current = m.New_renaming(next, current);
  for (int round = 0; round < 100; ++round) {
    const bdd f = m.Bdd_exists(random_function(), m.Bdd_var_set(next));
    EXPECT_EQ(m.Bdd_rename(m.Bdd_rename(f, to_next), to_current), f) << round;
  }
}

TEST_F(Fixture, PickedAssignmentSatisfiesAndGivesTheSetAValue) {
  for (int round = 0; round < 300; ++round) {
    const bdd f = random_function();
    const int set = random_set();
    const bdd picked = m.Bdd_pick_one(f, m.Bdd_var_set(ids_of(set)));
    if (m.Bdd_is_zero_tautologic(f)) {
      EXPECT_TRUE(m.Bdd_is_zero_tautologic(picked));
      continue;
    }
    EXPECT_EQ(m.Bdd_is_cube(picked), 1);
    EXPECT_EQ(m.Bdd_imply(picked, f), 1) << round;
    for (int v : ids_of(set)) EXPECT_EQ(m.Bdd_depends_on(picked, m.Bdd_var_by_id(v)), 1);
  }
  // Absent first: the first true path prefers 0 for every variable.
  const bdd x = m.Bdd_var_by_id(0), y = m.Bdd_var_by_id(1);
  EXPECT_EQ(m.Bdd_pick_one(m.Bdd_or(x, y), m.Bdd_var_set({0, 1})),
            m.Bdd_and(m.Bdd_not(x), y));
}

TEST_F(Fixture, CountsAssignmentsOfTheSet) {
  for (int round = 0; round < 300; ++round) {
    const bdd f = random_function();
    const int set = random_set();
    const table projected = exists(truth(f), ~set & (kRows - 1));
    // Each assignment of the set appears 2^(others) times in the projection.
    const size_t others = kVars - ids_of(set).size();
    const size_t expected = projected.count() >> others;
    EXPECT_EQ(m.Bdd_count_over(f, m.Bdd_var_set(ids_of(set))).to_string(),
              std::to_string(expected))
        << round;
  }
}

TEST(BddCount, WideCountsAreExact) {
  bddpp_manager m;
  std::vector<int> ids;
  for (int v = 0; v < 200; ++v) ids.push_back(m.New_var_last("s" + std::to_string(v)).mon_node()->var_index);
  const bdd all = m.Bdd_var_set(ids);
  EXPECT_EQ(m.Bdd_count_over(m.Bdd_one(), all).to_string(),
            "1606938044258990275541962092341162602522202993782792835301376");
  // One variable fixed halves it; its negation counts the other half.
  const bdd s7 = m.Bdd_var_by_id(7);
  EXPECT_EQ(m.Bdd_count_over(s7, all).to_string(),
            "803469022129495137770981046170581301261101496891396417650688");
  EXPECT_EQ(m.Bdd_count_over(m.Bdd_zero(), all).to_string(), "0");
  bdd_count c(1000000000u);
  c -= bdd_count(1);
  EXPECT_EQ(c.to_string(), "999999999");
}

// A renaming whose result needs more nodes than the budget throws, and the
// manager goes on answering.
TEST(BddRelationalBudget, OperationsRespectTheBudget) {
  bddpp_manager m(600);
  std::vector<bdd> x, y;
  std::vector<int> ys, ws;
  for (int i = 0; i < 12; ++i) {
    x.push_back(m.New_var_last("x" + std::to_string(i)));
    y.push_back(m.New_var_last("y" + std::to_string(i)));
    ys.push_back(y.back().mon_node()->var_index);
  }
  for (int i = 0; i < 12; ++i) ws.push_back(m.New_var_last("w" + std::to_string(i)).mon_node()->var_index);
  // x_i or y_i for every i, interleaved: small. With every y moved below
  // every x it needs a node per subset of the x.
  bdd f = m.Bdd_one();
  for (int i = 0; i < 12; ++i) f = m.Bdd_and(f, m.Bdd_or(x[i], y[i]));
  EXPECT_THROW(m.Bdd_rename(f, m.New_renaming(ys, ws)), bdd_budget_exceeded);
  EXPECT_EQ(m.Bdd_and_exists(m.Bdd_and(x[0], y[0]), m.Bdd_not(x[1]), m.Bdd_var_set({0, 2})), y[0]);
}

}  // namespace
