// Reduced ordered binary decision diagrams with complemented edges.
//
// A handle (`bdd`) denotes its link (+1 or -1, -1 being negation) times the
// function of its node. The manager keeps one constant node (true); every
// other node reads "if var then `then_node` else `else_link_type` times
// `else_node`". Then edges are never complemented and nodes are unique, so two
// handles of one manager denote the same function exactly when they are equal.
// Variables are only appended: variable number and order position coincide,
// the first variable created being nearest the root.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <stdexcept>
#include <set>
#include <unordered_map>
#include <vector>

#include "bdd/bdd_cache.h"
#include "bdd/bdd_count.h"
#include "util/Stringpp.h"

class bddpp_manager;

// Raised by an operation that would need more nodes than the manager's node
// budget allows (or more work than the sum-of-products bound allows). The
// manager stays usable: handles taken before the failure keep their meaning.
class bdd_budget_exceeded : public std::runtime_error {
 public:
  bdd_budget_exceeded() : std::runtime_error("decision-diagram budget exceeded") {}
};

// Raised when even the unminimised sum of products of a function would take
// too long to build (see bddpp_manager::Set_sop_bound).
class bdd_sop_bound_exceeded : public bdd_budget_exceeded {};

// One slot of a manager's node pool. Nodes are created and reclaimed by their
// manager only; a slot whose var_index is -2 is free.
class bdd_node {
 public:
  bool is_constant() const { return then_node == nullptr; }
  // Both children are the constant node: the node is a positive literal.
  bool is_variable() const;
  // Unique-table signature for the diagnostic prints (see bdd_node_signature).
  int64_t signature() const;

  bdd_node *then_node = nullptr;
  bdd_node *else_node = nullptr;
  int var_index = -1;
  int ref_count = 0;
  int global_id = 0;
  int mark_number = 0;
  uint32_t next = 0;  // unique-table chain or free list, by pool index
  int16_t else_link_type = 1;
  uint16_t visited = 0;
};

// Unique-table signature of a node: var << 41 | then id << 21 | else id << 1 |
// (else link is +1). Only the low 23 bits of var count; -1 and -3 sign-extend.
int64_t bdd_node_signature(int var, int link, const bdd_node *then_child,
                           const bdd_node *else_child);

// Value-like reference to a function; keeps its node's reference count.
// A handle must not outlive its manager.
class bdd {
 public:
  bdd() : manager_ref(nullptr), link_type(0), node(nullptr) {}
  bdd(bddpp_manager *owner, int link, bdd_node *n);
  bdd(const bdd &other);
  bdd &operator=(const bdd &other);
  ~bdd();

  bool operator==(const bdd &o) const {
    return manager_ref == o.manager_ref && link_type == o.link_type && node == o.node;
  }
  bool operator!=(const bdd &o) const { return !(*this == o); }

  bddpp_manager *mon_manager() const { return manager_ref; }
  int mon_link() const { return link_type; }
  bdd_node *mon_node() const { return node; }
  bool is_empty() const { return node == nullptr; }

 private:
  bddpp_manager *manager_ref;
  int link_type;
  bdd_node *node;
};

using bdd_list = std::list<bdd>;

class bddpp_manager {
 public:
  // node_budget bounds the nodes the manager may hold at once (the constant
  // included); 0 takes the default budget.
  explicit bddpp_manager(size_t node_budget = 0);
  ~bddpp_manager();
  bddpp_manager(const bddpp_manager &) = delete;
  bddpp_manager &operator=(const bddpp_manager &) = delete;

  // Budget. An operation that needs more nodes than the budget, once dead
  // nodes are reclaimed, throws bdd_budget_exceeded. The default budget is
  // taken by managers created afterwards (the checks create their own);
  // 0 restores the built-in one, about 4 million nodes (batch mode sets it
  // from its -budget option).
  static void Set_default_node_budget(size_t nodes);
  // Sets this manager's budget, within what it reserved at creation.
  void Set_node_budget(size_t nodes);
  size_t Node_budget() const { return node_budget; }
  // Nodes in use (live or not yet reclaimed), the constant included.
  size_t Node_count() const { return pool_used - free_count; }
  // Frees every node no handle or parent refers to (variables stay).
  void Collect_garbage();
  int Gc_calls() const { return gc_calls; }

