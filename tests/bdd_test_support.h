// Shared by the decision-diagram tests: the value of a diagram for one
// assignment, read straight off its nodes.
#pragma once

#include <vector>

#include "bdd/bddpp.h"

// Value of f for an assignment indexed by variable number.
inline bool eval(const bdd &f, const std::vector<bool> &x) {
  int link = f.mon_link();
  const bdd_node *n = f.mon_node();
  while (!n->is_constant()) {
    if (x[n->var_index]) {
      n = n->then_node;
    } else {
      link *= n->else_link_type;
      n = n->else_node;
    }
  }
  return link == 1;
}
