// Diagnostic prints: the structure of a diagram, the manager's statistics
// and the dump that ends a broken order invariant.
#include <algorithm>
#include <iostream>
#include <tuple>

#include "bdd/bdd_internal.h"
#include "bdd/bddpp.h"

namespace {

// A negative count gives an empty string rather than a huge size_t.
String blanks(int count) { return String(static_cast<size_t>(std::max(count, 0)), ' '); }

}  // namespace

bool bddpp_manager::Node_is_well_formed(const bdd_node *n) const {
  if (!n) return false;
  // Only the shared one_node is a valid constant.
  if (n->is_constant()) return n == one_node;
  if (!n->else_node || n->then_node == n || n->else_node == n) return false;
  const int i = Node_index(n);
  for (const bdd_node *c : {n->then_node, n->else_node})
    if (!c->is_constant() && Node_index(c) <= i) return false;
  return true;
}

void bddpp_manager::Dump_operand(std::ostream &os, const char *label, int link, bdd_node *n,
                                 const char *warning) {
  // The node is printed uncomplemented; NOT on the label line carries the sign.
  os << label << (link == -1 ? "NOT" : "") << std::endl;
  Print_bdd_structure(os, Make(1, n));
  // The warning is written only when one is given and the node fails Node_is_well_formed.
  if (warning && !Node_is_well_formed(n)) os << warning << std::endl;
}

// Guards the order invariant: a result never sits above both operands.
void bddpp_manager::Check_order(const char *op, int a, bdd_node *F, int b, bdd_node *G, int link,
                                bdd_node *r) {
  // A constant result cannot break the order.
  if (!r || r->is_constant()) return;
  const int ri = Node_index(r), x = Node_index(F), y = Node_index(G);
  // A conjunction or disjunction tests only its operands' variables, so its root can never lie
  // above both operand roots. Only that case is reported; the dump and the statistics follow and
  // the program exits with status 1.
  if (!(ri < x && ri < y)) return;
  const bool is_and = String(op) == "and";
  if (is_and)
    std::cerr << "INTERNAL ERROR in Bdd_and(): result has an index (" << ri
              << ") less than the operands (" << x << " ) of x  and (" << y << ") of y!"
              << std::endl;
  else
    std::cerr << "INTERNAL ERROR in Bdd_or(): result has an index (" << ri
              << ") less than the operands (" << x << ") and (" << y << ")!" << std::endl;
  Dump_operand(std::cerr, "param1= ", a, F, is_and ? "BE CAREFUL: x is not correct!" : nullptr);
  Dump_operand(std::cerr, "param2=", b, G, is_and ? "BE CAREFUL: y is not correct!" : nullptr);
  Dump_operand(std::cerr, "result=", link, r, nullptr);
  Bdd_stats(std::cerr);
  std::exit(1);
}

// ---------------------------------------------------------------------------
// Diagnostics

void bddpp_manager::Bdd_incremental_id(bdd_node *n, int &counter) {
  // Preorder numbering from counter; visited set to 1 makes a shared node take a single number.
  if (!n || n->visited) return;
  n->visited = 1;
  n->mark_number = counter++;
  if (n->is_constant()) return;
  Bdd_incremental_id(n->then_node, counter);
  Bdd_incremental_id(n->else_node, counter);
}

void bddpp_manager::Clear_visited(bdd_node *n) {
  // Stops at nodes already clear, so it clears everything only after a walk that marked each node
  // it reached.
  if (!n || !n->visited) return;
  n->visited = 0;
  if (n->is_constant()) return;
  Clear_visited(n->then_node);
  Clear_visited(n->else_node);
}

void bddpp_manager::Print_number_line(std::ostream &os, const bdd_node *n, const String &label,
                                      int indent, bool by_global_id) const {
  os << blanks(indent) << label << " (node: " << (by_global_id ? n->global_id : n->mark_number)
     << ",index: " << Node_index(n) << ")" << std::endl;
}

