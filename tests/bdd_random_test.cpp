// Randomised agreement: random condition texts over a few signals parse to
// the function a direct evaluation of their expression tree gives, and every
// printed sum of products parses back to the function it was printed from.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd_test_support.h"

namespace {

// Variable names in declaration order, so a name's index here is also its variable index in each
// manager below; name_count must equal the array length, because the generator and assignment use
// it as their bound.
const char *const names[] = {"a", "b", "c", "d", "e"};
const int name_count = 5;

// Expression tree. Levels: 3 factor (name, constant, not), 2 and, 1 or/xor/xnor.
struct Expr {
  // Only name nodes use var, not_ uses left alone, and the four binary kinds use both children.
  enum Kind { name, zero, one, not_, and_, or_, xor_, xnor_ } kind;
  int var = 0;
  std::unique_ptr<Expr> left, right;

  // A higher level binds tighter, so factors (3) never need parentheses as operands.
  int level() const {
    if (kind == and_) return 2;
    if (kind == or_ || kind == xor_ || kind == xnor_) return 1;
    return 3;
  }
  bool eval(const std::vector<bool> &v) const {
    switch (kind) {
      case name:
        return v[var];
      case zero:
        return false;
      case one:
        return true;
      case not_:
        return !left->eval(v);
      case and_:
        return left->eval(v) && right->eval(v);
      case or_:
        return left->eval(v) || right->eval(v);
      case xor_:
        return left->eval(v) != right->eval(v);
      case xnor_:
        return left->eval(v) == right->eval(v);
    }
    return false;
  }
};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  // A depth of zero or less forces a leaf; otherwise a draw from 0..9 gives a leaf on 0–2, a not
  // on 3 and a binary node on 4–9. A leaf is zero or one with 1/12 chance each, else a name; var
  // is drawn even for constants, where eval ignores it.
  std::unique_ptr<Expr> tree(int depth) {
    auto e = std::make_unique<Expr>();
    const int pick = depth <= 0 ? 0 : pick_in(0, 9);
    if (pick <= 2) {
      const int leaf = pick_in(0, 11);
      e->kind = leaf == 0 ? Expr::zero : leaf == 1 ? Expr::one : Expr::name;
      e->var = pick_in(0, name_count - 1);
    } else if (pick == 3) {
      e->kind = Expr::not_;
      e->left = tree(depth - 1);
    } else {
      // and and or are listed twice so they come up twice as often as xor or xnor.
      static const Expr::Kind binary[] = {Expr::and_, Expr::and_, Expr::or_,
                                          Expr::or_,  Expr::xor_, Expr::xnor_};
      e->kind = binary[pick_in(0, 5)];
      e->left = tree(depth - 1);
      e->right = tree(depth - 1);
    }
    return e;
  }

  // Text with the parentheses precedence and left associativity require,
  // plus some optional ones, in random spellings.
  String text(const Expr &e) {
    switch (e.kind) {
      case Expr::name:
        return names[e.var];
      case Expr::zero:
        return "0";
      case Expr::one:
        return "1";
      case Expr::not_: {
        const String op = choose({"not ", "NOT ", "!", "~", "! "});
        // Any binary operand of a not is parenthesised; a nested not or a leaf is not.
        return op + operand(*e.left, e.left->level() < 3);
      }
      default:
        break;
    }
    String op;
    if (e.kind == Expr::and_) op = choose({" and ", " AND ", " . ", "&", " & "});
    if (e.kind == Expr::or_) op = choose({" or ", " OR ", "+", " | ", "|"});
    if (e.kind == Expr::xor_) op = choose({" xor ", " XOR "});
    if (e.kind == Expr::xnor_) op = choose({" xnor ", " XNOR "});
    // The right operand also needs parentheses at equal level: for a or (b xor c), dropping them
    // gives "a or b xor c", which left association reads as (a or b) xor c.
    return operand(*e.left, e.left->level() < e.level()) + op +
           operand(*e.right, e.right->level() <= e.level());
  }

