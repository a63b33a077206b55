// Shared by the engine's own units only (table, operations, printing).
#pragma once

#include <cstdlib>
#include <iostream>

#include "bdd/bddpp.h"

// Misuse the checks never commit: one line on the error stream, status 1.
[[noreturn]] inline void bdd_fatal(const String &line) {
  std::cerr << line << std::endl;
  std::exit(1);
}

template <class Op>
bddpp_manager::edge bddpp_manager::Run(Op op) {
  if (gc_wanted) Collect_garbage();
  const size_t before = Node_count();
  try {
    return op();
  } catch (const bdd_budget_exceeded &) {
    // Reclaim everything dead, the operation's partial results included. A
    // retry from scratch pays only when garbage older than the operation
    // gave back a good share of the budget.
    Collect_garbage();
    if (before < Node_count() + node_budget / 4) throw;
    return op();
  }
}

// Unique-table lookup, inline here: every operation calls it per result node.
inline bddpp_manager::edge bddpp_manager::Make_node(int var, edge t, edge e) {
  // Then edges are never complemented: complement both and the result.
  if (t & 1) return Make_node(var, t ^ 1, e ^ 1) ^ 1;
  if (t == kOne && e == kZero) return Edge(1, var_nodes[var]);
  const int else_link = (e & 1) ? -1 : 1;
  const uint32_t ti = t >> 1, ei = e >> 1;
  const size_t h =
      Hash3(static_cast<uint64_t>(var) << 1 | (else_link == 1), ti, ei) & (buckets.size() - 1);
  for (uint32_t i = buckets[h]; i != 0; i = pool[i].next) {
    const bdd_node &n = pool[i];
    if (n.var_index == var && n.else_link_type == else_link && n.then_node == pool + ti &&
        n.else_node == pool + ei)
      return i << 1;
  }
  return New_node(var, else_link, ti, ei) << 1;
}