// The structure print marks nodes as it goes and writes shared nodes once;
// the statistics print (by_global_id) writes every path in full.
void bddpp_manager::Print_body(std::ostream &os, bdd_node *n, int indent, bool by_global_id) {
  // The constant prints as 1 whatever the sign; a complement shows as the not( wrapper written by
  // the parent or by the caller.
  if (n->is_constant()) return Print_number_line(os, n, "1", indent, by_global_id);
  const String name = var_names[n->var_index];
  // A node for which is_variable holds prints as its name alone.
  if (n->is_variable()) return Print_number_line(os, n, name, indent, by_global_id);
  if (!by_global_id) {
    if (n->visited) {
      // Shared nodes are written once; later visits cite the number given by Bdd_incremental_id.
      os << blanks(indent) << "already found node: " << n->mark_number << std::endl;
      return;
    }
    n->visited = 1;
  }
  os << blanks(indent) << "if ";
  Print_number_line(os, n, name, 0, by_global_id);
  Print_body(os, n->then_node, indent + 2, by_global_id);
  os << blanks(indent) << "else (not " << name << ")" << std::endl;
  if (n->else_link_type == 1) {
    Print_body(os, n->else_node, indent + 2, by_global_id);
  } else {
    os << blanks(indent + 2) << "not(" << std::endl;
    // A complemented else branch is wrapped in not( and indented four places further.
    Print_body(os, n->else_node, indent + 6, by_global_id);
    os << blanks(indent + 2) << "   )" << std::endl;
  }
}

void bddpp_manager::Print_bdd_structure(std::ostream &os, const bdd &f) {
  bdd_node *n = f.mon_node();
  if (!n) return;
  int counter = 1;
  // Numbering sets visited, so it is cleared before Print_body uses the same marks for sharing,
  // and again at the end so later walks start clean.
  Bdd_incremental_id(n, counter);
  Clear_visited(n);
  if (f.mon_link() == -1) {
    os << "not(" << std::endl;
    // A complemented root is wrapped in not( with the body indented by five.
    Print_body(os, n, 5, false);
    os << "   )" << std::endl;
  } else {
    Print_body(os, n, 0, false);
  }
  Clear_visited(n);
}

void bddpp_manager::Bdd_stats(std::ostream &os) {
  os << "BDD MANAGER statistics:" << std::endl;
  os << "memory adress: " << static_cast<const void *>(this) << " Version: " << Bdd_version()
     << std::endl;
  os << "bdd constant number: 1" << std::endl;
  os << "-: 1 --> " << one_node->signature() << std::endl;
  os << "bdd variables number: " << var_count << std::endl;
  if (var_count > 0) {
    os << "Index (Id): name --> signature" << std::endl;
    // Variables are listed by position in the order, each with its id and name.
    for (int index = 0; index < var_count; ++index) {
      const int id = index_to_id[index];
      os << index << "(" << id << "): " << var_names[id] << " --> " << var_nodes[id]->signature()
         << std::endl;
    }
  }
  os << std::endl;
  os << "Map:" << std::endl;
  os << "global id: sign = var_index then_node else_node else_link_type (refs number)" << std::endl;
  // Table entries in key order: variable, then id, else id, else link.
  std::vector<bdd_node *> entries;
  // Pool slots from 1 up to pool_used; slots whose var_index is negative are not listed.
  for (uint32_t i = 1; i < pool_used; ++i)
    if (pool[i].var_index >= 0) entries.push_back(&pool[i]);
  std::sort(entries.begin(), entries.end(), [](const bdd_node *x, const bdd_node *y) {
    return std::make_tuple(x->var_index, x->then_node->global_id, x->else_node->global_id,
                           x->else_link_type) < std::make_tuple(y->var_index,
                                                                y->then_node->global_id,
                                                                y->else_node->global_id,
                                                                y->else_link_type);
  });
  long useless = 0, references = 0;
  for (bdd_node *n : entries) {
    const uint64_t s = static_cast<uint64_t>(n->signature());
    // The signature is split into fields: the bits from 41 up, two 20-bit fields starting at bits
    // 21 and 1, and bit 0, set for a normal else link, in the order the header line names.
    os << n->global_id << ": " << n->signature() << " = " << (s >> 41) << " " << ((s >> 21) & 0xFFFFF)
       << " " << ((s >> 1) & 0xFFFFF) << " " << ((s & 1) ? "normal" : "inverse") << " ("
       << n->ref_count << ")" << std::endl;
    Print_body(os, n, 0, true);
    os << String(43, '-') << std::endl;
    // useless counts listed nodes that hold no reference.
    if (n->ref_count < 1) ++useless;
    references += n->ref_count;
  }
  os << "Finaly:" << std::endl;
  os << "Map Nodes number: " << entries.size() << " --> useless: " << useless << std::endl;
  os << "Global references number: " << references << std::endl;
  os << "number of garbage collector calls: " << gc_calls << std::endl;
  os << String(46, '-') << std::endl;
}

