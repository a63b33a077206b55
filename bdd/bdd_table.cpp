#include "bdd/bddpp.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <new>

#include "bdd/bdd_internal.h"

namespace {

// About 4 million nodes (some 250 MB with the tables): far beyond what the
// conditions of one star need, a small share of a shared development machine.
constexpr size_t kBuiltInBudget = size_t{1} << 22;
// Address space reserved per manager (touched only as nodes are used), so a
// budget can be raised later up to this size without moving any node.
constexpr size_t kReserveFloor = size_t{1} << 24;
// The first collection comes early: a check that builds and drops many
// mid-sized functions then keeps its pool and tables in the processor's
// caches. Later collections follow the nodes in use (see Collect_garbage).
constexpr size_t kFirstGcThreshold = size_t{1} << 14;
constexpr size_t kFirstBuckets = size_t{1} << 12;
constexpr size_t kFirstCache = size_t{1} << 12;
constexpr size_t kMaxCache = size_t{1} << 22;
constexpr long kBuiltInSopBound = 1000000;
constexpr uint32_t kFree = ~uint32_t{0};

size_t default_budget = kBuiltInBudget;

}  // namespace

// ---------------------------------------------------------------------------
// Nodes and handles

bool bdd_node::is_variable() const {
  return then_node && then_node->is_constant() && else_node->is_constant();
}

int64_t bdd_node::signature() const {
  if (is_constant()) return -1;
  return bdd_node_signature(var_index, else_link_type, then_node, else_node);
}