 private:
  // Both bounds are inclusive.
  int pick_in(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  String choose(std::initializer_list<const char *> options) {
    return *(options.begin() + pick_in(0, static_cast<int>(options.size()) - 1));
  }
  // An operand that needs no parentheses still gets them one time in eight; when parenthesised,
  // square brackets are used one time in four.
  String operand(const Expr &e, bool needed) {
    if (!needed && pick_in(0, 7) != 0) return text(e);
    return pick_in(0, 3) == 0 ? "[" + text(e) + "]" : "(" + text(e) + ")";
  }

  std::mt19937 rng_;
};

// Bit i of bits is the value of variable i; for example, bits = 5 sets a and c true and the rest
// false.
std::vector<bool> assignment(int bits) {
  std::vector<bool> v(name_count);
  for (int i = 0; i < name_count; ++i) v[i] = (bits >> i) & 1;
  return v;
}

TEST(RandomConditions, DiagramsAgreeWithTheTextAndPrintedCoversParseBack) {
  Generator gen(20240611u);
  for (int round = 0; round < 400; ++round) {
    bddpp_manager m;
    for (const char *n : names) m.New_var_last(n);
    const std::unique_ptr<Expr> e = gen.tree(1 + round % 5);
    // Every seventh round prefixes the fixed text "< 00 > ", which must still parse with status 0
    // to the same function.
    const String text = (round % 7 == 0 ? "< 00 > " : "") + gen.text(*e);
    SCOPED_TRACE(text);

    int status = -1;
    const bdd f = m.Parse_expression(text, status);
    ASSERT_EQ(status, 0);
    // All 32 assignments of the five variables are checked.
    for (int bits = 0; bits < (1 << name_count); ++bits)
      ASSERT_EQ(eval(f, assignment(bits)), e->eval(assignment(bits))) << "at " << bits;

    for (int method : {0, 1, 2}) {
      // The printed separators are spellings the parser accepts, so each print method's output
      // must parse back to the very handle f.
      const String sop = m.Print_sop_to_String(" or ", " and ", "not ", "", f, method);
      SCOPED_TRACE(sop);
      int again_status = -1;
      EXPECT_EQ(m.Parse_expression(sop, again_status), f) << "method " << method;
      EXPECT_EQ(again_status, 0);
    }
  }
}

// Every listed prime implies f and loses that property with any literal
// removed; together the primes are f, and the essentials and the others
// split them in order.
TEST(RandomConditions, PrimesArePrimeAndCoverTheFunction) {
  Generator gen(777u);
  for (int round = 0; round < 150; ++round) {
    bddpp_manager m;
    for (const char *n : names) m.New_var_last(n);
    const std::unique_ptr<Expr> e = gen.tree(2 + round % 4);
    int status = -1;
    const bdd f = m.Parse_expression(gen.text(*e), status);
    ASSERT_EQ(status, 0);
    // Constant functions are skipped before the prime checks.
    if (m.Bdd_is_zero_tautologic(f) || m.Bdd_is_one_tautologic(f)) continue;

    bdd_list primes, essentials, others;
    m.Bdd_prime_implicants(f, primes);
    bdd all = m.Bdd_zero();
    for (const bdd &p : primes) {
      EXPECT_EQ(m.Bdd_is_cube(p), 1);
      EXPECT_EQ(m.Bdd_imply(p, f), 1);
      for (int v = 0; v < name_count; ++v) {
        const bdd literal = m.Bdd_var_by_index(v);
        if (!m.Bdd_depends_on(p, literal)) continue;
        // Quantifying out any literal of p must break p implies f; that is what makes p prime.
        EXPECT_EQ(m.Bdd_imply(m.Bdd_exist(p, literal), f), 0) << "not prime";
      }
      all = m.Bdd_or(all, p);
    }
    EXPECT_EQ(all, f);

    m.Bdd_essential_implicants(f, essentials, others);
    // Both lists must be subsequences of primes in its order and together use up every prime, so
    // each prime is matched against the next unused essential, then the next unused other.
    auto ei = essentials.begin(), oi = others.begin();
    for (const bdd &p : primes) {
      if (ei != essentials.end() && *ei == p)
        ++ei;
      else if (oi != others.end() && *oi == p)
        ++oi;
      else
        ADD_FAILURE() << "prime missing from the split";
    }
    EXPECT_TRUE(ei == essentials.end() && oi == others.end());
  }
}

}  // namespace
