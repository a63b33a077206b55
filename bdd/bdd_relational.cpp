// Operations of symbolic state exploration: if-then-else, quantification
// over a variable set, the relational product, renaming, picking one
// assignment and counting assignments. Each diagram-valued operation reads
// the same way: terminal cases, operand order, cache lookup, cofactors,
// recursive calls, make-node, cache insert.
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "bdd/bdd_internal.h"
#include "bdd/bddpp.h"

// Allocates the generic operation cache lazily on first use, as large as the AND cache is then,
// and returns the slot for the key; the slot may hold another entry, so every caller compares op
// and all operands before trusting the result.
bdd_op_entry &bddpp_manager::Op_slot(uint32_t op, edge f, edge g, edge h) {
  if (op_cache.empty()) {
    std::vector<bdd_op_entry> first = op_cache.larger(and_cache.size());
    op_cache.adopt(first);
  }
  return op_cache.slot(Hash3(static_cast<uint64_t>(op) << 32 | h, f, g));
}

// When f's top position is not index, f does not depend on that variable and both cofactors are f
// itself; otherwise the node's children are taken and f's complement bit is pushed onto both.
void bddpp_manager::Cofactors(edge f, int index, edge &t, edge &e) const {
  if (Edge_index(f) != index) {
    t = e = f;
    return;
  }
  const bdd_node &n = pool[f >> 1];
  // The then edge of a stored node is always regular (link 1), so XOR with f's low bit alone gives
  // the complemented cofactor.
  t = Edge(1, n.then_node) ^ (f & 1);
  e = Edge(n.else_link_type, n.else_node) ^ (f & 1);
}

bddpp_manager::edge bddpp_manager::Ite_rec(edge f, edge g, edge h) {
  if (f == kOne) return g;
  if (f == kZero) return h;
  // g and h may as well not depend on f where f decides them.
  if (g == f) g = kOne;
  else if ((g ^ f) == 1) g = kZero;
  // h is the branch taken when f is false, so h equal to f is false there and h equal to not f is
  // true.
  if (h == f) h = kZero;
  else if ((h ^ f) == 1) h = kOne;
  if (g == h) return g;
  // These reduce ite to AND/OR. For example ite(f, 0, h) is (not f) and h, which reuses the AND
  // cache instead of the ite one.
  if (g == kOne) return Or_rec(f, h);
  if (g == kZero) return And_rec(f ^ 1, h);
  if (h == kZero) return And_rec(f, g);
  if (h == kOne) return Or_rec(f ^ 1, g);
  // Operand order: f regular (ite(not f, g, h) = ite(f, h, g)), then g
  // regular with the complement taken out onto the result.
  if (f & 1) {
    // Swapping also gives ite(f, g, h) and ite(not f, h, g) one cache key.
    f ^= 1;
    std::swap(g, h);
  }
  // After this g is regular, and the complement is restored on every return path, including the
  // cache hit.
  const edge negate = g & 1;
  g ^= negate;
  h ^= negate;
  const bdd_op_entry &known = Op_slot(kOpIte, f, g, h);
  if (known.op == kOpIte && known.f == f && known.g == g && known.h == h) return known.r ^ negate;
  // Splitting on the smallest position keeps the new node above both recursive results, which
  // Make_node needs.
  const int top = std::min({Edge_index(f), Edge_index(g), Edge_index(h)});
  edge ft, fe, gt, ge, ht, he;
  Cofactors(f, top, ft, fe);
  Cofactors(g, top, gt, ge);
  Cofactors(h, top, ht, he);
  const edge t = Ite_rec(ft, gt, ht);
  const edge e = Ite_rec(fe, ge, he);
  // The reduction rule: a node whose two branches are equal is never built.
  const edge r = t == e ? t : Make_node(index_to_id[top], t, e);
  // The slot is looked up again rather than reusing the earlier reference, because Make_node may
  // grow the table and Grow_table replaces the cache storage, which would leave an old reference
  // dangling.
  Op_slot(kOpIte, f, g, h) = {kOpIte, f, g, h, r};
  return r ^ negate;
}

