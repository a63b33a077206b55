// Transition conditions: a Boolean expression over declared signals, with an
// optional priority part "< value >" in front. The one parser of this
// language: it builds a condition tree (semantics/expr_tree.h) whose names
// are slots given by a lookup; the checks turn the tree into a decision
// diagram, the compiled chart keeps it.
#pragma once

#include <functional>
#include <vector>

#include "bdd/bddpp.h"
#include "semantics/expr_tree.h"

class class_exp_bdd_parser {
 public:
  // A name's slot, or -1 when the name is unknown.
  using name_lookup = std::function<int(const String &)>;
  // What ended a failed parse.
  enum failure_kind { no_failure, syntax_error, unknown_name, zero_priority, bad_priority,
                      stack_exhausted };

  // Names are the manager's variables (slot = order position); every
  // message goes to the standard error stream as it is met, and an accepted
  // parse also gives its decision diagram.
  explicit class_exp_bdd_parser(bddpp_manager *manager);
  // Names through lookup; nothing is printed: failure() says what failed.
  explicit class_exp_bdd_parser(name_lookup lookup);
  ~class_exp_bdd_parser() = default;
  class_exp_bdd_parser(const class_exp_bdd_parser &) = delete;
  class_exp_bdd_parser &operator=(const class_exp_bdd_parser &) = delete;

  // 0 accepted, 1 syntax error or rejected priority or name, 2 stack exhausted.
  int parse(const String &text);
  bdd bddexpression() const { return expression; }
  int prio() const { return priority; }
  // The tree of the last accepted parse (root -1 before any).
  const zsem::Expr &tree() const { return tree_; }
  failure_kind failure() const { return failure_; }
  // The token a failure is about (the name or priority value).
  const String &failure_token() const { return failure_token_; }

  // Used by the lexer and the grammar actions.
  bddpp_manager *mon_manager() const { return manager; }
  const String &mon_token() const { return token; }
  // Splits the next token off the input.
  String next_token();
  int node(zsem::Op op, int a, int b);
  int constant(bool value);
  void result(int priority_value, int root);
  // Grammar actions on the NAME just read; false (after the message) when
  // the name is rejected.
  bool name_priority(int &value);
  bool name_factor(int &slot);
  void reject_zero_priority();
  // A failure the generated parser reports ("syntax error", "memory
  // exhausted").
  void generated_failure(const char *message);

 private:
  void fail(failure_kind kind, const String &message);

  bddpp_manager *manager;
  name_lookup lookup;
  String input;
  size_t position = 0;  // the lexer has read input up to here
  String token;
  int priority;
  bdd expression;
  zsem::Expr tree_;
  failure_kind failure_ = no_failure;
  String failure_token_;
};

// The parser constructed last; the lexer and the grammar reach it here.
extern class_exp_bdd_parser *pexp_bdd_parser;

// The messages the last bddpp_manager::Parse_expression call wrote on the
// standard error stream, each ending with "\n"; empty when it wrote none. A
// condition with a priority part parses with status 0 but gives a message.
const String &exp_bdd_messages();

// The decision diagram of a condition tree (Const, Sig, Not, And, Or, Xor,
// Xnor), a signal slot being variable var(slot). Built bottom-up without
// recursion, so any depth the parser accepts is fine. False (and f left
// alone) when the tree holds a node of the expression language.
bool condition_bdd(bddpp_manager &m, const zsem::Expr &tree,
                   const std::function<bdd(int slot)> &var, bdd &f);

int exp_bddlex();
void exp_bdderror(const char *message);
int exp_bddparse();
