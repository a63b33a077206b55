#include "checks/bddpp.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace {

[[noreturn]] void fatal(const String &line) {
  std::cerr << line << std::endl;
  std::exit(1);
}

String blanks(int count) { return String(static_cast<size_t>(std::max(count, 0)), ' '); }

}  // namespace

// ---------------------------------------------------------------------------
// Nodes and handles

bdd_node::bdd_node(bddpp_manager *owner)
    : manager(owner),
      signature(-1),
      var_index(-1),
      mark_number(0),
      global_id(1),
      visited(0),
      ref_count(1),
      else_link_type(1),
      then_node(nullptr),
      else_node(nullptr) {}

bdd_node::bdd_node(bddpp_manager *owner, int id, int var, int else_link, bdd_node *then_child,
                   bdd_node *else_child)
    : manager(owner),
      signature(0),
      var_index(var),
      mark_number(0),
      global_id(id),
      visited(0),
      ref_count(0),
      else_link_type(else_link),
      then_node(then_child),
      else_node(else_child) {
  support = then_child->support;
  support.insert(else_child->support.begin(), else_child->support.end());
  support.insert(var);
  signature = bdd_node_signature(var, else_link, then_child, else_child);
  ++then_child->ref_count;
  ++else_child->ref_count;
  owner->Enter_node(this);
}

bdd_node::~bdd_node() {
  if (then_node) --then_node->ref_count;
  if (else_node) --else_node->ref_count;
}

bool bdd_node::is_variable() const {
  return then_node && then_node->is_constant() && else_node->is_constant();
}

int64_t bdd_node_signature(int var, int link, const bdd_node *then_child,
                           const bdd_node *else_child) {
  if (var == -1 || var == -3) return var;
  if (then_child->global_id < 0)
    fatal("ERROR in bdd_node_signature(): then node have a bad global id!");
  if (else_child->global_id < 0)
    fatal("ERROR in bdd_node_signature(): else node have a bad global id!");
  const uint64_t upper = static_cast<uint32_t>(static_cast<uint32_t>(var) << 9);
  const uint64_t bits = (upper << 32) | (static_cast<uint64_t>(then_child->global_id) << 21) |
                        (static_cast<uint64_t>(else_child->global_id) << 1) | (link == 1 ? 1u : 0u);
  return static_cast<int64_t>(bits);
}

bdd::bdd(bddpp_manager *owner, int link, bdd_node *n)
    : manager_ref(owner), link_type(link), node(n) {
  if (node) ++node->ref_count;
}

bdd::bdd(const bdd &other)
    : manager_ref(other.manager_ref), link_type(other.link_type), node(other.node) {
  if (node) ++node->ref_count;
}

bdd &bdd::operator=(const bdd &other) {
  if (other.node) ++other.node->ref_count;
  if (node) --node->ref_count;
  manager_ref = other.manager_ref;
  link_type = other.link_type;
  node = other.node;
  return *this;
}

bdd::~bdd() {
  if (node) --node->ref_count;
}

// ---------------------------------------------------------------------------
// Manager and variables

size_t bddpp_manager::op_key_hash::operator()(const op_key &k) const {
  size_t h = std::hash<const void *>()(k.f);
  h = h * 31 + std::hash<const void *>()(k.g);
  return h * 4 + static_cast<size_t>((k.a > 0 ? 2 : 0) | (k.b > 0 ? 1 : 0));
}

bddpp_manager::bddpp_manager()
    : var_count(0),
      var_capacity(16),
      next_global_id(2),
      var_names(16),
      var_nodes(16, nullptr),
      id_to_index(16, -1),
      index_to_id(16, -1),
      gc_calls(0),
      one_node(new bdd_node(this)) {}

