// Operations on diagrams: connectives, tests, cofactors, restriction and
// cubes.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <unordered_map>

#include "bdd/bdd_internal.h"
#include "bdd/bddpp.h"

// ---------------------------------------------------------------------------
// Connectives

bddpp_manager::edge bddpp_manager::And_rec(edge f, edge g) {
  // Terminal cases end the recursion before any cache lookup.
  if (f == kOne) return g;
  if (g == kOne) return f;
  if (f == kZero || g == kZero) return kZero;
  if (f == g) return f;
  // An edge is a pool index shifted left by one with the complement in the low bit, so f ^ g == 1
  // means one node with opposite signs, whose conjunction is false.
  if ((f ^ g) == 1) return kZero;
  // Conjunction commutes: one cache entry serves both operand orders.
  if (f > g) std::swap(f, g);
  bdd_and_entry &slot = and_cache.slot(Hash3(f, g, 0));
  // The lossy table answers only when both stored operands match; a slot overwritten by another
  // pair is simply a miss.
  if (slot.f == f && slot.g == g) return slot.r;
  const bdd_node &F = pool[f >> 1], &G = pool[g >> 1];
  // Positions in the variable order, smaller nearer the root; only an operand whose root sits at
  // the top position is split, the other goes unchanged to both branches.
  const int fi = id_to_index[F.var_index], gi = id_to_index[G.var_index];
  const int top = std::min(fi, gi);
  edge ft = f, fe = f, gt = g, ge = g;
  if (fi == top) {
    // Then edges are stored uncomplemented, so a cofactor takes the parent edge's complement bit,
    // and the else cofactor also takes the node's own else link.
    ft = Edge(1, F.then_node) ^ (f & 1);
    fe = Edge(F.else_link_type, F.else_node) ^ (f & 1);
  }
  if (gi == top) {
    gt = Edge(1, G.then_node) ^ (g & 1);
    ge = Edge(G.else_link_type, G.else_node) ^ (g & 1);
  }
  const edge t = And_rec(ft, gt);
  const edge e = And_rec(fe, ge);
  // Equal branches would make a node that tests nothing, so it is left out; Make_node takes the
  // variable id, not its position.
  const edge r = t == e ? t : Make_node(index_to_id[top], t, e);
  // The slot may have been taken over by the recursion: refill it.
  bdd_and_entry &store = and_cache.slot(Hash3(f, g, 0));
  store.f = f;
  store.g = g;
  store.r = r;
  return r;
}

// Node-pointer form: the result's sign comes back through link as 1 or -1 and its node is
// returned; a null operand ends the program with status 1.
bdd_node *bddpp_manager::Bdd_and(int a, bdd_node *F, int b, bdd_node *G, int &link) {
  if (!F || !G) {
    std::cerr << "ERROR: call bddpp_manager::Bdd_and() with null reference" << std::endl;
    std::cerr << "Bdd_and(" << static_cast<const void *>(F) << "," << static_cast<const void *>(G)
              << ")" << std::endl;
    std::exit(1);
  }
  const edge r = And_rec(Edge(a, F), Edge(b, G));
  link = (r & 1) ? -1 : 1;
  bdd_node *n = &pool[r >> 1];
  Check_order("and", a, F, b, G, link, n);
  return n;
}

// The disjunction is the negated conjunction of the negations; canonicity
// makes the result, node for node, the one of a direct recursion.
bdd_node *bddpp_manager::Bdd_or(int a, bdd_node *F, int b, bdd_node *G, int &link) {
  if (!F || !G) bdd_fatal("ERROR: call bddpp_manager::Bdd_or() with null reference");
  // Example: a or b is computed as not(not a and not b): both operand signs are flipped, and so is
  // the result's low bit.
  const edge r = And_rec(Edge(-a, F), Edge(-b, G)) ^ 1;
  link = (r & 1) ? -1 : 1;
  bdd_node *n = &pool[r >> 1];
  Check_order("or", a, F, b, G, link, n);
  return n;
}

// A single constant node serves both constants: one is its plain edge and zero its complemented
// edge.
bdd bddpp_manager::Bdd_one() { return Make(1, one_node); }
bdd bddpp_manager::Bdd_zero() { return Make(-1, one_node); }

bdd bddpp_manager::Bdd_not(const bdd &f) {
  // Negation only flips the sign; no node is made and no table is touched.
  return bdd(f.mon_manager(), -f.mon_link(), f.mon_node());
}

bdd bddpp_manager::Bdd_and(const bdd &f, const bdd &g) {
  if (!f.mon_node() || !g.mon_node()) {
    int link = 1;
    Bdd_and(f.mon_link(), f.mon_node(), g.mon_link(), g.mon_node(), link);  // reports, ends
  }
  const edge a = Edge(f.mon_link(), f.mon_node()), b = Edge(g.mon_link(), g.mon_node());
  // Run may collect garbage first, and on a budget overflow retries once or rethrows
  // bdd_budget_exceeded.
  return Make(Run([&] { return And_rec(a, b); }));
}