  // Sums of products: bound on the work of one minimisation (method 2), in
  // implicant-tree steps; past it the method 1 cover is printed instead.
  // 0 restores the built-in bound.
  void Set_sop_bound(long steps);
  // The last Bdd_sop or Print_sop call with method 2 fell back to method 1.
  bool Sop_not_minimised() const { return sop_not_minimised; }

  // Variables.
  bdd New_var_last(const String &name);
  bdd Bdd_var_by_name(const String &name);
  int Index_var_by_name(const String &name) const;
  bdd Bdd_var_by_id(int id);
  bdd Bdd_var_by_index(int index);
  int Var_count() const { return var_count; }
  int Var_capacity() const { return var_capacity; }
  String Var_name(int id) const;
  int Var_position(int id) const { return id_to_index[id]; }  // order position

  // Constants and connectives.
  bdd Bdd_one();
  bdd Bdd_zero();
  bdd Bdd_not(const bdd &f);
  bdd Bdd_and(const bdd &f, const bdd &g);
  bdd Bdd_or(const bdd &f, const bdd &g);
  bdd Bdd_xor(const bdd &f, const bdd &g);
  bdd Bdd_xnor(const bdd &f, const bdd &g);
  // Node forms: the result's link is returned in link.
  bdd_node *Bdd_and(int a, bdd_node *F, int b, bdd_node *G, int &link);
  bdd_node *Bdd_or(int a, bdd_node *F, int b, bdd_node *G, int &link);

  // Tests, 1 or 0.
  int Bdd_equiv(const bdd &f, const bdd &g);
  int Bdd_imply(const bdd &f, const bdd &g);
  int Bdds_excl(const bdd &f, const bdd &g);
  int Bdd_is_tautology(const bdd &f, int value);
  int Bdd_is_one_tautologic(const bdd &f);
  int Bdd_is_zero_tautologic(const bdd &f);
  int Bdd_is_var(const bdd &f);
  int Bdd_is_negvar(const bdd &f);
  int Bdd_is_cube(const bdd &f);
  int Bdd_depends_on(const bdd &f, const bdd &v);
  int exists_common_variables(const bdd &f, const bdd &g);

  // Structure.
  bdd Bdd_then(const bdd &f);
  bdd Bdd_else(const bdd &f);
  bdd Bdd_if(const bdd &f);
  std::set<int> set_of_id_depend_on(const bdd &f) const;
  void Present_variables(const bdd &f, std::vector<int> &flags) const;

  // Quantification and restriction.
  bdd Bdd_exist(const bdd &f, const bdd &v);
  bdd Bdd_cube_reduce(const bdd &f, const bdd &cube);
  bdd Bdd_reduce(const bdd &f, const bdd &g);

  // Cubes and literal arrays (per order position: 2 absent, 1 positive,
  // 0 negative).
  bdd Bdd_satisfy(const bdd &f);
  void Bdd_to_literals(const bdd &cube, std::vector<int> &values);
  bdd Literals_to_bdd(const std::vector<int> &values);