bddpp_manager::edge bddpp_manager::Exists_rec(edge f, edge vars) {
  if ((f >> 1) == 0) return f;
  const int top = Edge_index(f);
  // Variables of the set above f's top do not occur in f.
  while (vars != kOne && Edge_index(vars) < top) vars = Edge(1, pool[vars >> 1].then_node);
  // Once no set variable remains at or below f's top, nothing is left to quantify.
  if (vars == kOne) return f;
  const bdd_op_entry &known = Op_slot(kOpExists, f, vars, 0);
  if (known.op == kOpExists && known.f == f && known.g == vars) return known.r;
  edge t, e, r;
  Cofactors(f, top, t, e);
  // vars is a chain of then edges. When its head is f's top variable, that variable is quantified
  // as the OR of both cofactors and the chain moves one step on.
  if (Edge_index(vars) == top) {
    const edge rest = Edge(1, pool[vars >> 1].then_node);
    const edge a = Exists_rec(t, rest);
    // If the then part is already true, the OR is true and the else recursion is skipped.
    r = a == kOne ? kOne : Or_rec(a, Exists_rec(e, rest));
  } else {
    const edge a = Exists_rec(t, vars), b = Exists_rec(e, vars);
    // The top variable is not quantified, so it stays as a node over the two quantified branches.
    r = a == b ? a : Make_node(index_to_id[top], a, b);
  }
  Op_slot(kOpExists, f, vars, 0) = {kOpExists, f, vars, 0, r};
  return r;
}

bddpp_manager::edge bddpp_manager::And_exists_rec(edge f, edge g, edge vars) {
  // (f ^ g) == 1 means g is the complement of f, so their conjunction is false.
  if (f == kZero || g == kZero || (f ^ g) == 1) return kZero;
  if (f == kOne || f == g) return Exists_rec(g, vars);
  if (g == kOne) return Exists_rec(f, vars);
  // AND is commutative, so ordering the operands lets (f, g) and (g, f) share one cache entry.
  if (f > g) std::swap(f, g);
  const int top = std::min(Edge_index(f), Edge_index(g));
  while (vars != kOne && Edge_index(vars) < top) vars = Edge(1, pool[vars >> 1].then_node);
  // With no quantified variable left below the top, the product is a plain conjunction.
  if (vars == kOne) return And_rec(f, g);
  const bdd_op_entry &known = Op_slot(kOpAndExists, f, g, vars);
  if (known.op == kOpAndExists && known.f == f && known.g == g && known.h == vars) return known.r;
  edge ft, fe, gt, ge, r;
  Cofactors(f, top, ft, fe);
  Cofactors(g, top, gt, ge);
  if (Edge_index(vars) == top) {
    const edge rest = Edge(1, pool[vars >> 1].then_node);
    const edge a = And_exists_rec(ft, gt, rest);
    r = a == kOne ? kOne : Or_rec(a, And_exists_rec(fe, ge, rest));
  } else {
    const edge a = And_exists_rec(ft, gt, vars), b = And_exists_rec(fe, ge, vars);
    r = a == b ? a : Make_node(index_to_id[top], a, b);
  }
  Op_slot(kOpAndExists, f, g, vars) = {kOpAndExists, f, g, vars, r};
  return r;
}

bddpp_manager::edge bddpp_manager::Rename_rec(edge f, int renaming) {
  // Slot 0 holds the constant; constants are unchanged by renaming.
  if ((f >> 1) == 0) return f;
  const edge negate = f & 1;
  f ^= negate;
  // Putting the renaming number above the low bits keeps entries for different renamings with the
  // same f apart.
  const uint32_t op = kOpRename | static_cast<uint32_t>(renaming) << 3;
  const bdd_op_entry &known = Op_slot(op, f, 0, 0);
  if (known.op == op && known.f == f) return known.r ^ negate;
  const bdd_node &n = pool[f >> 1];
  const edge t = Rename_rec(Edge(1, n.then_node), renaming);
  const edge e = Rename_rec(Edge(n.else_link_type, n.else_node), renaming);
  // The node's variable is mapped through the renaming table; the position of the new variable
  // decides how the node can be rebuilt.
  const int var = renamings[static_cast<size_t>(renaming)][static_cast<size_t>(n.var_index)];
  const int index = id_to_index[var];
  // If the new variable still sits above both renamed children it can head a node directly.
  // Otherwise, for example after swapping two variables, ite with that variable's own node puts it
  // back in order.
  edge r;
  if (t == e)
    r = t;
  else if (index < Edge_index(t) && index < Edge_index(e))
    r = Make_node(var, t, e);  // the order is kept: the node as it stands
  else
    r = Ite_rec(Edge(1, var_nodes[var]), t, e);
  Op_slot(op, f, 0, 0) = {op, f, 0, 0, r};
  return r ^ negate;
}

