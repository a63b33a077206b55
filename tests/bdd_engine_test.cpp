// Decision-diagram engine: variables, connectives, canonical form, cubes,
// restriction, reference counts and the diagnostic prints.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd_test_support.h"

namespace {

// Bit i of bits gives variable i: bits 5 with count 3 gives {true, false, true}, that is x and z
// true and y false.
std::vector<bool> assignment(int bits, int count) {
  std::vector<bool> x(count);
  for (int i = 0; i < count; ++i) x[i] = (bits >> i) & 1;
  return x;
}

// A manager with the variables x, y, z (numbers 0, 1, 2).
class BddTest : public testing::Test {
 protected:
  // Members are set up in declaration order, so the manager exists first and x, y and z get the
  // numbers 0, 1 and 2.
  bddpp_manager m;
  bdd x = m.New_var_last("x");
  bdd y = m.New_var_last("y");
  bdd z = m.New_var_last("z");
  // Negated literals are built once here and reused by every test.
  bdd nx = m.Bdd_not(x), ny = m.Bdd_not(y), nz = m.Bdd_not(z);
  bdd one = m.Bdd_one(), zero = m.Bdd_zero();

  bdd And(const bdd &f, const bdd &g) { return m.Bdd_and(f, g); }
  bdd Or(const bdd &f, const bdd &g) { return m.Bdd_or(f, g); }
};

// Checks true and false on a manager with no variables.
TEST(BddConstants, AManagerWithoutVariablesHasTrueAndFalse) {
  bddpp_manager m;
  const bdd t = m.Bdd_one(), f = m.Bdd_zero();
  EXPECT_NE(t, f);
  EXPECT_EQ(t, m.Bdd_one());
  EXPECT_EQ(m.Bdd_not(t), f);
  EXPECT_EQ(m.Bdd_not(f), t);
  EXPECT_EQ(t.mon_node(), f.mon_node());  // one terminal, two links
  // The second argument gives the constant to compare against: 1 only when the function is that
  // constant.
  EXPECT_EQ(m.Bdd_is_tautology(t, 1), 1);
  EXPECT_EQ(m.Bdd_is_tautology(t, 0), 0);
  EXPECT_EQ(m.Bdd_is_tautology(f, 0), 1);
  EXPECT_EQ(m.Bdd_is_one_tautologic(f), 0);
  EXPECT_EQ(m.Bdd_is_zero_tautologic(f), 1);
  EXPECT_EQ(m.Var_count(), 0);
  EXPECT_EQ(m.Bdd_version(), "4.9");
}

TEST(BddVariables, DeclaringANameTwiceGivesTheSameLiteral) {
  bddpp_manager m;
  const bdd a = m.New_var_last("a");
  const bdd b = m.New_var_last("b");
  // Redeclaring "a" returns the existing literal and adds no variable, so the count stays at 2.
  const bdd again = m.New_var_last("a");
  EXPECT_EQ(again, a);
  EXPECT_NE(a, b);
  EXPECT_EQ(m.Var_count(), 2);
  EXPECT_EQ(m.Index_var_by_name("a"), 0);
  EXPECT_EQ(m.Index_var_by_name("b"), 1);
  EXPECT_EQ(m.Bdd_var_by_name("b"), b);
  EXPECT_EQ(m.Bdd_var_by_id(0), a);
  EXPECT_EQ(m.Bdd_var_by_index(1), b);
  // Index -1, the constant's index in the prints below, maps to true.
  EXPECT_EQ(m.Bdd_var_by_index(-1), m.Bdd_one());
}

TEST(BddVariables, UnknownNamesGiveFalseAndMinusOne) {
  bddpp_manager m;
  m.New_var_last("a");
  EXPECT_EQ(m.Bdd_var_by_name("A"), m.Bdd_zero());  // names are case-sensitive
  // Lookup by name is case-sensitive, so "A" is unknown and gives -1.
  EXPECT_EQ(m.Index_var_by_name("A"), -1);
}

TEST(BddVariables, TheSeventeenthVariableGrowsTheTablesAndKeepsEveryLiteral) {
  bddpp_manager m;
  std::vector<bdd> literals;
  for (int i = 0; i < 16; ++i) literals.push_back(m.New_var_last("v" + std::to_string(i)));
  // The capacity doubles from 16 to 32 on the seventeenth variable.
  EXPECT_EQ(m.Var_capacity(), 16);
  const bdd conj = m.Bdd_and(literals[0], literals[15]);
  const bdd v16 = m.New_var_last("v16");
  EXPECT_EQ(m.Var_capacity(), 32);
  EXPECT_EQ(m.Var_count(), 17);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(m.Bdd_var_by_id(i), literals[i]) << i;
    EXPECT_EQ(m.Bdd_var_by_name("v" + std::to_string(i)), literals[i]) << i;
  }
  // After growth, building the same conjunction again still returns the handle made before it, so
  // existing nodes stay in the unique table.
  EXPECT_EQ(m.Bdd_and(literals[0], literals[15]), conj);
  EXPECT_EQ(m.Bdd_var_by_index(16), v16);
}