  // Relational operations (symbolic state exploration). A variable set is
  // given as the cube of its positive literals (Bdd_var_set).
  bdd Bdd_ite(const bdd &f, const bdd &g, const bdd &h);
  bdd Bdd_var_set(const std::vector<int> &ids);
  // There is a value of the set's variables for which f holds.
  bdd Bdd_exists(const bdd &f, const bdd &vars);
  // Bdd_exists(f and g, vars) without building f and g whole.
  bdd Bdd_and_exists(const bdd &f, const bdd &g, const bdd &vars);
  // A renaming maps variable numbers (from[i] to to[i]; others stay); the
  // number it returns names it in Bdd_rename for the manager's lifetime.
  int New_renaming(const std::vector<int> &from, const std::vector<int> &to);
  bdd Bdd_rename(const bdd &f, int renaming);
  // One satisfying assignment of f (false for false): a cube giving every
  // variable of the set and every variable on its path a value, absent
  // (0) where either value would do.
  bdd Bdd_pick_one(const bdd &f, const bdd &vars);
  // The number of values of the set's variables for which f holds; f's
  // other variables are quantified existentially first.
  bdd_count Bdd_count_over(const bdd &f, const bdd &vars);

  // Conditions (condition parser).
  bdd Parse_expression(const String &text, int &status);

  // Sums of products.
  String Print_sop_to_String(const String &or_separator, const String &and_separator,
                             const String &not_prefix, const String &not_suffix, const bdd &f,
                             int method);
  String Print_sop_to_String_pref_suff(const String &or_separator, const String &and_separator,
                                       const String &not_prefix, const String &not_suffix,
                                       const bdd &f, const String &name_prefix,
                                       const String &name_suffix, int method);
  String Print_product_to_String_pref_suff(const String &and_separator, const String &not_prefix,
                                           const String &not_suffix, const bdd &cube,
                                           const String &name_prefix, const String &name_suffix);
  void Bdd_sop(const bdd &f, bdd_list &cover, int method);
  void Bdd_sop_0(const bdd &f, bdd_list &cover);
  void Bdd_sop_1(const bdd &f, bdd_list &cover);
  void Bdd_sop_2(const bdd &f, bdd_list &cover);
  void Bdd_prime_implicants(const bdd &f, bdd_list &primes);
  void Bdd_essential_implicants(const bdd &f, bdd_list &essentials, bdd_list &others);

  // Diagnostics.
  void Print_bdd_structure(std::ostream &os, const bdd &f);
  void Bdd_stats(std::ostream &os);
  String Bdd_version() const { return "4.9"; }

  // Node lookup: the node for "if var(index) then then_link.then else
  // else_link.else"; link is multiplied by the link the result must carry.
  bdd_node *Find_or_create_bdd_node(int index, int then_link, int else_link, bdd_node *then_child,
                                    bdd_node *else_child, int &link);
  // Depth-first numbering (then before else) used by the structure print.
  void Bdd_incremental_id(bdd_node *n, int &counter);

 private:
  friend class Tdd;
  // An edge is a pool index times two, plus one when complemented.
  using edge = uint32_t;
  static constexpr edge kOne = 0, kZero = 1;
  // Operation codes of the op cache; a renaming's code carries its number.
  enum : uint32_t { kOpIte = 1, kOpExists = 2, kOpAndExists = 3, kOpRename = 4 };