bddpp_manager::~bddpp_manager() {
  // Parents are created after their children: delete in decreasing id order so
  // that every node still finds its children when it releases them.
  std::vector<bdd_node *> nodes;
  nodes.reserve(unique_map.size());
  for (const auto &entry : unique_map) nodes.push_back(entry.second);
  std::sort(nodes.begin(), nodes.end(),
            [](const bdd_node *x, const bdd_node *y) { return x->global_id > y->global_id; });
  for (bdd_node *n : nodes) delete n;
  delete one_node;
}

void bddpp_manager::Grow_var_tables() {
  var_capacity *= 2;
  var_names.resize(var_capacity);
  var_nodes.resize(var_capacity, nullptr);
  id_to_index.resize(var_capacity, -1);
  index_to_id.resize(var_capacity, -1);
}

void bddpp_manager::Enter_node(bdd_node *n) {
  unique_map[unique_key(n->var_index, n->then_node->global_id, n->else_node->global_id,
                        n->else_link_type)] = n;
}

bdd bddpp_manager::New_var_last(const String &name) {
  if (var_count == var_capacity) Grow_var_tables();
  auto known = name_map.find(name);
  if (known != name_map.end()) return Make(1, var_nodes[known->second]);
  const int n = var_count;
  var_names[n] = name;
  name_map[name] = n;
  var_nodes[n] = new bdd_node(this, next_global_id, n, -1, one_node, one_node);
  id_to_index[n] = n;
  index_to_id[n] = n;
  ++next_global_id;
  ++var_count;
  return Make(1, var_nodes[n]);
}

bdd bddpp_manager::Bdd_var_by_name(const String &name) {
  auto known = name_map.find(name);
  if (known == name_map.end()) return Bdd_zero();
  return Make(1, var_nodes[known->second]);
}

int bddpp_manager::Index_var_by_name(const String &name) const {
  auto known = name_map.find(name);
  return known == name_map.end() ? -1 : id_to_index[known->second];
}

bdd bddpp_manager::Bdd_var_by_id(int id) {
  if (id < 0 || id >= var_count) {
    std::cerr << "calling bddpp_manager::Bdd_var_by_id() with id= " << id << " :out of range!"
              << std::endl;
    return Bdd_zero();
  }
  return Make(1, var_nodes[id]);
}

bdd bddpp_manager::Bdd_var_by_index(int index) {
  if (index == -1) return Bdd_one();
  if (index < 0 || index >= var_count) {
    std::cerr << "calling bddpp_manager::Bdd_var_by_index() with index= " << index
              << " :out of range!" << std::endl;
    return bdd();
  }
  return Make(1, var_nodes[index_to_id[index]]);
}

String bddpp_manager::Var_name(int id) const {
  return id >= 0 && id < var_count ? var_names[id] : String();
}

// ---------------------------------------------------------------------------
// Node lookup and connectives

bdd_node *bddpp_manager::Find_or_create_bdd_node(int index, int then_link, int else_link,
                                                 bdd_node *then_child, bdd_node *else_child,
                                                 int &link) {
  link *= then_link;
  if (index == -1) return one_node;
  if (index < 0) return nullptr;
  const int e = then_link * else_link;
  if (then_child == one_node && else_child == one_node)
    return e == -1 ? var_nodes[index_to_id[index]] : one_node;
  const bool then_bad = !then_child->is_constant() && index >= Node_index(then_child);
  const bool else_bad = !else_child->is_constant() && index >= Node_index(else_child);
  if (then_bad || else_bad) {
    std::cerr << "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():" << std::endl;
    std::cerr << "  index " << index << " is not less than "
              << (then_bad ? " its then node index (" : " its else node index (")
              << (then_bad ? Node_index(then_child) : Node_index(else_child)) << ")" << std::endl;
    return nullptr;
  }
  const int var = index_to_id[index];
  auto found = unique_map.find(unique_key(var, then_child->global_id, else_child->global_id, e));
  if (found != unique_map.end()) return found->second;
  bdd_node *n = new bdd_node(this, next_global_id, var, e, then_child, else_child);
  ++next_global_id;
  return n;
}