// Each bad request prints a message on stderr and returns a value instead of ending the program.
TEST(BddVariables, OutOfRangeRequestsReportAndReturnAHarmlessValue) {
  bddpp_manager m;
  m.New_var_last("a");
  struct Case {
    std::function<bdd()> call;
    bdd expected;
    const char *message;
  } cases[] = {
      {[&] { return m.Bdd_var_by_id(1); }, m.Bdd_zero(),
       "calling bddpp_manager::Bdd_var_by_id() with id= 1 :out of range!\n"},
      {[&] { return m.Bdd_var_by_id(-1); }, m.Bdd_zero(),
       "calling bddpp_manager::Bdd_var_by_id() with id= -1 :out of range!\n"},
      {[&] { return m.Bdd_var_by_index(5); }, bdd(),
       "calling bddpp_manager::Bdd_var_by_index() with index= 5 :out of range!\n"},
      {[&] { return m.Bdd_if(m.Bdd_one()); }, m.Bdd_zero(),
       "\ncalling bddpp_manager::Bdd_if() with bdd index= -1 :out of range!\n"},
  };
  for (const Case &c : cases) {
    // Captures stderr per call, so each message is matched alone.
    testing::internal::CaptureStderr();
    const bdd r = c.call();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(r, c.expected) << c.message;
  }
}

// Each case is checked at all 8 assignments. For example, bits 6 is x false, y true and z true,
// where the mux gives z, that is true.
TEST_F(BddTest, ConnectivesFollowTheirTruthTables) {
  struct Case {
    const char *name;
    bdd f;
    std::function<bool(bool, bool, bool)> expected;
  } cases[] = {
      {"and", And(x, y), [](bool a, bool b, bool) { return a && b; }},
      {"or", Or(x, nz), [](bool a, bool, bool c) { return a || !c; }},
      {"xor", m.Bdd_xor(x, z), [](bool a, bool, bool c) { return a != c; }},
      {"xnor", m.Bdd_xnor(y, z), [](bool, bool b, bool c) { return b == c; }},
      {"not and", m.Bdd_not(And(x, ny)), [](bool a, bool b, bool) { return !(a && !b); }},
      {"mux", Or(And(x, y), And(nx, z)), [](bool a, bool b, bool c) { return a ? b : c; }},
      {"majority", Or(Or(And(x, y), And(x, z)), And(y, z)),
       [](bool a, bool b, bool c) { return (a + b + c) >= 2; }},
      {"parity", m.Bdd_xor(m.Bdd_xor(x, y), z), [](bool a, bool b, bool c) { return a ^ b ^ c; }},
      {"and with false", And(x, zero), [](bool, bool, bool) { return false; }},
      {"or with true", Or(nz, one), [](bool, bool, bool) { return true; }},
  };
  for (const Case &c : cases) {
    for (int bits = 0; bits < 8; ++bits) {
      const std::vector<bool> v = assignment(bits, 3);
      EXPECT_EQ(eval(c.f, v), c.expected(v[0], v[1], v[2])) << c.name << " at " << bits;
    }
  }
}