// ---------------------------------------------------------------------------
// Handles

bdd bddpp_manager::Bdd_ite(const bdd &f, const bdd &g, const bdd &h) {
  const edge a = Edge(f.mon_link(), f.mon_node()), b = Edge(g.mon_link(), g.mon_node()),
             c = Edge(h.mon_link(), h.mon_node());
  return Make(Run([&] { return Ite_rec(a, b, c); }));
}

bdd bddpp_manager::Bdd_var_set(const std::vector<int> &ids) {
  // Literal array by order position: 2 marks an absent variable and 1 a positive literal. Ids out
  // of range are skipped, so the result is the positive cube of the valid ids.
  std::vector<int> literals(static_cast<size_t>(var_count), 2);
  for (int id : ids)
    if (id >= 0 && id < var_count) literals[static_cast<size_t>(id_to_index[id])] = 1;
  return Literals_to_bdd(literals);
}

namespace {

// Whether the edge's function is a conjunction of positive literals.
bool positive_cube(const bdd &c) {
  // A positive cube is a regular edge whose nodes form a then chain, where each else edge is the
  // complemented constant, that is false.
  if (c.mon_link() != 1) return false;
  for (const bdd_node *n = c.mon_node(); !n->is_constant(); n = n->then_node)
    if (!n->else_node->is_constant() || n->else_link_type != -1) return false;
  return true;
}

}  // namespace

bdd bddpp_manager::Bdd_exists(const bdd &f, const bdd &vars) {
  // Any other vars argument is replaced by the positive cube of its support. For example a and not
  // b quantifies both a and b.
  if (!positive_cube(vars)) return Bdd_exists(f, Bdd_var_set(Support(vars.mon_node())));
  const edge a = Edge(f.mon_link(), f.mon_node()), v = Edge(1, vars.mon_node());
  return Make(Run([&] { return Exists_rec(a, v); }));
}

bdd bddpp_manager::Bdd_and_exists(const bdd &f, const bdd &g, const bdd &vars) {
  if (!positive_cube(vars)) return Bdd_and_exists(f, g, Bdd_var_set(Support(vars.mon_node())));
  const edge a = Edge(f.mon_link(), f.mon_node()), b = Edge(g.mon_link(), g.mon_node()),
             v = Edge(1, vars.mon_node());
  return Make(Run([&] { return And_exists_rec(a, b, v); }));
}

int bddpp_manager::New_renaming(const std::vector<int> &from, const std::vector<int> &to) {
  // Every variable starts mapped to itself. Only pairs up to the shorter list with both ids in
  // range change the map; for a repeated from id the later pair wins.
  std::vector<int> map(static_cast<size_t>(var_count));
  for (int v = 0; v < var_count; ++v) map[static_cast<size_t>(v)] = v;
  for (size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i] >= 0 && from[i] < var_count && to[i] >= 0 && to[i] < var_count)
      map[static_cast<size_t>(from[i])] = to[i];
  renamings.push_back(std::move(map));
  // The returned number is the table position used by Bdd_rename and Rename_rec.
  return static_cast<int>(renamings.size()) - 1;
}

bdd bddpp_manager::Bdd_rename(const bdd &f, int renaming) {
  if (renaming < 0 || static_cast<size_t>(renaming) >= renamings.size()) return f;
  // Variables declared after the renaming keep their number.
  std::vector<int> &map = renamings[static_cast<size_t>(renaming)];
  // Maps are made before later variables exist, so they are extended with identity entries before
  // the lookups at renamings[...][var] can run past their end.
  for (int v = static_cast<int>(map.size()); v < var_count; ++v) map.push_back(v);
  const edge a = Edge(f.mon_link(), f.mon_node());
  return Make(Run([&] { return Rename_rec(a, renaming); }));
}