bdd_node *bddpp_manager::Make_from_cofactors(int index, int then_link, bdd_node *then_child,
                                             int else_link, bdd_node *else_child, int &link) {
  if (then_child == else_child && then_link == else_link) {
    link = then_link;
    return then_child;
  }
  link = 1;
  return Find_or_create_bdd_node(index, then_link, else_link, then_child, else_child, link);
}

bdd_node *bddpp_manager::And_rec(int a, bdd_node *F, int b, bdd_node *G, int &link) {
  if (F == one_node) {
    link = a == 1 ? b : -1;
    return a == 1 ? G : one_node;
  }
  if (G == one_node) {
    link = b == 1 ? a : -1;
    return b == 1 ? F : one_node;
  }
  if (F == G) {
    link = a == b ? a : -1;
    return a == b ? F : one_node;
  }
  // Conjunction commutes: one cache entry serves both operand orders.
  if (F->global_id > G->global_id) {
    std::swap(F, G);
    std::swap(a, b);
  }
  const op_key key{F, G, a, b};
  auto cached = and_cache.find(key);
  if (cached != and_cache.end()) {
    link = cached->second.first;
    return cached->second.second;
  }
  const int fi = Node_index(F), gi = Node_index(G);
  const int top = std::min(fi, gi);
  const bool f_top = fi == top, g_top = gi == top;
  int tl = 1, el = 1;
  bdd_node *tn = And_rec(a, f_top ? F->then_node : F, b, g_top ? G->then_node : G, tl);
  bdd_node *en = And_rec(f_top ? a * F->else_link_type : a, f_top ? F->else_node : F,
                         g_top ? b * G->else_link_type : b, g_top ? G->else_node : G, el);
  bdd_node *r = Make_from_cofactors(top, tl, tn, el, en, link);
  Check_order("and", a, F, b, G, link, r);
  and_cache.emplace(key, std::make_pair(link, r));
  return r;
}

bdd_node *bddpp_manager::Bdd_and(int a, bdd_node *F, int b, bdd_node *G, int &link) {
  if (!F || !G) {
    std::cerr << "ERROR: call bddpp_manager::Bdd_and() with null reference" << std::endl;
    std::cerr << "Bdd_and(" << static_cast<const void *>(F) << "," << static_cast<const void *>(G)
              << ")" << std::endl;
    std::exit(1);
  }
  return And_rec(a, F, b, G, link);
}

// The disjunction is the negated conjunction of the negations; canonicity
// makes the result, node for node, the one of a direct recursion.
bdd_node *bddpp_manager::Bdd_or(int a, bdd_node *F, int b, bdd_node *G, int &link) {
  if (!F || !G) fatal("ERROR: call bddpp_manager::Bdd_or() with null reference");
  int l = 1;
  bdd_node *r = And_rec(-a, F, -b, G, l);
  link = -l;
  Check_order("or", a, F, b, G, link, r);
  return r;
}

bool bddpp_manager::Node_is_well_formed(const bdd_node *n) const {
  if (!n) return false;
  if (n->is_constant()) return n == one_node;
  if (!n->else_node || n->then_node == n || n->else_node == n) return false;
  const int i = Node_index(n);
  for (const bdd_node *c : {n->then_node, n->else_node})
    if (!c->is_constant() && Node_index(c) <= i) return false;
  return true;
}

void bddpp_manager::Dump_operand(std::ostream &os, const char *label, int link, bdd_node *n,
                                 const char *warning) {
  os << label << (link == -1 ? "NOT" : "") << std::endl;
  Print_bdd_structure(os, Make(1, n));
  if (warning && !Node_is_well_formed(n)) os << warning << std::endl;
}