// Canonical form means equal functions share one handle: commuted operands, De Morgan,
// distribution, absorption and reordered xor all compare equal.
TEST_F(BddTest, EqualFunctionsBuiltDifferentlyGiveEqualHandles) {
  const std::pair<bdd, bdd> pairs[] = {
      {And(x, y), And(x, y)},
      {And(x, y), And(y, x)},
      {And(x, y), m.Bdd_not(Or(nx, ny))},
      {And(x, nx), zero},
      {Or(x, nx), one},
      {m.Bdd_xor(x, x), zero},
      {m.Bdd_xor(x, y), m.Bdd_xnor(x, ny)},
      {Or(x, And(y, z)), And(Or(x, y), Or(x, z))},
      {Or(And(x, y), And(nx, y)), y},
      {m.Bdd_xor(m.Bdd_xor(x, y), z), m.Bdd_xor(x, m.Bdd_xor(z, y))},
  };
  int i = 0;
  for (const auto &p : pairs) EXPECT_EQ(p.first, p.second) << "pair " << i++;
  // The inequalities show that equality is not always true.
  EXPECT_NE(And(x, y), Or(x, y));
  EXPECT_NE(x, nx);
}

// Walks every node reachable from the functions and checks the canonical
// form: one terminal, order, reduction and uniqueness.
TEST_F(BddTest, EveryReachableNodeIsInCanonicalForm) {
  const bdd functions[] = {Or(And(x, y), And(nx, z)),
                           m.Bdd_xor(m.Bdd_xor(x, y), z),
                           And(Or(x, nz), Or(ny, z)),
                           m.Bdd_not(Or(And(x, ny), nz)),
                           x,
                           nz};
  std::set<const bdd_node *> seen;
  std::map<std::tuple<int, const bdd_node *, const bdd_node *, int>, const bdd_node *> keys;
  // Depth-first walk. The seen set visits each shared node once and stops on cycles.
  std::function<void(const bdd_node *)> walk = [&](const bdd_node *n) {
    if (!seen.insert(n).second) return;
    if (n->is_constant()) {
      // Both true and false reach the single terminal, so every constant node must be one's node.
      EXPECT_EQ(n, one.mon_node());
      return;
    }
    for (const bdd_node *child : {n->then_node, n->else_node}) {
      if (!child->is_constant()) {
        // Variable order: a node's index is below that of any non-constant child.
        EXPECT_LT(n->var_index, child->var_index);
      }
    }
    // A node whose else is its then with a normal link would not depend on its variable, so
    // reduction forbids it. With a complemented link the two branches differ.
    EXPECT_FALSE(n->then_node == n->else_node && n->else_link_type == 1);
    if (n->is_variable()) {
      // A literal's node has its else link complemented, and it is the very node its literal
      // handle holds.
      EXPECT_EQ(n->else_link_type, -1);
      EXPECT_EQ(n, m.Bdd_var_by_id(n->var_index).mon_node());
    }
    const auto key = std::make_tuple(n->var_index, n->then_node, n->else_node, n->else_link_type);
    // Two nodes with the same variable, children and link would break uniqueness.
    EXPECT_TRUE(keys.emplace(key, n).second) << "two nodes for one key";
    walk(n->then_node);
    walk(n->else_node);
  };
  for (const bdd &f : functions) walk(f.mon_node());
  // More than five nodes show the walk really went through the diagrams.
  EXPECT_GT(seen.size(), 5u);
}

TEST_F(BddTest, EquivalenceImplicationAndExclusion) {
  struct Case {
    bdd f, g;
    int equiv, imply, excl;
  } cases[] = {
      {And(x, y), And(y, x), 1, 1, 0},
      {And(x, y), x, 0, 1, 0},
      {x, And(x, y), 0, 0, 0},
      {x, nx, 0, 0, 1},
      {And(x, y), And(nx, z), 0, 0, 1},
      {zero, x, 0, 1, 1},
      {x, one, 0, 1, 0},
  };
  int i = 0;
  for (const Case &c : cases) {
    EXPECT_EQ(m.Bdd_equiv(c.f, c.g), c.equiv) << i;
    EXPECT_EQ(m.Bdd_imply(c.f, c.g), c.imply) << i;
    EXPECT_EQ(m.Bdds_excl(c.f, c.g), c.excl) << i;
    ++i;
  }
}