bdd bddpp_manager::Bdd_or(const bdd &f, const bdd &g) {
  if (!f.mon_node() || !g.mon_node()) bdd_fatal("ERROR: call bddpp_manager::Bdd_or() with null reference");
  const edge a = Edge(f.mon_link(), f.mon_node()) ^ 1, b = Edge(g.mon_link(), g.mon_node()) ^ 1;
  return Make(Run([&] { return And_rec(a, b); }) ^ 1);
}

bdd bddpp_manager::Bdd_xor(const bdd &f, const bdd &g) {
  // Four separate connective calls, each through its own Run, so the node budget applies to each
  // one apart.
  return Bdd_or(Bdd_and(f, Bdd_not(g)), Bdd_and(Bdd_not(f), g));
}

bdd bddpp_manager::Bdd_xnor(const bdd &f, const bdd &g) { return Bdd_not(Bdd_xor(f, g)); }

// ---------------------------------------------------------------------------
// Tests

// Diagrams are canonical: same function, same handle.
int bddpp_manager::Bdd_equiv(const bdd &f, const bdd &g) {
  if (!f.mon_node() || !g.mon_node()) return Bdd_is_one_tautologic(Bdd_xnor(f, g));
  // Canonical diagrams: equal functions have the same node and the same sign; the answer is 1 or
  // 0.
  return f.mon_node() == g.mon_node() && f.mon_link() == g.mon_link() ? 1 : 0;
}

int bddpp_manager::Bdd_imply(const bdd &f, const bdd &g) {
  // f implies g exactly when not f or g is the constant one.
  return Bdd_is_one_tautologic(Bdd_or(Bdd_not(f), g));
}

int bddpp_manager::Bdds_excl(const bdd &f, const bdd &g) {
  // f and g exclude each other exactly when their conjunction is the constant zero.
  return Bdd_is_zero_tautologic(Bdd_and(f, g));
}

int bddpp_manager::Bdd_is_tautology(const bdd &f, int value) {
  // A nonzero value asks for constant one, zero asks for constant zero; both sit on one_node, told
  // apart by the sign.
  return f.mon_node() == one_node && f.mon_link() == (value ? 1 : -1) ? 1 : 0;
}

int bddpp_manager::Bdd_is_one_tautologic(const bdd &f) { return Bdd_is_tautology(f, 1); }
int bddpp_manager::Bdd_is_zero_tautologic(const bdd &f) { return Bdd_is_tautology(f, 0); }

int bddpp_manager::Bdd_is_var(const bdd &f) {
  // A node for which is_variable holds, with a plain sign; Bdd_is_negvar asks for the complemented
  // sign instead.
  return f.mon_node() && f.mon_node()->is_variable() && f.mon_link() == 1 ? 1 : 0;
}

int bddpp_manager::Bdd_is_negvar(const bdd &f) {
  return f.mon_node() && f.mon_node()->is_variable() && f.mon_link() == -1 ? 1 : 0;
}

int bddpp_manager::Bdd_is_cube(const bdd &f) {
  // Both constants pass, zero being one_node too. Elsewhere one branch must be zero and the walk
  // follows the other: for x and not y, x's then branch is not y, whose then branch is zero and
  // else branch one.
  if (f.mon_node() == one_node) return 1;
  if (Bdd_is_zero_tautologic(Bdd_then(f))) return Bdd_is_cube(Bdd_else(f));
  if (Bdd_is_zero_tautologic(Bdd_else(f))) return Bdd_is_cube(Bdd_then(f));
  return 0;
}

int bddpp_manager::Bdd_depends_on(const bdd &f, const bdd &v) {
  if (f.mon_manager() != this || v.mon_manager() != this || !f.mon_node() || !v.mon_node()) {
    std::cerr << "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or bdd(s) not "
                 "initialized!"
              << std::endl;
    return 0;
  }
  // A root on v's variable answers without walking f.
  if (v.mon_node()->var_index == f.mon_node()->var_index) return 1;
  if (f.mon_node()->is_constant()) return 0;
  // Support lists ids in ascending order, which binary_search requires.
  const std::vector<int> support = Support(f.mon_node());
  return std::binary_search(support.begin(), support.end(), v.mon_node()->var_index) ? 1 : 0;
}

int bddpp_manager::exists_common_variables(const bdd &f, const bdd &g) {
  // Both supports are sorted by id, as set_intersection needs.
  const std::vector<int> x = Support(f.mon_node()), y = Support(g.mon_node());
  std::vector<int> both;
  std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(both));
  return both.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Structure