// Guards the order invariant: a result never sits above both operands.
void bddpp_manager::Check_order(const char *op, int a, bdd_node *F, int b, bdd_node *G, int link,
                                bdd_node *r) {
  if (!r || r->is_constant()) return;
  const int ri = Node_index(r), x = Node_index(F), y = Node_index(G);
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

bdd bddpp_manager::Bdd_one() { return Make(1, one_node); }
bdd bddpp_manager::Bdd_zero() { return Make(-1, one_node); }

bdd bddpp_manager::Bdd_not(const bdd &f) {
  return bdd(f.mon_manager(), -f.mon_link(), f.mon_node());
}

bdd bddpp_manager::Bdd_and(const bdd &f, const bdd &g) {
  int link = 1;
  bdd_node *r = Bdd_and(f.mon_link(), f.mon_node(), g.mon_link(), g.mon_node(), link);
  return Make(link, r);
}

bdd bddpp_manager::Bdd_or(const bdd &f, const bdd &g) {
  int link = 1;
  bdd_node *r = Bdd_or(f.mon_link(), f.mon_node(), g.mon_link(), g.mon_node(), link);
  return Make(link, r);
}

bdd bddpp_manager::Bdd_xor(const bdd &f, const bdd &g) {
  return Bdd_or(Bdd_and(f, Bdd_not(g)), Bdd_and(Bdd_not(f), g));
}

bdd bddpp_manager::Bdd_xnor(const bdd &f, const bdd &g) { return Bdd_not(Bdd_xor(f, g)); }

// ---------------------------------------------------------------------------
// Tests

int bddpp_manager::Bdd_equiv(const bdd &f, const bdd &g) {
  return Bdd_is_one_tautologic(Bdd_xnor(f, g));
}

int bddpp_manager::Bdd_imply(const bdd &f, const bdd &g) {
  return Bdd_is_one_tautologic(Bdd_or(Bdd_not(f), g));
}

int bddpp_manager::Bdds_excl(const bdd &f, const bdd &g) {
  return Bdd_is_zero_tautologic(Bdd_and(f, g));
}

int bddpp_manager::Bdd_is_tautology(const bdd &f, int value) {
  return f.mon_node() == one_node && f.mon_link() == (value ? 1 : -1) ? 1 : 0;
}

int bddpp_manager::Bdd_is_one_tautologic(const bdd &f) { return Bdd_is_tautology(f, 1); }
int bddpp_manager::Bdd_is_zero_tautologic(const bdd &f) { return Bdd_is_tautology(f, 0); }

int bddpp_manager::Bdd_is_var(const bdd &f) {
  return f.mon_node() && f.mon_node()->is_variable() && f.mon_link() == 1 ? 1 : 0;
}

int bddpp_manager::Bdd_is_negvar(const bdd &f) {
  return f.mon_node() && f.mon_node()->is_variable() && f.mon_link() == -1 ? 1 : 0;
}

int bddpp_manager::Bdd_is_cube(const bdd &f) {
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
  if (v.mon_node()->var_index == f.mon_node()->var_index) return 1;
  if (f.mon_node()->is_constant()) return 0;
  return f.mon_node()->support.count(v.mon_node()->var_index) ? 1 : 0;
}

int bddpp_manager::exists_common_variables(const bdd &f, const bdd &g) {
  const std::set<int> &x = f.mon_node()->support, &y = g.mon_node()->support;
  for (int v : x)
    if (y.count(v)) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Structure

bdd bddpp_manager::Bdd_then(const bdd &f) {
  if (f.mon_node() == one_node) fatal("ERROR in Bdd_then(): calling with a tautologic function!");
  return Make(f.mon_link(), f.mon_node()->then_node);
}

bdd bddpp_manager::Bdd_else(const bdd &f) {
  if (f.mon_node() == one_node) fatal("ERROR in Bdd_else(): calling with a tautologic function!");
  return Make(f.mon_link() * f.mon_node()->else_link_type, f.mon_node()->else_node);
}

bdd bddpp_manager::Bdd_if(const bdd &f) {
  const int index = f.mon_node() ? Node_index(f.mon_node()) : -1;
  if (index < 0 || index >= var_count) {
    std::cerr << std::endl
              << "calling bddpp_manager::Bdd_if() with bdd index= " << index << " :out of range!"
              << std::endl;
    return Bdd_zero();
  }
  return Make(1, var_nodes[index_to_id[index]]);
}

std::set<int> bddpp_manager::set_of_id_depend_on(const bdd &f) const {
  return f.mon_node()->support;
}

void bddpp_manager::Present_variables(const bdd &f, std::vector<int> &flags) const {
  flags.assign(var_count, 0);
  for (int v : f.mon_node()->support) flags[id_to_index[v]] = 1;
}

// ---------------------------------------------------------------------------
// Quantification and restriction

bdd_node *bddpp_manager::Restrict_rec(
    bdd_node *n, const std::vector<int> &literals,
    std::unordered_map<bdd_node *, std::pair<int, bdd_node *>> &memo, int &link) {
  if (!n) fatal("Error in Bdd_cube_reduce(): bdd has a Null pointer!");
  if (n->is_constant()) {
    link = 1;
    return n;
  }
  auto known = memo.find(n);
  if (known != memo.end()) {
    link = known->second.first;
    return known->second.second;
  }
  const int index = Node_index(n);
  bdd_node *r;
  if (literals[index] == 1) {
    r = Restrict_rec(n->then_node, literals, memo, link);
  } else if (literals[index] == 0) {
    r = Restrict_rec(n->else_node, literals, memo, link);
    link *= n->else_link_type;
  } else {
    int tl = 1, el = 1;
    bdd_node *tn = Restrict_rec(n->then_node, literals, memo, tl);
    bdd_node *en = Restrict_rec(n->else_node, literals, memo, el);
    r = Make_from_cofactors(index, tl, tn, el * n->else_link_type, en, link);
  }
  memo.emplace(n, std::make_pair(link, r));
  return r;
}

bdd bddpp_manager::Bdd_cube_reduce(const bdd &f, const bdd &cube) {
  if (!f.mon_node()) fatal("Error in Bdd_cube_reduce(): bdd has a Null pointer!");
  if (!cube.mon_node()) fatal("Error in Bdd_cube_reduce(): assertion has a Null pointer!");
  if (f.mon_node() == one_node || cube.mon_node() == one_node) return f;
  std::vector<int> literals;
  Bdd_to_literals(cube, literals);
  std::unordered_map<bdd_node *, std::pair<int, bdd_node *>> memo;
  int link = 1;
  bdd_node *r = Restrict_rec(f.mon_node(), literals, memo, link);
  return Make(link * f.mon_link(), r);
}

bdd bddpp_manager::Bdd_exist(const bdd &f, const bdd &v) {
  if ((Bdd_is_var(v) || Bdd_is_negvar(v)) && Bdd_depends_on(f, v))
    return Bdd_or(Bdd_cube_reduce(f, v), Bdd_cube_reduce(f, Bdd_not(v)));
  return f;
}

// Only cubes restrict; any other g leaves f as it is, which still agrees
// with f wherever g holds.
bdd bddpp_manager::Bdd_reduce(const bdd &f, const bdd &g) {
  if (!exists_common_variables(f, g)) return f;
  if (Bdd_is_cube(g)) return Bdd_cube_reduce(f, g);
  return f;
}

// ---------------------------------------------------------------------------
// Cubes

bdd bddpp_manager::Bdd_satisfy(const bdd &f) {
  if (!f.mon_node()) fatal("ERROR: call bddpp_manager::Bdd_OneSat() with null reference");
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
      link *= n->else_link_type;
      n = n->else_node;
    }
  }
  return Literals_to_bdd(literals);
}