bdd bddpp_manager::Bdd_pick_one(const bdd &f, const bdd &vars) {
  if (Bdd_is_zero_tautologic(f)) return Bdd_zero();
  std::vector<int> literals(static_cast<size_t>(var_count), 2);
  // Set variables the walk does not pass stay 0, so the result fixes every set variable (negative
  // by default) and leaves the others absent.
  for (int v : Support(vars.mon_node())) literals[static_cast<size_t>(id_to_index[v])] = 0;
  // A non-constant node is never false: only the complemented constant is
  // a dead end. The else branch (the variable absent) comes first.
  int link = f.mon_link();
  for (const bdd_node *n = f.mon_node(); !n->is_constant();) {
    // The else edge's effective link is the product of the incoming link and the stored else link.
    const int else_link = link * n->else_link_type;
    const size_t index = static_cast<size_t>(Node_index(n));
    // The else branch is taken unless it is the complemented constant (false). The then edge is
    // regular, so taking it leaves link unchanged.
    if (!n->else_node->is_constant() || else_link == 1) {
      literals[index] = 0;
      link = else_link;
      n = n->else_node;
    } else {
      literals[index] = 1;
      n = n->then_node;
    }
  }
  return Literals_to_bdd(literals);
}

bdd_count bddpp_manager::Bdd_count_over(const bdd &f, const bdd &vars) {
  // in_set is indexed by order position, not by id.
  std::vector<int> in_set(static_cast<size_t>(var_count), 0);
  for (int v : Support(vars.mon_node())) in_set[static_cast<size_t>(id_to_index[v])] = 1;
  std::vector<int> others;
  for (int v : Support(f.mon_node()))
    if (!in_set[static_cast<size_t>(id_to_index[v])]) others.push_back(v);
  // Quantifying out f's variables outside the set makes each assignment of the set count once,
  // however many outside assignments extend it.
  const bdd g = others.empty() ? f : Bdd_exists(f, Bdd_var_set(others));
  // below[p]: the set's variables at order position p or deeper.
  std::vector<int> below(static_cast<size_t>(var_count) + 1, 0);
  // below[p] counts set positions from p downward. g now depends only on set variables, so every
  // node's variable is in the set.
  for (int p = var_count - 1; p >= 0; --p)
    below[static_cast<size_t>(p)] = below[static_cast<size_t>(p) + 1] + in_set[static_cast<size_t>(p)];
  // Assignments of the set's variables from the edge's top position down.
  std::unordered_map<uint32_t, bdd_count> memo;
  auto level = [&](edge e) { return below[static_cast<size_t>(Edge_index(e))]; };
  std::function<bdd_count(edge)> count = [&](edge e) -> bdd_count {
    if (e == kOne) return bdd_count(1);
    if (e == kZero) return bdd_count();
    // For a complemented edge, the count is all 2^level assignments minus those of the regular
    // edge.
    if (e & 1) {
      bdd_count all = bdd_count::power_of_two(level(e));
      all -= count(e ^ 1);
      return all;
    }
    // The memo is keyed by node slot and holds only regular-edge counts; complemented edges are
    // derived from them above.
    auto known = memo.find(e >> 1);
    if (known != memo.end()) return known->second;
    const bdd_node &n = pool[e >> 1];
    const edge t = Edge(1, n.then_node), el = Edge(n.else_link_type, n.else_node);
    // inner is the number of set variables strictly below this node's variable.
    const int inner = below[static_cast<size_t>(Edge_index(e)) + 1];
    bdd_count c = count(t);
    // A child that skips set variables is free in them, so its count is doubled once per skipped
    // set variable: with inner 3 and a child level of 1 it is shifted by 2, that is multiplied by
    // 4.
    c <<= inner - level(t);
    bdd_count d = count(el);
    d <<= inner - level(el);
    c += d;
    memo.emplace(e >> 1, c);
    return c;
  };
  const edge root = Edge(g.mon_link(), g.mon_node());
  bdd_count c = count(root);
  // Set variables above the root's position are free too, so they contribute the final power of
  // two.
  c <<= below[0] - level(root);
  return c;
}
