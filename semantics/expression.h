// The expression and action language of docs/semantics.md (value tests,
// emitted values, assignments), parsed into trees. The condition language
// has its own parser, the checks' grammar (checks/parse_exp_bdd.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "semantics/compiled_chart.h"

namespace zsem {

// What a name of the chart denotes.
struct Symbol {
  enum Kind { none, signal, variable, constant } kind = none;
  int slot = -1;        // signal or variable slot
  bool valued = false;  // signal: carries a value
  bool is_bool = false;
  int64_t value = 0;      // constant
  bool has_value = true;  // constant: false when its value is not a number
};
using Lookup = std::function<Symbol(const String &)>;

// Does this condition text hold a value test ("[value: ...]" in Orvane)?
bool is_value_test(const String &condition);

// Parses an expression of the expression language. False with a message.
bool compile_expression(const String &text, const Lookup &lookup, Expr &out, String &error);
// Parses an action text into statements (after those already in out).
bool compile_action(const String &text, const Lookup &lookup, std::vector<Statement> &out,
                    String &error);

}  // namespace zsem
