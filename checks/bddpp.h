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
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "util/Stringpp.h"

class bddpp_manager;

class bdd_node {
 public:
  // The constant node of a manager.
  explicit bdd_node(bddpp_manager *owner);
  // A decision node; takes a reference on both children and enters the
  // manager's unique table.
  bdd_node(bddpp_manager *owner, int id, int var, int else_link, bdd_node *then_child,
           bdd_node *else_child);
  ~bdd_node();
  bdd_node(const bdd_node &) = delete;
  bdd_node &operator=(const bdd_node &) = delete;

  bool is_constant() const { return then_node == nullptr; }
  // Both children are the constant node: the node is a positive literal.
  bool is_variable() const;

  bddpp_manager *manager;
  int64_t signature;
  int var_index;
  std::set<int> support;
  int mark_number;
  int global_id;
  unsigned visited;
  int ref_count;
  int else_link_type;
  bdd_node *then_node;
  bdd_node *else_node;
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
  bddpp_manager();
  ~bddpp_manager();
  bddpp_manager(const bddpp_manager &) = delete;
  bddpp_manager &operator=(const bddpp_manager &) = delete;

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
  friend class bdd_node;

  struct op_key {
    bdd_node *f;
    bdd_node *g;
    int a;
    int b;
    bool operator==(const op_key &o) const { return f == o.f && g == o.g && a == o.a && b == o.b; }
  };
  struct op_key_hash {
    size_t operator()(const op_key &k) const;
  };
  using unique_key = std::tuple<int, int, int, int>;  // var, then id, else id, else link

  void Grow_var_tables();
  void Enter_node(bdd_node *n);
  bdd Make(int link, bdd_node *n) { return bdd(this, link, n); }
  bdd_node *And_rec(int a, bdd_node *F, int b, bdd_node *G, int &link);
  bdd_node *Make_from_cofactors(int index, int then_link, bdd_node *then_child, int else_link,
                                bdd_node *else_child, int &link);
  bdd_node *Restrict_rec(bdd_node *n, const std::vector<int> &literals,
                         std::unordered_map<bdd_node *, std::pair<int, bdd_node *>> &memo,
                         int &link);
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

  int var_count;
  int var_capacity;
  int next_global_id;
  std::vector<String> var_names;
  std::vector<bdd_node *> var_nodes;
  std::vector<int> id_to_index;
  std::vector<int> index_to_id;
  std::map<unique_key, bdd_node *> unique_map;
  std::map<String, int> name_map;
  int gc_calls;
  bdd_node *one_node;
  // Computed table of conjunctions (disjunctions go through De Morgan). Nodes
  // are never freed before the manager, so raw node pointers stay valid.
  std::unordered_map<op_key, std::pair<int, bdd_node *>, op_key_hash> and_cache;
};

// Ternary tree of cofactors of one function: then, else and consensus
// (then and else) subtrees. Walking it lists the function's prime implicants.
class Tdd {
 public:
  Tdd(bddpp_manager *manager, const bdd &f);
  ~Tdd();
  Tdd(const Tdd &) = delete;
  Tdd &operator=(const Tdd &) = delete;

  void Bdd_prime_implicants(bdd_list &primes);

 private:
  // Walks the tree; cube is the literal array of the path so far.
  void Collect(std::vector<int> &cube, std::list<std::vector<int>> &found) const;

  bddpp_manager *manager_;
  bdd function_;
  Tdd *then_tree_;
  Tdd *else_tree_;
  Tdd *consensus_tree_;
};
