// Decision-diagram engine under memory pressure: dead nodes are reclaimed,
// live functions keep their meaning through every collection, and the node
// budget gives an exception instead of a crash.
#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd_test_support.h"

namespace {

constexpr int kVars = 8;
using table = std::bitset<1 << kVars>;

// Truth table of f over all assignments of the manager's kVars variables.
table truth(const bdd &f) {
  table t;
  std::vector<bool> x(kVars);
  for (int bits = 0; bits < (1 << kVars); ++bits) {
    for (int i = 0; i < kVars; ++i) x[i] = (bits >> i) & 1;
    t[bits] = eval(f, x);
  }
  return t;
}

table var_table(int v) {
  table t;
  for (int bits = 0; bits < (1 << kVars); ++bits) t[bits] = (bits >> v) & 1;
  return t;
}

// Random connectives over a pool of live functions whose truth tables are
// kept beside them; a small budget makes the manager collect often.
TEST(BddReclaim, RandomFunctionsKeepTheirMeaningThroughCollections) {
  bddpp_manager m(4000);
  std::vector<bdd> live;
  std::vector<table> expected;
  for (int v = 0; v < kVars; ++v) {
    live.push_back(m.New_var_last("v" + std::to_string(v)));
    expected.push_back(var_table(v));
  }
  std::mt19937 rng(14);
  for (int step = 0; step < 4000; ++step) {
    const size_t i = rng() % live.size(), j = rng() % live.size();
    bdd r;
    table t;
    switch (rng() % 5) {
      case 0: r = m.Bdd_and(live[i], live[j]); t = expected[i] & expected[j]; break;
      case 1: r = m.Bdd_or(live[i], live[j]); t = expected[i] | expected[j]; break;
      case 2: r = m.Bdd_xor(live[i], live[j]); t = expected[i] ^ expected[j]; break;
      case 3: r = m.Bdd_not(live[i]); t = ~expected[i]; break;
      default: {
        const int v = static_cast<int>(rng() % kVars);
        r = m.Bdd_exist(live[i], m.Bdd_var_by_id(v));
        for (int bits = 0; bits < (1 << kVars); ++bits)
          t[bits] = expected[i][bits | (1 << v)] || expected[i][bits & ~(1 << v)];
      }
    }
    ASSERT_EQ(truth(r), t) << "step " << step;
    // Keep a window of functions: older ones die and become garbage.
    if (live.size() < 40) {
      live.push_back(r);
      expected.push_back(t);
    } else {
      const size_t k = kVars + rng() % (live.size() - kVars);
      live[k] = r;
      expected[k] = t;
    }
  }
  EXPECT_GT(m.Gc_calls(), 0);
  EXPECT_LE(m.Node_count(), m.Node_budget());
  // Canonical form survives the collections: equal tables, equal handles.
  for (size_t a = 0; a < live.size(); ++a)
    for (size_t b = 0; b < live.size(); ++b)
      EXPECT_EQ(live[a] == live[b], expected[a] == expected[b]) << a << " " << b;
}

TEST(BddReclaim, CollectionFreesDeadNodesAndKeepsLiveOnes) {
  bddpp_manager m;
  const bdd a = m.New_var_last("a"), b = m.New_var_last("b"), c = m.New_var_last("c");
  const size_t with_variables = m.Node_count();  // the constant and three literals
  EXPECT_EQ(with_variables, 4u);
  const bdd kept = m.Bdd_or(m.Bdd_and(a, b), c);
  { const bdd dropped = m.Bdd_xor(m.Bdd_xor(a, b), c); }
  const size_t before = m.Node_count();
  m.Collect_garbage();
  EXPECT_LT(m.Node_count(), before);
  EXPECT_EQ(m.Gc_calls(), 1);
  // Only kept's nodes remain beside the literals, and they still denote it.
  EXPECT_EQ(m.Node_count(), with_variables + 2);
  EXPECT_EQ(kept, m.Bdd_or(m.Bdd_and(a, b), c));
  EXPECT_EQ(m.Bdd_var_by_name("b"), b);
  // Freed slots are reused.
  const bdd again = m.Bdd_xor(m.Bdd_xor(a, b), c);
  EXPECT_EQ(truth(again), truth(m.Bdd_xnor(m.Bdd_xnor(a, b), c)));
}

TEST(BddReclaim, ABudgetTooSmallThrowsAndLeavesTheManagerUsable) {
  // x0 and y0 or ... or x11 and y11, x's declared first: 2^12 nodes at least.
  bddpp_manager m(1000);
  std::vector<bdd> x, y;
  for (int i = 0; i < 12; ++i) x.push_back(m.New_var_last("x" + std::to_string(i)));
  for (int i = 0; i < 12; ++i) y.push_back(m.New_var_last("y" + std::to_string(i)));
  const bdd small = m.Bdd_and(x[0], y[0]);
  EXPECT_THROW(
      {
        bdd f = m.Bdd_zero();
        for (int i = 0; i < 12; ++i) f = m.Bdd_or(f, m.Bdd_and(x[i], y[i]));
      },
      bdd_budget_exceeded);
  EXPECT_LE(m.Node_count(), m.Node_budget());
  // Earlier handles keep their meaning and new work within the budget runs.
  EXPECT_EQ(small, m.Bdd_and(y[0], x[0]));
  const bdd g = m.Bdd_or(small, m.Bdd_and(x[1], y[1]));
  EXPECT_EQ(m.Bdd_and(g, small), small);
  EXPECT_EQ(m.Bdd_imply(m.Bdd_satisfy(g), g), 1);
  // The same function fits in a larger budget.
  m.Set_node_budget(1 << 16);
  bdd f = m.Bdd_zero();
  for (int i = 0; i < 12; ++i) f = m.Bdd_or(f, m.Bdd_and(x[i], y[i]));
  EXPECT_FALSE(m.Bdd_is_zero_tautologic(f));
}

TEST(BddReclaim, SupportIsComputedOnDemand) {
  bddpp_manager m;
  const bdd a = m.New_var_last("a"), b = m.New_var_last("b"), c = m.New_var_last("c"),
            d = m.New_var_last("d");
  const bdd f = m.Bdd_or(m.Bdd_and(a, c), m.Bdd_and(m.Bdd_not(a), d));
  EXPECT_EQ(m.set_of_id_depend_on(f), (std::set<int>{0, 2, 3}));
  std::vector<int> flags;
  m.Present_variables(f, flags);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(m.Bdd_depends_on(f, b), 0);
  EXPECT_EQ(m.Bdd_depends_on(f, d), 1);
  EXPECT_EQ(m.exists_common_variables(f, b), 0);
  EXPECT_EQ(m.exists_common_variables(f, m.Bdd_xor(b, d)), 1);
  // The walk leaves no mark the structure print would see.
  std::ostringstream first, second;
  m.Print_bdd_structure(first, f);
  m.set_of_id_depend_on(f);
  m.Print_bdd_structure(second, f);
  EXPECT_EQ(first.str(), second.str());
}

}  // namespace