bdd bddpp_manager::Literals_to_bdd(const std::vector<int> &values) {
  bdd cube = Bdd_one();
  const int count = std::min(static_cast<int>(values.size()), var_count);
  for (int index = 0; index < count; ++index) {
    if (values[index] == 1) cube = Bdd_and(cube, Bdd_var_by_index(index));
    if (values[index] == 0) cube = Bdd_and(cube, Bdd_not(Bdd_var_by_index(index)));
  }
  return cube;
}

void bddpp_manager::Bdd_to_literals(const bdd &cube, std::vector<int> &values) {
  values.assign(var_count, 2);
  if (Bdd_is_zero_tautologic(cube)) return;
  if (Bdd_is_one_tautologic(cube)) {
    std::cerr << "ERROR in  bddpp_manager::Bdd_node_to_literals() :" << std::endl;
    fatal("constant 1 is not a literal ...");
  }
  int l = cube.mon_link();
  for (bdd_node *n = cube.mon_node();;) {
    if (!n) {
      std::cerr << "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !"
                << std::endl;
      return;
    }
    if (n->is_constant()) return;
    const int index = Node_index(n);
    if (n->is_variable()) {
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

// ---------------------------------------------------------------------------
// Diagnostics

void bddpp_manager::Bdd_incremental_id(bdd_node *n, int &counter) {
  if (!n || n->visited) return;
  n->visited = 1;
  n->mark_number = counter++;
  if (n->is_constant()) return;
  Bdd_incremental_id(n->then_node, counter);
  Bdd_incremental_id(n->else_node, counter);
}

void bddpp_manager::Clear_visited(bdd_node *n) {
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
  if (n->is_constant()) return Print_number_line(os, n, "1", indent, by_global_id);
  const String name = var_names[n->var_index];
  if (n->is_variable()) return Print_number_line(os, n, name, indent, by_global_id);
  if (!by_global_id) {
    if (n->visited) {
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
    Print_body(os, n->else_node, indent + 6, by_global_id);
    os << blanks(indent + 2) << "   )" << std::endl;
  }
}

void bddpp_manager::Print_bdd_structure(std::ostream &os, const bdd &f) {
  bdd_node *n = f.mon_node();
  if (!n) return;
  int counter = 1;
  Bdd_incremental_id(n, counter);
  Clear_visited(n);
  if (f.mon_link() == -1) {
    os << "not(" << std::endl;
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
  os << "-: 1 --> " << one_node->signature << std::endl;
  os << "bdd variables number: " << var_count << std::endl;
  if (var_count > 0) {
    os << "Index (Id): name --> signature" << std::endl;
    for (int index = 0; index < var_count; ++index) {
      const int id = index_to_id[index];
      os << index << "(" << id << "): " << var_names[id] << " --> " << var_nodes[id]->signature
         << std::endl;
    }
  }
  os << std::endl;
  os << "Map:" << std::endl;
  os << "global id: sign = var_index then_node else_node else_link_type (refs number)" << std::endl;
  long useless = 0, references = 0;
  for (const auto &entry : unique_map) {
    bdd_node *n = entry.second;
    const uint64_t s = static_cast<uint64_t>(n->signature);
    os << n->global_id << ": " << n->signature << " = " << (s >> 41) << " " << ((s >> 21) & 0xFFFFF)
       << " " << ((s >> 1) & 0xFFFFF) << " " << ((s & 1) ? "normal" : "inverse") << " ("
       << n->ref_count << ")" << std::endl;
    Print_body(os, n, 0, true);
    os << String(43, '-') << std::endl;
    if (n->ref_count < 1) ++useless;
    references += n->ref_count;
  }
  os << "Finaly:" << std::endl;
  os << "Map Nodes number: " << unique_map.size() << " --> useless: " << useless << std::endl;
  os << "Global references number: " << references << std::endl;
  os << "number of garbage collector calls: " << gc_calls << std::endl;
  os << String(46, '-') << std::endl;
}