int64_t bdd_node_signature(int var, int link, const bdd_node *then_child,
                           const bdd_node *else_child) {
  if (var == -1 || var == -3) return var;
  if (then_child->global_id < 0)
    bdd_fatal("ERROR in bdd_node_signature(): then node have a bad global id!");
  if (else_child->global_id < 0)
    bdd_fatal("ERROR in bdd_node_signature(): else node have a bad global id!");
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
// Manager, pool and tables

void bddpp_manager::Set_default_node_budget(size_t nodes) {
  default_budget = nodes ? nodes : kBuiltInBudget;
}

bddpp_manager::bddpp_manager(size_t budget)
    : var_count(0),
      var_capacity(16),
      next_global_id(2),
      var_names(16),
      var_nodes(16, nullptr),
      id_to_index(16, -1),
      index_to_id(16, -1),
      gc_calls(0),
      one_node(nullptr),
      pool(nullptr),
      pool_reserved(0),
      pool_used(0),
      free_head(kFree),
      free_count(0),
      node_budget(0),
      gc_threshold(kFirstGcThreshold),
      gc_wanted(false),
      buckets(kFirstBuckets, 0),
      table_count(0),
      and_cache(kFirstCache),
      sop_bound(kBuiltInSopBound),
      sop_steps(0),
      sop_limit(LONG_MAX),
      sop_not_minimised(false) {
  if (budget == 0) budget = default_budget;
  budget = std::max<size_t>(budget, 2);
  // Reserve address space only; pages are touched as slots are handed out.
  // Should the system refuse the reservation, ask for less.
  for (size_t want = std::max(budget, kReserveFloor); want >= 2 && !pool; want /= 2) {
    void *p = mmap(nullptr, want * sizeof(bdd_node), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
      pool = static_cast<bdd_node *>(p);
      pool_reserved = want;
    }
  }
  if (!pool) throw std::bad_alloc();
  node_budget = std::min(budget, pool_reserved);
  one_node = new (&pool[0]) bdd_node();
  one_node->global_id = 1;
  one_node->ref_count = 1;
  pool_used = 1;
}

bddpp_manager::~bddpp_manager() { munmap(pool, pool_reserved * sizeof(bdd_node)); }

void bddpp_manager::Set_node_budget(size_t nodes) {
  node_budget = std::max<size_t>(std::min(nodes ? nodes : default_budget, pool_reserved), 2);
}

void bddpp_manager::Set_sop_bound(long steps) { sop_bound = steps > 0 ? steps : kBuiltInSopBound; }

void bddpp_manager::Table_insert(uint32_t index) {
  bdd_node &n = pool[index];
  const size_t h = Hash3(static_cast<uint64_t>(n.var_index) << 1 | (n.else_link_type == 1),
                         static_cast<uint64_t>(n.then_node - pool),
                         static_cast<uint64_t>(n.else_node - pool)) &
                   (buckets.size() - 1);
  n.next = buckets[h];
  buckets[h] = index;
}

// Doubles the bucket array once it holds half as many nodes as buckets, and
// lets the computed tables follow at a quarter of that size. Allocates before changing
// anything, so a failed allocation leaves the tables as they were.
void bddpp_manager::Grow_table() {
  std::vector<uint32_t> bigger(buckets.size() * 2, 0);
  const size_t cache_size = std::min(kMaxCache, bigger.size() / 4);
  std::vector<bdd_and_entry> cache = and_cache.larger(cache_size);
  std::vector<bdd_op_entry> ops = op_cache.empty() ? std::vector<bdd_op_entry>()
                                                   : op_cache.larger(cache_size);
  buckets.swap(bigger);
  and_cache.adopt(cache);
  op_cache.adopt(ops);
  for (uint32_t i = 1; i < pool_used; ++i)
    if (pool[i].var_index >= 0) Table_insert(i);
}

uint32_t bddpp_manager::New_node(int var, int else_link, uint32_t then_index, uint32_t else_index,
                                 bool beyond_budget) {
  if (2 * (table_count + 1) > buckets.size()) Grow_table();
  uint32_t index;
  if (free_head != kFree) {
    index = free_head;
    free_head = pool[index].next;
    --free_count;
  } else {
    if (pool_used >= (beyond_budget ? pool_reserved : node_budget)) throw bdd_budget_exceeded();
    index = static_cast<uint32_t>(pool_used++);
  }
  if (pool_used - free_count >= gc_threshold) gc_wanted = true;
  bdd_node *n = new (&pool[index]) bdd_node();
  n->var_index = var;
  n->global_id = next_global_id++;
  n->else_link_type = static_cast<int16_t>(else_link);
  n->then_node = &pool[then_index];
  n->else_node = &pool[else_index];
  ++n->then_node->ref_count;
  ++n->else_node->ref_count;
  Table_insert(index);
  ++table_count;
  return index;
}

// Frees every dead node (no handle, no parent), children before they are
// looked at when their last parent goes; variables stay.
void bddpp_manager::Sweep() {
  std::vector<uint32_t> stack;
  for (uint32_t i = 1; i < pool_used; ++i) {
    if (pool[i].var_index < 0 || pool[i].ref_count != 0 || pool[i].is_variable()) continue;
    stack.push_back(i);
    while (!stack.empty()) {
      bdd_node &n = pool[stack.back()];
      const uint32_t self = stack.back();
      stack.pop_back();
      for (bdd_node *c : {n.then_node, n.else_node}) {
        if (c->is_constant()) continue;
        if (--c->ref_count == 0 && !c->is_variable())
          stack.push_back(static_cast<uint32_t>(c - pool));
      }
      n = bdd_node();
      n.var_index = -2;
      n.next = free_head;
      free_head = self;
      ++free_count;
      --table_count;
    }
  }
}

void bddpp_manager::Collect_garbage() {
  Sweep();
  std::fill(buckets.begin(), buckets.end(), 0);
  for (uint32_t i = 1; i < pool_used; ++i)
    if (pool[i].var_index >= 0) Table_insert(i);
  // Cached results may name freed slots.
  and_cache.clear();
  op_cache.clear();
  ++gc_calls;
  gc_wanted = false;
  // Keep reclaiming about when the live nodes have doubled again.
  gc_threshold = std::max(gc_threshold, 2 * Node_count());
}

void bddpp_manager::Grow_var_tables() {
  var_capacity *= 2;
  var_names.resize(var_capacity);
  var_nodes.resize(var_capacity, nullptr);
  id_to_index.resize(var_capacity, -1);
  index_to_id.resize(var_capacity, -1);
}

bdd bddpp_manager::New_var_last(const String &name) {
  if (var_count == var_capacity) Grow_var_tables();
  auto known = name_map.find(name);
  if (known != name_map.end()) return Make(1, var_nodes[known->second]);
  const int n = var_count;
  // Declaring a variable never fails on the budget: the checks declare every
  // signal before they analyse anything.
  const uint32_t index = New_node(n, -1, 0, 0, true);
  var_names[n] = name;
  name_map[name] = n;
  var_nodes[n] = &pool[index];
  id_to_index[n] = n;
  index_to_id[n] = n;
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
  const edge r = Make_node(index_to_id[index], Edge(1, then_child), Edge(e, else_child));
  return &pool[r >> 1];
}