bdd bddpp_manager::Bdd_then(const bdd &f) {
  if (f.mon_node() == one_node) bdd_fatal("ERROR in Bdd_then(): calling with a tautologic function!");
  // A then edge is never complemented, so the child keeps f's sign.
  return Make(f.mon_link(), f.mon_node()->then_node);
}

bdd bddpp_manager::Bdd_else(const bdd &f) {
  if (f.mon_node() == one_node) bdd_fatal("ERROR in Bdd_else(): calling with a tautologic function!");
  // The else child's sign is f's sign times the node's else link.
  return Make(f.mon_link() * f.mon_node()->else_link_type, f.mon_node()->else_node);
}

bdd bddpp_manager::Bdd_if(const bdd &f) {
  // Node_index gives the root's position in the order; the result is the plain variable at that
  // position, and a null f gives -1 and the zero answer.
  const int index = f.mon_node() ? Node_index(f.mon_node()) : -1;
  if (index < 0 || index >= var_count) {
    std::cerr << std::endl
              << "calling bddpp_manager::Bdd_if() with bdd index= " << index << " :out of range!"
              << std::endl;
    return Bdd_zero();
  }
  return Make(1, var_nodes[index_to_id[index]]);
}

// Depth-first walk marking nodes with bit 2 of `visited` (the printers use
// bit 1), cleared again before returning.
std::vector<int> bddpp_manager::Support(const bdd_node *root) const {
  // Indexed by variable id; reading it from 0 up yields the ids in ascending order.
  std::vector<char> present(static_cast<size_t>(var_count), 0);
  std::vector<bdd_node *> seen, stack;
  // Constants are never pushed, so a constant root gives an empty support.
  if (!root->is_constant()) stack.push_back(const_cast<bdd_node *>(root));
  while (!stack.empty()) {
    bdd_node *n = stack.back();
    stack.pop_back();
    if (n->visited & 2) continue;
    n->visited |= 2;
    seen.push_back(n);
    present[n->var_index] = 1;
    for (bdd_node *c : {n->then_node, n->else_node})
      if (!c->is_constant() && !(c->visited & 2)) stack.push_back(c);
  }
  for (bdd_node *n : seen) n->visited &= static_cast<uint16_t>(~2u);
  std::vector<int> vars;
  for (int v = 0; v < var_count; ++v)
    if (present[v]) vars.push_back(v);
  return vars;
}

std::set<int> bddpp_manager::set_of_id_depend_on(const bdd &f) const {
  const std::vector<int> vars = Support(f.mon_node());
  return std::set<int>(vars.begin(), vars.end());
}

void bddpp_manager::Present_variables(const bdd &f, std::vector<int> &flags) const {
  flags.assign(var_count, 0);
  // Unlike Support, flags are indexed by position in the order, id_to_index mapping each id found.
  for (int v : Support(f.mon_node())) flags[id_to_index[v]] = 1;
}

// ---------------------------------------------------------------------------
// Quantification and restriction

bddpp_manager::edge bddpp_manager::Restrict_rec(edge f, const std::vector<int> &literals,
                                               std::unordered_map<edge, edge> &memo) {
  // literals is indexed by order position: 1 keeps the then branch, 0 the else branch, and any
  // other value keeps the variable and restricts both branches.
  const bdd_node &n = pool[f >> 1];
  if (n.is_constant()) return f;
  auto known = memo.find(f);
  // The memo is keyed by edge, sign included, so each shared subdiagram is restricted once per
  // call.
  if (known != memo.end()) return known->second;
  const int index = Node_index(&n);
  const edge t = Edge(1, n.then_node) ^ (f & 1);
  const edge e = Edge(n.else_link_type, n.else_node) ^ (f & 1);
  edge r;
  if (literals[index] == 1) {
    r = Restrict_rec(t, literals, memo);
  } else if (literals[index] == 0) {
    r = Restrict_rec(e, literals, memo);
  } else {
    const edge rt = Restrict_rec(t, literals, memo);
    const edge re = Restrict_rec(e, literals, memo);
    // A rebuilt node keeps its variable and its children come from below it, so the order holds.
    r = rt == re ? rt : Make_node(n.var_index, rt, re);
  }
  memo.emplace(f, r);
  return r;
}

bdd bddpp_manager::Bdd_cube_reduce(const bdd &f, const bdd &cube) {
  if (!f.mon_node()) bdd_fatal("Error in Bdd_cube_reduce(): bdd has a Null pointer!");
  if (!cube.mon_node()) bdd_fatal("Error in Bdd_cube_reduce(): assertion has a Null pointer!");
  // A constant f has nothing to restrict, and a constant cube, one or zero, leaves f unchanged.
  if (f.mon_node() == one_node || cube.mon_node() == one_node) return f;
  std::vector<int> literals;
  Bdd_to_literals(cube, literals);
  const edge root = Edge(f.mon_link(), f.mon_node());
  // The memo is made inside the lambda, so a retry by Run starts empty instead of reusing edges
  // the collection may have freed.
  return Make(Run([&] {
    std::unordered_map<edge, edge> memo;
    return Restrict_rec(root, literals, memo);
  }));
}

