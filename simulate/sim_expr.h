// The texts a chart holds, compiled for the simulator: conditions (the
// checks' condition language), value tests and actions (the expression
// language of docs/semantics.md).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "util/Stringpp.h"

namespace zsim {

enum class Op {
  Const,   // k (kbool says whether it is a boolean)
  Sig,     // presence of signal slot
  SigVal,  // value of signal slot
  Var,     // value of variable slot
  Not, And, Or, Xor, Xnor,
  Neg, Add, Sub, Mul, Div, Mod,
  Eq, Ne, Lt, Le, Gt, Ge,
};

struct Node {
  Op op = Op::Const;
  int a = -1;  // operand nodes
  int b = -1;
  int slot = -1;
  int64_t k = 0;
  bool kbool = false;
};

// A compiled expression; root -1 is the empty condition (always true).
struct Expr {
  std::vector<Node> nodes;
  int root = -1;
};

// What a name of the chart denotes.
struct Symbol {
  enum Kind { none, signal, variable, constant } kind = none;
  int slot = -1;        // signal or variable slot
  bool valued = false;  // signal: carries a value
  bool is_bool = false;
  int64_t value = 0;    // constant
  bool has_value = true;  // constant: false when its value is not a number
};
using Lookup = std::function<Symbol(const String &)>;

// One statement of an action.
struct Stmt {
  enum Kind { emit, assign } kind = emit;
  int slot = -1;  // signal or variable slot
  Expr value;     // root -1: pure emission
  String text;    // the statement as written
};

// Does this condition text hold a value test ("[value: ...]" in Orvane)?
bool is_value_test(const String &condition);

// Compile a condition (either language). False with a message on error.
bool compile_condition(const String &text, const Lookup &lookup, Expr &out, String &error);
// Compile an expression of the expression language.
bool compile_expression(const String &text, const Lookup &lookup, Expr &out, String &error);
// Compile an action text into statements.
bool compile_action(const String &text, const Lookup &lookup, std::vector<Stmt> &out,
                    String &error);

}  // namespace zsim