  bdd Make(int link, bdd_node *n) { return bdd(this, link, n); }
  bdd Make(edge e) { return bdd(this, (e & 1) ? -1 : 1, &pool[e >> 1]); }
  edge Edge(int link, const bdd_node *n) const {
    return static_cast<edge>(n - pool) << 1 | (link == -1 ? 1u : 0u);
  }
  // Runs one operation on handles: reclaims dead nodes first when the pool
  // asked for it, and once more before giving up on the budget.
  template <class Op>
  edge Run(Op op);
  void Grow_var_tables();
  edge And_rec(edge f, edge g);
  // The node for "if var then t else e", any complement moved onto the edge.
  edge Make_node(int var, edge t, edge e);
  uint32_t New_node(int var, int else_link, uint32_t then_index, uint32_t else_index,
                    bool beyond_budget = false);
  static size_t Hash3(uint64_t a, uint64_t b, uint64_t c) { return bdd_hash3(a, b, c); }
  void Table_insert(uint32_t index);
  void Grow_table();
  void Sweep();
  edge Or_rec(edge f, edge g) { return And_rec(f ^ 1, g ^ 1) ^ 1; }
  edge Ite_rec(edge f, edge g, edge h);
  edge Exists_rec(edge f, edge vars);
  edge And_exists_rec(edge f, edge g, edge vars);
  edge Rename_rec(edge f, int renaming);
  // Cofactors of edge f for the variable at order position `index`.
  void Cofactors(edge f, int index, edge &t, edge &e) const;
  int Edge_index(edge f) const {
    return (f >> 1) == 0 ? var_count : id_to_index[pool[f >> 1].var_index];
  }
  bdd_op_entry &Op_slot(uint32_t op, edge f, edge g, edge h);
  edge Restrict_rec(edge f, const std::vector<int> &literals,
                    std::unordered_map<edge, edge> &memo);
  // Variable numbers the function depends on, increasing.
  std::vector<int> Support(const bdd_node *n) const;
  int Node_index(const bdd_node *n) const {
    return n->is_constant() ? -1 : id_to_index[n->var_index];
  }
  bool Node_is_well_formed(const bdd_node *n) const;
  void Clear_visited(bdd_node *n);
  void Print_body(std::ostream &os, bdd_node *n, int indent, bool by_global_id);
  void Print_number_line(std::ostream &os, const bdd_node *n, const String &label, int indent,
                         bool by_global_id) const;
  void Dump_operand(std::ostream &os, const char *label, int link, bdd_node *n,
                    const char *warning);
  void Check_order(const char *op, int a, bdd_node *F, int b, bdd_node *G, int link, bdd_node *r);
  String Product_text(const bdd &cube, const String &and_separator, const String &not_prefix,
                      const String &not_suffix, const String &name_prefix,
                      const String &name_suffix);
  void Bdd_sop_2_given(const bdd &f, const bdd_list &shorter, bdd_list &cover);
  // Counts sum-of-products work; past the limit, throws
  // bdd_sop_bound_exceeded.
  void Sop_work(long units);

  int var_count;
  int var_capacity;
  int next_global_id;
  std::vector<String> var_names;
  std::vector<bdd_node *> var_nodes;
  std::vector<int> id_to_index;
  std::vector<int> index_to_id;
  std::map<String, int> name_map;
  int gc_calls;
  bdd_node *one_node;

  // Node pool: one reserved range, so nodes never move; slot 0 is the
  // constant. Freed slots are chained through `next`.
  bdd_node *pool;
  size_t pool_reserved;  // slots reserved
  size_t pool_used;      // slots ever handed out
  uint32_t free_head;
  size_t free_count;
  size_t node_budget;
  size_t gc_threshold;  // reclaim at the next operation once this many slots are used
  bool gc_wanted;
  // Unique table: bucket heads by pool index, chained through `next`.
  std::vector<uint32_t> buckets;
  size_t table_count;
  // Lossy computed table of conjunctions (disjunctions use De Morgan).
  bdd_computed_table<bdd_and_entry> and_cache;
  // The other operations' results; allocated at their first use, so that
  // the checks, which never use them, do not pay for it.
  bdd_computed_table<bdd_op_entry> op_cache;
  // Renamings: per renaming, the new variable number of every variable.
  std::vector<std::vector<int>> renamings;
  // Sums of products.
  long sop_bound;
  long sop_steps;
  long sop_limit;
  bool sop_not_minimised;
};

// Ternary tree of cofactors of one function: then, else and consensus
// (then and else) subtrees. Walking it lists the function's prime implicants.
// The subtrees are computed as the walk reaches them and dropped after, so
// the walk holds one path of the tree at a time.
class Tdd {
 public:
  Tdd(bddpp_manager *manager, const bdd &f);
  Tdd(const Tdd &) = delete;
  Tdd &operator=(const Tdd &) = delete;

  void Bdd_prime_implicants(bdd_list &primes);

 private:
  bddpp_manager *manager_;
  bdd function_;
};
