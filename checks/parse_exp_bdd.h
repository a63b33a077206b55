// Transition conditions: a Boolean expression over declared signals, with an
// optional priority part "< value >" in front, read into a decision diagram.
#pragma once

#include <vector>

#include "bdd/bddpp.h"

class class_exp_bdd_parser {
 public:
  explicit class_exp_bdd_parser(bddpp_manager *manager);
  ~class_exp_bdd_parser() = default;
  class_exp_bdd_parser(const class_exp_bdd_parser &) = delete;
  class_exp_bdd_parser &operator=(const class_exp_bdd_parser &) = delete;

  // 0 accepted, 1 syntax error or rejected priority or name, 2 stack exhausted.
  int parse(const String &text);
  bdd bddexpression() const { return expression; }
  int prio() const { return priority; }

  // Used by the lexer and the grammar actions.
  bddpp_manager *mon_manager() const { return manager; }
  const String &mon_token() const { return token; }
  // Splits the next token off the input.
  String next_token();
  // Partial results of the grammar live here; the grammar's stack holds
  // their positions.
  int keep(const bdd &f);
  const bdd &value(int slot) const { return partial[static_cast<size_t>(slot)]; }
  void result(int priority_value, int slot);
  // Grammar actions on the NAME just read; false (after the message) when
  // the name is rejected.
  bool name_priority(int &value) const;
  bool name_factor(int &slot);
  void reject_zero_priority() const;

 private:
  bddpp_manager *manager;
  String input;
  size_t position = 0;  // the lexer has read input up to here
  String token;
  int priority;
  bdd expression;
  std::vector<bdd> partial;
};

// The parser constructed last; the lexer and the grammar reach it here.
extern class_exp_bdd_parser *pexp_bdd_parser;

// The messages the last bddpp_manager::Parse_expression call wrote on the
// standard error stream, each ending with "\n"; empty when it wrote none. A
// condition with a priority part parses with status 0 but gives a message.
const String &exp_bdd_messages();

int exp_bddlex();
void exp_bdderror(const char *message);
int exp_bddparse();