bdd bddpp_manager::Bdd_exist(const bdd &f, const bdd &v) {
  // Quantifies one variable out: f with v true or f with v false. Anything but a single literal,
  // or a variable f does not use, leaves f as it is.
  if ((Bdd_is_var(v) || Bdd_is_negvar(v)) && Bdd_depends_on(f, v))
    return Bdd_or(Bdd_cube_reduce(f, v), Bdd_cube_reduce(f, Bdd_not(v)));
  return f;
}

// Only cubes restrict; any other g leaves f as it is, which still agrees
// with f wherever g holds.
bdd bddpp_manager::Bdd_reduce(const bdd &f, const bdd &g) {
  // With no shared variable, g cannot restrict anything.
  if (!exists_common_variables(f, g)) return f;
  if (Bdd_is_cube(g)) return Bdd_cube_reduce(f, g);
  return f;
}

// ---------------------------------------------------------------------------
// Cubes

bdd bddpp_manager::Bdd_satisfy(const bdd &f) {
  if (!f.mon_node()) bdd_fatal("ERROR: call bddpp_manager::Bdd_OneSat() with null reference");
  // The result is a cube of one satisfying assignment; variables off the walked path stay at 2 and
  // are left out of it.
  if (Bdd_is_zero_tautologic(f)) return Bdd_zero();
  std::vector<int> literals(var_count, 2);
  // A non-constant node is never false, so a then child other than the
  // constant always leads to true; only a complemented constant is a dead end.
  int link = f.mon_link();
  for (bdd_node *n = f.mon_node(); !n->is_constant();) {
    const int index = Node_index(n);
    if (!n->then_node->is_constant() || link == 1) {
      literals[index] = 1;
      n = n->then_node;
    } else {
      literals[index] = 0;
      // The sign accumulates through else links, so link tells at each node whether its constant
      // child means one or zero.
      link *= n->else_link_type;
      n = n->else_node;
    }
  }
  return Literals_to_bdd(literals);
}

bdd bddpp_manager::Literals_to_bdd(const std::vector<int> &values) {
  // Built from the last position up, each literal lands above the cube so
  // far and every conjunction takes one step.
  bdd cube = Bdd_one();
  // Positions past var_count are ignored, and values other than 0 and 1 add no literal.
  const int count = std::min(static_cast<int>(values.size()), var_count);
  for (int index = count - 1; index >= 0; --index) {
    if (values[index] == 1) cube = Bdd_and(cube, Bdd_var_by_index(index));
    if (values[index] == 0) cube = Bdd_and(cube, Bdd_not(Bdd_var_by_index(index)));
  }
  return cube;
}

void bddpp_manager::Bdd_to_literals(const bdd &cube, std::vector<int> &values) {
  values.assign(var_count, 2);
  // The zero cube yields all 2, the same as no literal at all; the constant one ends the program.
  if (Bdd_is_zero_tautologic(cube)) return;
  if (Bdd_is_one_tautologic(cube)) {
    std::cerr << "ERROR in  bddpp_manager::Bdd_node_to_literals() :" << std::endl;
    bdd_fatal("constant 1 is not a literal ...");
  }
  int l = cube.mon_link();
  // The walk carries the sign as Bdd_else does: a then child that is one_node under a complemented
  // sign marks a negated literal; otherwise the else branch must be the complemented one_node.
  for (bdd_node *n = cube.mon_node();;) {
    if (!n) {
      std::cerr << "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !"
                << std::endl;
      return;
    }
    if (n->is_constant()) return;
    const int index = Node_index(n);
    if (n->is_variable()) {
      // A node for which is_variable holds ends the cube, its sign giving the last literal.
      values[index] = l == 1 ? 1 : 0;
      return;
    }
    if (n->then_node == one_node) {
      if (l != -1)
        std::cerr << "Warning 1: Bddpp_manager::Bdd_node_to_literals() not used with a cube ..."
                  << std::endl;
      values[index] = 0;
      l *= n->else_link_type;
      n = n->else_node;
    } else {
      // Warnings do not stop the walk, so a diagram that is not a cube still yields the literals
      // of one path.
      if (n->else_node != one_node)
        std::cerr << "Warning 2: Bddpp_manager::Bdd_node_to_literals() not used with a cube ..."
                  << std::endl;
      else if (l * n->else_link_type != -1)
        std::cerr << "Warning 3: Bddpp_manager::Bdd_node_to_literals() not used with a cube ..."
                  << std::endl;
      values[index] = 1;
      n = n->then_node;
    }
  }
}

