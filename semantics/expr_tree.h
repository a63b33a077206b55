// Condition and expression trees: what the condition parser (checks/) and
// the expression parser (semantics/) build, and what every consumer of a
// compiled chart evaluates. Plain data; no parser state.
#pragma once

#include <cstdint>
#include <vector>

namespace zsem {

enum class Op {
  Const,   // k; kbool says whether it is a boolean
  Sig,     // presence of signal `slot` (a boolean)
  SigVal,  // value of valued signal `slot`
  Var,     // value of variable `slot`
  Not,     // a
  And, Or, Xor, Xnor,  // a, b: booleans
  Neg,     // a: integer
  Add, Sub, Mul, Div, Mod,  // a, b: integers (64-bit, overflow and /0 are errors)
  Eq, Ne,  // a, b: both booleans or both integers
  Lt, Le, Gt, Ge,  // a, b: integers
};

// One node. Operands are indices of earlier nodes of the same tree: a node
// always comes after its operands, so a walk by increasing index evaluates
// bottom-up.
struct Node {
  Op op = Op::Const;
  int a = -1;
  int b = -1;
  int slot = -1;  // Sig, SigVal: signal slot of the module; Var: variable slot
  int64_t k = 0;
  bool kbool = false;
};

// A tree; root -1 is the empty condition (see Condition in compiled_chart.h).
struct Expr {
  std::vector<Node> nodes;
  int root = -1;
};

// Trees deeper than this are refused ("expression nested too deeply"), so
// that recursive walks over a tree stay within the stack.
const int max_tree_depth = 2000;

// Depth of the deepest node, 0 for the empty tree.
int tree_depth(const Expr &e);

}  // namespace zsem