TEST_F(BddTest, LiteralAndCubeRecognition) {
  struct Case {
    const char *name;
    bdd f;
    // Constants and single literals count as cubes; an or or an xor of two variables does not.
    int is_var, is_negvar, is_cube;
  } cases[] = {
      {"x", x, 1, 0, 1},
      {"not x", nx, 0, 1, 1},
      {"x and not y", And(x, ny), 0, 0, 1},
      {"not x and y and not z", And(And(nx, y), nz), 0, 0, 1},
      {"true", one, 0, 0, 1},
      {"false", zero, 0, 0, 1},
      {"x or y", Or(x, y), 0, 0, 0},
      {"x xor z", m.Bdd_xor(x, z), 0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(m.Bdd_is_var(c.f), c.is_var) << c.name;
    EXPECT_EQ(m.Bdd_is_negvar(c.f), c.is_negvar) << c.name;
    EXPECT_EQ(m.Bdd_is_cube(c.f), c.is_cube) << c.name;
  }
}

TEST_F(BddTest, CofactorsAndTopVariable) {
  const bdd mux = Or(And(x, y), And(nx, z));
  // For mux = x ? y : z, the then branch is the function with x true, y, and the else branch is z.
  EXPECT_EQ(m.Bdd_then(mux), y);
  EXPECT_EQ(m.Bdd_else(mux), z);
  EXPECT_EQ(m.Bdd_if(mux), x);
  const bdd inverted = m.Bdd_not(mux);
  // Complementing the function complements both branches and keeps the top variable.
  EXPECT_EQ(m.Bdd_then(inverted), ny);
  EXPECT_EQ(m.Bdd_else(inverted), nz);
  EXPECT_EQ(m.Bdd_if(inverted), x);
  EXPECT_EQ(m.Bdd_if(And(ny, z)), y);
  // nz with z false is true.
  EXPECT_EQ(m.Bdd_else(nz), one);
}

TEST_F(BddTest, SupportQueries) {
  const bdd f = Or(And(x, y), nx);  // not x or y: depends on x and y
  // Variable numbers the function depends on: x is 0 and y is 1.
  EXPECT_EQ(m.set_of_id_depend_on(f), (std::set<int>{0, 1}));
  EXPECT_EQ(m.set_of_id_depend_on(one), std::set<int>{});
  std::vector<int> flags;
  m.Present_variables(f, flags);
  // One flag per declared variable, in variable order: x and y present, z absent.
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(m.Bdd_depends_on(f, x), 1);
  // A negated literal names the same variable, so it counts as x too.
  EXPECT_EQ(m.Bdd_depends_on(f, ny), 1);
  EXPECT_EQ(m.Bdd_depends_on(f, z), 0);
  EXPECT_EQ(m.Bdd_depends_on(one, z), 0);
  EXPECT_EQ(m.exists_common_variables(f, And(y, z)), 1);
  EXPECT_EQ(m.exists_common_variables(f, nz), 0);
  // A constant shares no variable with anything.
  EXPECT_EQ(m.exists_common_variables(f, one), 0);
}

TEST_F(BddTest, DependsOnRejectsAHandleOfAnotherManager) {
  bddpp_manager other;
  const bdd w = other.New_var_last("x");
  testing::internal::CaptureStderr();
  // A literal from another manager is refused with a message and the answer 0.
  EXPECT_EQ(m.Bdd_depends_on(x, w), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or bdd(s) not "
            "initialized!\n");
}

TEST_F(BddTest, RestrictionAndQuantification) {
  struct Case {
    const char *name;
    bdd result, expected;
  } cases[] = {
      {"reduce x or y by not x", m.Bdd_cube_reduce(Or(x, y), nx), y},
      {"reduce by a two-literal cube", m.Bdd_cube_reduce(Or(And(x, y), z), And(y, nz)), x},
      {"reduce keeps absent variables", m.Bdd_cube_reduce(Or(And(x, z), And(y, nz)), y), Or(x, nz)},
      {"reduce by true", m.Bdd_cube_reduce(And(x, y), one), And(x, y)},
      {"reduce by false", m.Bdd_cube_reduce(And(x, y), zero), And(x, y)},
      {"reduce a constant", m.Bdd_cube_reduce(zero, x), zero},
      {"exist x in x and y", m.Bdd_exist(And(x, y), x), y},
      {"exist by the negative literal", m.Bdd_exist(And(nx, y), nx), y},
      {"exist x in y", m.Bdd_exist(y, x), y},
      {"exist x in x xor y", m.Bdd_exist(m.Bdd_xor(x, y), x), one},
      {"exist by a non-literal", m.Bdd_exist(And(x, y), And(x, y)), And(x, y)},
      {"reduce without common variables", m.Bdd_reduce(And(x, y), nz), And(x, y)},
      {"reduce by a cube", m.Bdd_reduce(Or(And(x, y), z), And(x, nz)), y},
  };
  for (const Case &c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

// The satisfying cube follows the first path to true, trying the positive branch first. So "not x
// or z" gives x and z, not the shorter not x.
TEST_F(BddTest, SatisfyGivesTheFirstPathToTruePreferringPositiveLiterals) {
  struct Case {
    const char *name;
    bdd f, expected;
  } cases[] = {
      {"x or y", Or(x, y), x},
      {"not x and y", And(nx, y), And(nx, y)},
      {"not x", nx, nx},
      {"x xor y", m.Bdd_xor(x, y), And(x, ny)},
      {"not (x and y)", m.Bdd_not(And(x, y)), And(x, ny)},
      {"not x or z", Or(nx, z), And(x, z)},
      {"true", one, one},
  };
  for (const Case &c : cases) {
    const bdd cube = m.Bdd_satisfy(c.f);
    EXPECT_EQ(cube, c.expected) << c.name;
    // Whatever the path, the cube must imply the function.
    EXPECT_EQ(m.Bdd_imply(cube, c.f), 1) << c.name;
  }
}

TEST_F(BddTest, LiteralArraysRoundTrip) {
  // One entry per variable: 1 positive, 0 negative, 2 absent, so {1, 2, 0} is x and not z.
  const bdd cube = m.Literals_to_bdd({1, 2, 0});
  EXPECT_EQ(cube, And(x, nz));
  std::vector<int> values;
  m.Bdd_to_literals(cube, values);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 0}));
  m.Bdd_to_literals(And(And(nx, ny), z), values);
  EXPECT_EQ(values, (std::vector<int>{0, 0, 1}));
  m.Bdd_to_literals(zero, values);
  // False gives every variable absent, and all-absent builds true.
  EXPECT_EQ(values, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(m.Literals_to_bdd({2, 2, 2}), one);
}

TEST_F(BddTest, LiteralsOfANonCubeWarn) {
  // Each non-cube shape gives its own warning number; only the messages are checked, not what
  // values holds.
  std::vector<int> values;
  testing::internal::CaptureStderr();
  m.Bdd_to_literals(Or(x, y), values);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning 1: Bddpp_manager::Bdd_node_to_literals() not used with a cube ...\n");
  testing::internal::CaptureStderr();
  m.Bdd_to_literals(Or(And(x, y), And(nx, z)), values);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning 2: Bddpp_manager::Bdd_node_to_literals() not used with a cube ...\n");
  testing::internal::CaptureStderr();
  m.Bdd_to_literals(Or(nx, y), values);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning 3: Bddpp_manager::Bdd_node_to_literals() not used with a cube ...\n");
}

TEST_F(BddTest, NodeLookupRejectsABadOrderAndNegativeIndexes) {
  int link = 1;
  testing::internal::CaptureStderr();
  // The arguments are the variable index, then the then and else nodes and the link. Index 1 above
  // x's index 0 breaks the order and gives null with a fatal message.
  EXPECT_EQ(m.Find_or_create_bdd_node(1, 1, 1, x.mon_node(), one.mon_node(), link), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
            "  index 1 is not less than  its then node index (0)\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Find_or_create_bdd_node(2, 1, -1, one.mon_node(), y.mon_node(), link), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
            "  index 2 is not less than  its else node index (1)\n");
  link = 1;
  // Index -1 is the constant: the terminal is returned and the link set to -1.
  EXPECT_EQ(m.Find_or_create_bdd_node(-1, -1, 1, nullptr, nullptr, link), one.mon_node());
  EXPECT_EQ(link, -1);
  EXPECT_EQ(m.Find_or_create_bdd_node(-2, 1, 1, nullptr, nullptr, link), nullptr);
  // Both children the constant: the literal or the constant, with the then link.
  link = 1;
  // Index 1 is y, whose literal node has both children the terminal, so the existing literal's
  // node comes back and link is set to -1.
  EXPECT_EQ(m.Find_or_create_bdd_node(1, -1, 1, one.mon_node(), one.mon_node(), link),
            y.mon_node());
  EXPECT_EQ(link, -1);
}

// Every handle and every parent edge counts one reference on the node it points to.
TEST_F(BddTest, HandlesAndParentEdgesCountReferences) {
  bdd_node *yn = y.mon_node();
  const int before = yn->ref_count;
  {
    const bdd copy = y;
    EXPECT_EQ(yn->ref_count, before + 1);
    bdd assigned = x;
    // Moving from x to y adds one on y's node. Moving then to ny keeps the same node, so the count
    // does not change.
    assigned = copy;
    EXPECT_EQ(yn->ref_count, before + 2);
    assigned = ny;  // same node, other link
    EXPECT_EQ(yn->ref_count, before + 2);
  }
  // Leaving the block drops both handles' references.
  EXPECT_EQ(yn->ref_count, before);
  // x and y: a new node whose then edge refers to y's node.
  const bdd xy = And(x, y);
  // The new node is held only by xy, while y's node gains one from the new node's then edge.
  EXPECT_EQ(xy.mon_node()->ref_count, 1);
  EXPECT_EQ(yn->ref_count, before + 1);
}

TEST(BddMisuse, EndsTheProgramWithStatusOne) {
  struct Case {
    const char *name;
    std::function<void(bddpp_manager &, const bdd &)> call;
    const char *message;
  } cases[] = {
      {"and", [](bddpp_manager &m, const bdd &a) { m.Bdd_and(bdd(), a); },
       "ERROR: call bddpp_manager::Bdd_and\\(\\) with null reference"},
      {"or", [](bddpp_manager &m, const bdd &a) { m.Bdd_or(a, bdd()); },
       "ERROR: call bddpp_manager::Bdd_or\\(\\) with null reference"},
      {"then", [](bddpp_manager &m, const bdd &) { m.Bdd_then(m.Bdd_one()); },
       "ERROR in Bdd_then\\(\\): calling with a tautologic function!"},
      {"else", [](bddpp_manager &m, const bdd &) { m.Bdd_else(m.Bdd_zero()); },
       "ERROR in Bdd_else\\(\\): calling with a tautologic function!"},
      {"literals of true",
       [](bddpp_manager &m, const bdd &) {
         std::vector<int> v;
         m.Bdd_to_literals(m.Bdd_one(), v);
       },
       "constant 1 is not a literal \\.\\.\\."},
      {"restrict null", [](bddpp_manager &m, const bdd &a) { m.Bdd_cube_reduce(bdd(), a); },
       "Error in Bdd_cube_reduce\\(\\): bdd has a Null pointer!"},
      {"restrict by null", [](bddpp_manager &m, const bdd &a) { m.Bdd_cube_reduce(a, bdd()); },
       "Error in Bdd_cube_reduce\\(\\): assertion has a Null pointer!"},
      {"satisfy null", [](bddpp_manager &m, const bdd &) { m.Bdd_satisfy(bdd()); },
       "ERROR: call bddpp_manager::Bdd_OneSat\\(\\) with null reference"},
  };
  for (const Case &c : cases) {
    // Each case runs in a child process with its own manager. Exit code 1 is required, and stderr
    // is matched as a regular expression, which is why parentheses and dots are escaped.
    EXPECT_EXIT(
        {
          bddpp_manager m;
          const bdd a = m.New_var_last("a");
          c.call(m, a);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
  }
}

// Prints number the nodes in order of first visit and start at 1 each time. A complemented link
// prints as not( ... ) around its target.
TEST_F(BddTest, StructurePrint) {
  struct Case {
    const char *name;
    bdd f;
    const char *text;
  } cases[] = {
      {"true", one, "1 (node: 1,index: -1)\n"},
      {"false", zero, "not(\n     1 (node: 1,index: -1)\n   )\n"},
      {"x", x, "x (node: 1,index: 0)\n"},
      {"x and y", And(x, y),
       "if x (node: 1,index: 0)\n"
       "  y (node: 2,index: 1)\n"
       "else (not x)\n"
       "  not(\n"
       "      1 (node: 3,index: -1)\n"
       "     )\n"},
      {"not (x or y)", m.Bdd_not(Or(x, y)),
       "not(\n"
       "     if x (node: 1,index: 0)\n"
       "       1 (node: 2,index: -1)\n"
       "     else (not x)\n"
       "       y (node: 3,index: 1)\n"
       "   )\n"},
      // The node of "y xnor z" is reached twice and written once; literals are
      // always written in full.
      {"x xnor (y xor z)", m.Bdd_xnor(x, m.Bdd_xor(y, z)),
       "not(\n"
       "     if x (node: 1,index: 0)\n"
       "       if y (node: 2,index: 1)\n"
       "         z (node: 3,index: 2)\n"
       "       else (not y)\n"
       "         not(\n"
       "             z (node: 3,index: 2)\n"
       "            )\n"
       "     else (not x)\n"
       "       not(\n"
       "           already found node: 2\n"
       "          )\n"
       "   )\n"},
  };
  for (const Case &c : cases) {
    std::ostringstream out;
    m.Print_bdd_structure(out, c.f);
    EXPECT_EQ(out.str(), c.text) << c.name;
  }
  // The marks are cleared: a second print is the same.
  std::ostringstream first, second;
  // cases[5] is the xnor print, whose shared node is marked while printing.
  m.Print_bdd_structure(first, cases[5].f);
  m.Print_bdd_structure(second, cases[5].f);
  EXPECT_EQ(first.str(), second.str());
}

TEST(BddDiagnostics, StatisticsOfASmallManager) {
  bddpp_manager m;
  const bdd a = m.New_var_last("a");
  const bdd b = m.New_var_last("b");
  const bdd ab = m.Bdd_and(a, m.Bdd_not(b));
  std::ostringstream out;
  m.Bdd_stats(out);
  std::ostringstream address;
  // The manager's own address is part of the text, so it is formatted the same way here.
  address << static_cast<const void *>(&m);
  // a and not b is stored complemented: node 4 reads "if a then b else true".
  EXPECT_EQ(out.str(),
            "BDD MANAGER statistics:\n"
            "memory adress: " +
                address.str() +
                " Version: 4.9\n"
                "bdd constant number: 1\n"
                "-: 1 --> -1\n"
                "bdd variables number: 2\n"
                "Index (Id): name --> signature\n"
                "0(0): a --> 2097154\n"
                "1(1): b --> 2199025352706\n"
                "\n"
                "Map:\n"
                "global id: sign = var_index then_node else_node else_link_type (refs number)\n"
                "2: 2097154 = 0 1 1 inverse (1)\n"
                "a (node: 2,index: 0)\n"
                "-------------------------------------------\n"
                "4: 6291459 = 0 3 1 normal (1)\n"
                "if a (node: 4,index: 0)\n"
                "  b (node: 3,index: 1)\n"
                "else (not a)\n"
                "  1 (node: 1,index: -1)\n"
                "-------------------------------------------\n"
                "3: 2199025352706 = 1 1 1 inverse (2)\n"
                "b (node: 3,index: 1)\n"
                "-------------------------------------------\n"
                "Finaly:\n"
                "Map Nodes number: 3 --> useless: 0\n"
                "Global references number: 4\n"
                "number of garbage collector calls: 0\n"
                "----------------------------------------------\n");
}

TEST(BddSignature, PacksVariableChildrenAndElseLink) {
  bddpp_manager m;
  const bdd a = m.New_var_last("a");
  const bdd b = m.New_var_last("b");
  const bdd_node *an = a.mon_node(), *bn = b.mon_node();
  // a's node has id 2 and b's id 3, as in the statistics above. The last bit is 1 for link 1 and 0
  // for link -1.
  EXPECT_EQ(bdd_node_signature(5, 1, an, bn), (int64_t{5} << 41) | (2 << 21) | (3 << 1) | 1);
  EXPECT_EQ(bdd_node_signature(5, -1, bn, an), (int64_t{5} << 41) | (3 << 21) | (2 << 1));
  // A negative variable index returns the index itself, whatever the other arguments.
  EXPECT_EQ(bdd_node_signature(-1, 1, nullptr, nullptr), -1);
  EXPECT_EQ(bdd_node_signature(-3, 1, nullptr, nullptr), -3);
  // Only the low 23 bits of the variable count.
  EXPECT_EQ(bdd_node_signature((1 << 23) + 7, 1, an, bn), bdd_node_signature(7, 1, an, bn));
}

}  // namespace
