/*
 * Runs a reduced ordered decision-diagram manager with complement edges. Nodes live in one
 * memory-mapped pool addressed by slot, and a chained hash table keyed on variable, children and
 * else sign keeps each node unique. Inside the recursions a function is an edge: the slot shifted
 * left, with the complement in the low bit. A bdd handle pairs a node with a ±1 link and counts as
 * a reference on it. Every public connective goes through Run, which collects dead nodes before an
 * operation and retries once when the node budget runs out. Table nodes store variable ids; cubes
 * and literal arrays use order positions.
 */
#include "checks/bddpp.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <new>
#include <tuple>

namespace {

// Ends the whole process with exit status 1 after one line on standard error, so callers never see
// it return.
[[noreturn]] void fatal(const String &line) {
  std::cerr << line << std::endl;
  std::exit(1);
}

// Negative counts give an empty string rather than being cast to a huge size.
String blanks(int count) { return String(static_cast<size_t>(std::max(count, 0)), ' '); }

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
// Bucket and cache sizes must stay powers of two: every lookup masks a hash with size - 1, and
// Grow_table only doubles or quarters them.
constexpr size_t kFirstBuckets = size_t{1} << 12;
constexpr size_t kFirstCache = size_t{1} << 12;
// Ceiling on computed-table entries, however large the unique table grows.
constexpr size_t kMaxCache = size_t{1} << 22;
constexpr long kBuiltInSopBound = 1000000;
// Ends the free list of reclaimed slots. Buckets end their chains with 0 instead, which works
// because slot 0 holds the constant and never enters the table.
constexpr uint32_t kFree = ~uint32_t{0};

// Read by every constructor given 0 and by Set_node_budget(0); changing it leaves the budgets of
// existing managers as they are.
size_t default_budget = kBuiltInBudget;

}  // namespace

// ---------------------------------------------------------------------------
// Nodes and handles

bool bdd_node::is_variable() const {
  // Both children are the constant: the node New_var_last makes for each variable, read as the
  // variable or, with link -1, its negation.
  return then_node && then_node->is_constant() && else_node->is_constant();
}

// The constant has no key and gives -1.
int64_t bdd_node::signature() const {
  if (is_constant()) return -1;
  return bdd_node_signature(var_index, else_link_type, then_node, else_node);
}

int64_t bdd_node_signature(int var, int link, const bdd_node *then_child,
                           const bdd_node *else_child) {
  // The constant markers -1 and -3 pass through unchanged.
  if (var == -1 || var == -3) return var;
  if (then_child->global_id < 0)
    fatal("ERROR in bdd_node_signature(): then node have a bad global id!");
  if (else_child->global_id < 0)
    fatal("ERROR in bdd_node_signature(): else node have a bad global id!");
  // Packed as variable from bit 41, then-child id from bit 21, else-child id from bit 1, and bit 0
  // set for a plain else edge. Example: variable 3, then id 5, else id 2, plain else gives 3<<41 |
  // 5<<21 | 2<<1 | 1; Bdd_stats reads the fields back with 20-bit masks.
  const uint64_t upper = static_cast<uint32_t>(static_cast<uint32_t>(var) << 9);
  const uint64_t bits = (upper << 32) | (static_cast<uint64_t>(then_child->global_id) << 21) |
                        (static_cast<uint64_t>(else_child->global_id) << 1) | (link == 1 ? 1u : 0u);
  return static_cast<int64_t>(bits);
}

bdd::bdd(bddpp_manager *owner, int link, bdd_node *n)
    : manager_ref(owner), link_type(link), node(n) {
  // A handle counts as one reference; when a count reaches zero nothing is freed at once, and the
  // node waits for the next Sweep.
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
  // Zero restores the built-in budget.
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
  // Zero asks for the process-wide default; anything below 2 is raised to 2, leaving room for the
  // constant and one more node.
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
  // A reservation smaller than the budget clips the budget to what was reserved.
  node_budget = std::min(budget, pool_reserved);
  // Slot 0 is the constant, the only node that is_constant() reports. Its permanent reference
  // keeps Sweep from freeing it, and global id 1 leaves next_global_id to start at 2.
  one_node = new (&pool[0]) bdd_node();
  one_node->global_id = 1;
  one_node->ref_count = 1;
  pool_used = 1;
}

bddpp_manager::~bddpp_manager() { munmap(pool, pool_reserved * sizeof(bdd_node)); }

void bddpp_manager::Set_node_budget(size_t nodes) {
  // Zero means the process-wide default; the result never exceeds the reserved pool and is never
  // below 2. Example: asking for 1<<30 with 1<<24 reserved gives 1<<24.
  node_budget = std::max<size_t>(std::min(nodes ? nodes : default_budget, pool_reserved), 2);
}

// Non-positive bounds restore the built-in one.
void bddpp_manager::Set_sop_bound(long steps) { sop_bound = steps > 0 ? steps : kBuiltInSopBound; }

// Mixes three keys into one word; callers mask it down to a power-of-two table size.
size_t bddpp_manager::Hash3(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t h = a * 0x9E3779B97F4A7C15ull;
  h ^= b + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= c * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  return static_cast<size_t>(h ^ (h >> 29));
}

void bddpp_manager::Table_insert(uint32_t index) {
  bdd_node &n = pool[index];
  // The key and its order must match Make_node's lookup exactly, or an existing node would be
  // missed and duplicated.
  const size_t h = Hash3(static_cast<uint64_t>(n.var_index) << 1 | (n.else_link_type == 1),
                         static_cast<uint64_t>(n.then_node - pool),
                         static_cast<uint64_t>(n.else_node - pool)) &
                   (buckets.size() - 1);
  n.next = buckets[h];
  buckets[h] = index;
}

// Doubles the bucket array once it holds half as many nodes as buckets, and
// lets the computed table follow at a quarter of that size. Allocates before changing
// anything, so a failed allocation leaves the tables as they were.
void bddpp_manager::Grow_table() {
  // Example: 4096 buckets holding 2048 nodes grow to 8192 on the next new node, but the cache
  // target 2048 is not above the current 4096, so the cache stays. At 32768 buckets the target
  // 8192 replaces it, and the cached results are dropped.
  std::vector<uint32_t> bigger(buckets.size() * 2, 0);
  const size_t cache_size = std::min(kMaxCache, bigger.size() / 4);
  std::vector<cache_entry> cache;
  if (cache_size > and_cache.size()) cache.resize(cache_size);
  buckets.swap(bigger);
  if (!cache.empty()) and_cache.swap(cache);
  // Every live node is rehashed, since the mask changed; free slots carry var_index -2 and are
  // skipped.
  for (uint32_t i = 1; i < pool_used; ++i)
    if (pool[i].var_index >= 0) Table_insert(i);
}

uint32_t bddpp_manager::New_node(int var, int else_link, uint32_t then_index, uint32_t else_index,
                                 bool beyond_budget) {
  // The table grows before a slot is taken, so a failed allocation leaves no half-made node.
  if (2 * (table_count + 1) > buckets.size()) Grow_table();
  uint32_t index;
  // Reclaimed slots are reused first; the pool grows only when the free list is empty.
  if (free_head != kFree) {
    index = free_head;
    free_head = pool[index].next;
    --free_count;
  } else {
    // Only variable declarations may go past the budget, up to the whole reservation.
    if (pool_used >= (beyond_budget ? pool_reserved : node_budget)) throw bdd_budget_exceeded();
    index = static_cast<uint32_t>(pool_used++);
  }
  // Collection is only flagged here, because partial results of a running recursion are bare edges
  // with no reference count and a sweep now would free them. Run collects before the next
  // operation starts.
  if (pool_used - free_count >= gc_threshold) gc_wanted = true;
  bdd_node *n = new (&pool[index]) bdd_node();
  n->var_index = var;
  n->global_id = next_global_id++;
  n->else_link_type = static_cast<int16_t>(else_link);
  // A parent counts as one reference on each child, which keeps shared subgraphs alive while any
  // parent lives.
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
    // Skipped: free slots, nodes still referenced by a handle or a parent, and variable nodes,
    // which var_nodes keeps.
    if (pool[i].var_index < 0 || pool[i].ref_count != 0 || pool[i].is_variable()) continue;
    stack.push_back(i);
    while (!stack.empty()) {
      bdd_node &n = pool[stack.back()];
      const uint32_t self = stack.back();
      stack.pop_back();
      // Freeing a node takes back the references it held, so a child left with none is freed in
      // this same pass, even when its slot lies before i.
      for (bdd_node *c : {n.then_node, n.else_node}) {
        if (c->is_constant()) continue;
        if (--c->ref_count == 0 && !c->is_variable())
          stack.push_back(static_cast<uint32_t>(c - pool));
      }
      // The slot is cleared, marked free with var_index -2, and pushed on the free list through
      // its next field.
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
  // Chains are rebuilt from scratch because Sweep reused the next field of freed nodes for the
  // free list.
  std::fill(buckets.begin(), buckets.end(), 0);
  for (uint32_t i = 1; i < pool_used; ++i)
    if (pool[i].var_index >= 0) Table_insert(i);
  // Cached results may name freed slots.
  std::fill(and_cache.begin(), and_cache.end(), cache_entry());
  ++gc_calls;
  // Example for the new threshold: from 16384, a count of 10000 after the sweep keeps 16384, while
  // 12000 raises it to 24000.
  gc_wanted = false;
  // Keep reclaiming about when the live nodes have doubled again.
  gc_threshold = std::max(gc_threshold, 2 * Node_count());
}

template <class Op>
bddpp_manager::edge bddpp_manager::Run(Op op) {
  // A collection flagged during an earlier operation runs here, when no bare edges are in flight.
  if (gc_wanted) Collect_garbage();
  const size_t before = Node_count();
  try {
    return op();
  } catch (const bdd_budget_exceeded &) {
    // Reclaim everything dead, the operation's partial results included. A
    // retry from scratch pays only when garbage older than the operation
    // gave back a good share of the budget.
    Collect_garbage();
    // Example with a budget of 1<<22, whose quarter is 1048576: 3500000 nodes before and 2000000
    // after collection retries, while 3000000 after rethrows. A second failure is not caught.
    if (before < Node_count() + node_budget / 4) throw;
    return op();
  }
}

void bddpp_manager::Grow_var_tables() {
  // All four per-variable tables double together, so every id below var_capacity has a slot in
  // each.
  var_capacity *= 2;
  var_names.resize(var_capacity);
  var_nodes.resize(var_capacity, nullptr);
  id_to_index.resize(var_capacity, -1);
  index_to_id.resize(var_capacity, -1);
}

bdd bddpp_manager::New_var_last(const String &name) {
  if (var_count == var_capacity) Grow_var_tables();
  auto known = name_map.find(name);
  // An existing name returns its variable again instead of declaring a second one.
  if (known != name_map.end()) return Make(1, var_nodes[known->second]);
  const int n = var_count;
  // Declaring a variable never fails on the budget: the checks declare every
  // signal before they analyse anything.
  const uint32_t index = New_node(n, -1, 0, 0, true);
  // The new variable's id and order position are both n: it is placed last in the order.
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
  // An unknown name gives the constant false, not an error.
  if (known == name_map.end()) return Bdd_zero();
  return Make(1, var_nodes[known->second]);
}

int bddpp_manager::Index_var_by_name(const String &name) const {
  auto known = name_map.find(name);
  // Order position of the named variable, or -1 for an unknown name.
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
  // Position -1 is the constant's and gives true.
  if (index == -1) return Bdd_one();
  if (index < 0 || index >= var_count) {
    std::cerr << "calling bddpp_manager::Bdd_var_by_index() with index= " << index
              << " :out of range!" << std::endl;
    // Out of range gives a handle with no node, unlike Bdd_var_by_id, which gives false.
    return bdd();
  }
  return Make(1, var_nodes[index_to_id[index]]);
}

String bddpp_manager::Var_name(int id) const {
  return id >= 0 && id < var_count ? var_names[id] : String();
}

// ---------------------------------------------------------------------------
// Node lookup and connectives

bddpp_manager::edge bddpp_manager::Make_node(int var, edge t, edge e) {
  // Then edges are never complemented: complement both and the result.
  if (t & 1) return Make_node(var, t ^ 1, e ^ 1) ^ 1;
  // Then true and else false is the variable itself; returning its node keeps a single node per
  // variable.
  if (t == kOne && e == kZero) return Edge(1, var_nodes[var]);
  // The else sign is stored in the node, so the same children under a plain or complemented else
  // edge make two different nodes.
  const int else_link = (e & 1) ? -1 : 1;
  const uint32_t ti = t >> 1, ei = e >> 1;
  const size_t h =
      Hash3(static_cast<uint64_t>(var) << 1 | (else_link == 1), ti, ei) & (buckets.size() - 1);
  // Equal then and else edges are not merged here; And_rec and Restrict_rec test for them before
  // calling.
  for (uint32_t i = buckets[h]; i != 0; i = pool[i].next) {
    const bdd_node &n = pool[i];
    if (n.var_index == var && n.else_link_type == else_link && n.then_node == pool + ti &&
        n.else_node == pool + ei)
      return i << 1;
  }
  // The result is always a plain edge, since the then edge reaching this point is plain.
  return New_node(var, else_link, ti, ei) << 1;
}

bdd_node *bddpp_manager::Find_or_create_bdd_node(int index, int then_link, int else_link,
                                                 bdd_node *then_child, bdd_node *else_child,
                                                 int &link) {
  // The then sign moves to the result: the node itself is always built with a plain then edge, and
  // the else sign is taken relative to it.
  link *= then_link;
  if (index == -1) return one_node;
  if (index < 0) return nullptr;
  const int e = then_link * else_link;
  // Both children the constant: with differing signs the node is the variable, otherwise the
  // function is the constant.
  if (then_child == one_node && else_child == one_node)
    return e == -1 ? var_nodes[index_to_id[index]] : one_node;
  // Children must lie strictly below the node in the order, or the diagram would not be ordered.
  const bool then_bad = !then_child->is_constant() && index >= Node_index(then_child);
  const bool else_bad = !else_child->is_constant() && index >= Node_index(else_child);
  if (then_bad || else_bad) {
    std::cerr << "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():" << std::endl;
    std::cerr << "  index " << index << " is not less than "
              << (then_bad ? " its then node index (" : " its else node index (")
              << (then_bad ? Node_index(then_child) : Node_index(else_child)) << ")" << std::endl;
    return nullptr;
  }
  // The then edge passed is plain, so Make_node returns a plain edge and the sign rests in link
  // alone.
  const edge r = Make_node(index_to_id[index], Edge(1, then_child), Edge(e, else_child));
  return &pool[r >> 1];
}

bddpp_manager::edge bddpp_manager::And_rec(edge f, edge g) {
  if (f == kOne) return g;
  if (g == kOne) return f;
  if (f == kZero || g == kZero) return kZero;
  if (f == g) return f;
  // An edge and its complement differ only in the low bit, and their conjunction is false.
  if ((f ^ g) == 1) return kZero;
  // Conjunction commutes: one cache entry serves both operand orders.
  if (f > g) std::swap(f, g);
  // The cache is direct-mapped: a slot holds one pair, and a new pair overwrites it. Example: if f
  // and g hash to the same slot as an earlier pair, that earlier result is lost.
  cache_entry &slot = and_cache[Hash3(f, g, 0) & (and_cache.size() - 1)];
  if (slot.f == f && slot.g == g) return slot.r;
  const bdd_node &F = pool[f >> 1], &G = pool[g >> 1];
  // The top variable is the one earlier in the order, compared by position because nodes store
  // ids.
  const int fi = id_to_index[F.var_index], gi = id_to_index[G.var_index];
  const int top = std::min(fi, gi);
  edge ft = f, fe = f, gt = g, ge = g;
  // An operand whose top lies deeper does not depend on the top variable, so both of its cofactors
  // are the operand itself. A complement on the operand passes to both of its cofactors.
  if (fi == top) {
    ft = Edge(1, F.then_node) ^ (f & 1);
    fe = Edge(F.else_link_type, F.else_node) ^ (f & 1);
  }
  if (gi == top) {
    gt = Edge(1, G.then_node) ^ (g & 1);
    ge = Edge(G.else_link_type, G.else_node) ^ (g & 1);
  }
  const edge t = And_rec(ft, gt);
  const edge e = And_rec(fe, ge);
  // Equal cofactors mean the result does not depend on the top variable, and no node is made.
  const edge r = t == e ? t : Make_node(index_to_id[top], t, e);
  // The slot may have been taken over by the recursion: refill it.
  cache_entry &store = and_cache[Hash3(f, g, 0) & (and_cache.size() - 1)];
  // The recursion may also have grown the tables; Grow_table can swap in a larger cache, which is
  // why the slot is located afresh instead of reusing the earlier reference.
  store.f = f;
  store.g = g;
  store.r = r;
  return r;
}

bdd_node *bddpp_manager::Bdd_and(int a, bdd_node *F, int b, bdd_node *G, int &link) {
  if (!F || !G) {
    std::cerr << "ERROR: call bddpp_manager::Bdd_and() with null reference" << std::endl;
    std::cerr << "Bdd_and(" << static_cast<const void *>(F) << "," << static_cast<const void *>(G)
              << ")" << std::endl;
    std::exit(1);
  }
  // Unlike the handle form, this runs the recursion outside Run: no collection happens, and a
  // budget failure reaches the caller as bdd_budget_exceeded.
  const edge r = And_rec(Edge(a, F), Edge(b, G));
  link = (r & 1) ? -1 : 1;
  bdd_node *n = &pool[r >> 1];
  Check_order("and", a, F, b, G, link, n);
  return n;
}

// The disjunction is the negated conjunction of the negations; canonicity
// makes the result, node for node, the one of a direct recursion.
bdd_node *bddpp_manager::Bdd_or(int a, bdd_node *F, int b, bdd_node *G, int &link) {
  if (!F || !G) fatal("ERROR: call bddpp_manager::Bdd_or() with null reference");
  // Negating an operand flips its link, which assumes links of exactly 1 or -1.
  const edge r = And_rec(Edge(-a, F), Edge(-b, G)) ^ 1;
  link = (r & 1) ? -1 : 1;
  bdd_node *n = &pool[r >> 1];
  Check_order("or", a, F, b, G, link, n);
  return n;
}

bool bddpp_manager::Node_is_well_formed(const bdd_node *n) const {
  if (!n) return false;
  // The only valid constant is the manager's own.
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
  // A conjunction or disjunction tops out at the earlier of its operands' top variables, so a
  // result above both breaks the order. The operands and result are dumped, the statistics
  // printed, and the process ends.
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
  // Negation only flips the sign: no node is made, and the handle keeps f's manager.
  return bdd(f.mon_manager(), -f.mon_link(), f.mon_node());
}

bdd bddpp_manager::Bdd_and(const bdd &f, const bdd &g) {
  if (!f.mon_node() || !g.mon_node()) {
    int link = 1;
    // A missing node makes the lower-level call report and end the process.
    Bdd_and(f.mon_link(), f.mon_node(), g.mon_link(), g.mon_node(), link);  // reports, ends
  }
  const edge a = Edge(f.mon_link(), f.mon_node()), b = Edge(g.mon_link(), g.mon_node());
  // Edges are taken before Run, which is safe because the handles f and g keep both roots alive
  // through any collection.
  return Make(Run([&] { return And_rec(a, b); }));
}

bdd bddpp_manager::Bdd_or(const bdd &f, const bdd &g) {
  if (!f.mon_node() || !g.mon_node()) fatal("ERROR: call bddpp_manager::Bdd_or() with null reference");
  // Disjunction as the complement of the conjunction of complements.
  const edge a = Edge(f.mon_link(), f.mon_node()) ^ 1, b = Edge(g.mon_link(), g.mon_node()) ^ 1;
  return Make(Run([&] { return And_rec(a, b); }) ^ 1);
}

bdd bddpp_manager::Bdd_xor(const bdd &f, const bdd &g) {
  // Built from four separate calls, each a run of its own that may collect between them.
  return Bdd_or(Bdd_and(f, Bdd_not(g)), Bdd_and(Bdd_not(f), g));
}

bdd bddpp_manager::Bdd_xnor(const bdd &f, const bdd &g) { return Bdd_not(Bdd_xor(f, g)); }

// ---------------------------------------------------------------------------
// Tests

// Diagrams are canonical: same function, same handle.
int bddpp_manager::Bdd_equiv(const bdd &f, const bdd &g) {
  if (!f.mon_node() || !g.mon_node()) return Bdd_is_one_tautologic(Bdd_xnor(f, g));
  return f.mon_node() == g.mon_node() && f.mon_link() == g.mon_link() ? 1 : 0;
}

int bddpp_manager::Bdd_imply(const bdd &f, const bdd &g) {
  return Bdd_is_one_tautologic(Bdd_or(Bdd_not(f), g));
}

int bddpp_manager::Bdds_excl(const bdd &f, const bdd &g) {
  return Bdd_is_zero_tautologic(Bdd_and(f, g));
}

int bddpp_manager::Bdd_is_tautology(const bdd &f, int value) {
  // True and false share the constant node and differ only in sign.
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
  // Either constant counts as a cube, false included. Otherwise one cofactor must be false and the
  // walk goes on in the other. Example: x and not y passes at x (else false) and at y (then
  // false), reaching the constant.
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
  // The same top variable settles it without walking the diagram.
  if (v.mon_node()->var_index == f.mon_node()->var_index) return 1;
  if (f.mon_node()->is_constant()) return 0;
  const std::vector<int> support = Support(f.mon_node());
  // Support returns ids in ascending order, which binary_search needs.
  return std::binary_search(support.begin(), support.end(), v.mon_node()->var_index) ? 1 : 0;
}

int bddpp_manager::exists_common_variables(const bdd &f, const bdd &g) {
  const std::vector<int> x = Support(f.mon_node()), y = Support(g.mon_node());
  std::vector<int> both;
  std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(both));
  return both.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Structure

bdd bddpp_manager::Bdd_then(const bdd &f) {
  // Cofactors of the constant do not exist, and asking for one ends the process.
  if (f.mon_node() == one_node) fatal("ERROR in Bdd_then(): calling with a tautologic function!");
  return Make(f.mon_link(), f.mon_node()->then_node);
}

bdd bddpp_manager::Bdd_else(const bdd &f) {
  if (f.mon_node() == one_node) fatal("ERROR in Bdd_else(): calling with a tautologic function!");
  // The else child's sign combines the handle's sign with the node's stored else sign.
  return Make(f.mon_link() * f.mon_node()->else_link_type, f.mon_node()->else_node);
}

bdd bddpp_manager::Bdd_if(const bdd &f) {
  // Gives the positive literal of f's top variable; a constant or missing node gives false with a
  // warning.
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
  std::vector<char> present(static_cast<size_t>(var_count), 0);
  std::vector<bdd_node *> seen, stack;
  // The support of a constant is empty.
  if (!root->is_constant()) stack.push_back(const_cast<bdd_node *>(root));
  while (!stack.empty()) {
    bdd_node *n = stack.back();
    stack.pop_back();
    if (n->visited & 2) continue;
    n->visited |= 2;
    seen.push_back(n);
    // Indexed by variable id, since nodes store ids.
    present[n->var_index] = 1;
    for (bdd_node *c : {n->then_node, n->else_node})
      if (!c->is_constant() && !(c->visited & 2)) stack.push_back(c);
  }
  // Only bit 2 is cleared, so marks left by a print in progress survive.
  for (bdd_node *n : seen) n->visited &= static_cast<uint16_t>(~2u);
  std::vector<int> vars;
  // Scanning ids upward returns the support sorted.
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
  // Flags are set by order position, not by id, to match literal arrays.
  for (int v : Support(f.mon_node())) flags[id_to_index[v]] = 1;
}

// ---------------------------------------------------------------------------
// Quantification and restriction

bddpp_manager::edge bddpp_manager::Restrict_rec(edge f, const std::vector<int> &literals,
                                               std::unordered_map<edge, edge> &memo) {
  // Restricts by the literal array, whose entries are indexed by order position: 1 keeps the then
  // branch, 0 the else branch, 2 both.
  const bdd_node &n = pool[f >> 1];
  if (n.is_constant()) return f;
  auto known = memo.find(f);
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
    r = rt == re ? rt : Make_node(n.var_index, rt, re);
  }
  // The memo is keyed by edge, so a node reached with both signs is memoized once per sign.
  memo.emplace(f, r);
  return r;
}

bdd bddpp_manager::Bdd_cube_reduce(const bdd &f, const bdd &cube) {
  if (!f.mon_node()) fatal("Error in Bdd_cube_reduce(): bdd has a Null pointer!");
  if (!cube.mon_node()) fatal("Error in Bdd_cube_reduce(): assertion has a Null pointer!");
  // Restricting by the constant, or restricting the constant, changes nothing.
  if (f.mon_node() == one_node || cube.mon_node() == one_node) return f;
  std::vector<int> literals;
  Bdd_to_literals(cube, literals);
  const edge root = Edge(f.mon_link(), f.mon_node());
  // The memo is created inside the operation, so a retry after a collection starts empty instead
  // of naming freed slots.
  return Make(Run([&] {
    std::unordered_map<edge, edge> memo;
    return Restrict_rec(root, literals, memo);
  }));
}

bdd bddpp_manager::Bdd_exist(const bdd &f, const bdd &v) {
  // Existential quantification as the disjunction of the two restrictions. Anything other than a
  // literal, or a variable f does not depend on, leaves f unchanged.
  if ((Bdd_is_var(v) || Bdd_is_negvar(v)) && Bdd_depends_on(f, v))
    return Bdd_or(Bdd_cube_reduce(f, v), Bdd_cube_reduce(f, Bdd_not(v)));
  return f;
}

// Only cubes restrict; any other g leaves f as it is, which still agrees
// with f wherever g holds.
bdd bddpp_manager::Bdd_reduce(const bdd &f, const bdd &g) {
  // No shared variable means restriction cannot change f.
  if (!exists_common_variables(f, g)) return f;
  if (Bdd_is_cube(g)) return Bdd_cube_reduce(f, g);
  return f;
}

// ---------------------------------------------------------------------------
// Cubes

bdd bddpp_manager::Bdd_satisfy(const bdd &f) {
  if (!f.mon_node()) fatal("ERROR: call bddpp_manager::Bdd_OneSat() with null reference");
  // False has no satisfying assignment and gives false itself.
  if (Bdd_is_zero_tautologic(f)) return Bdd_zero();
  std::vector<int> literals(var_count, 2);
  // A non-constant node is never false, so a then child other than the
  // constant always leads to true; only a complemented constant is a dead end.
  int link = f.mon_link();
  // Example: not x, a variable node under link -1, finds the then child false, sets x to 0, and
  // the else sign -1 turns the link to 1 at the constant, giving the cube not x.
  for (bdd_node *n = f.mon_node(); !n->is_constant();) {
    const int index = Node_index(n);
    if (!n->then_node->is_constant() || link == 1) {
      literals[index] = 1;
      n = n->then_node;
    } else {
      literals[index] = 0;
      // The link follows the else sign, so reaching the constant with link 1 means true.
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
  // Positions beyond var_count are ignored, and 2 means the position is absent from the cube.
  const int count = std::min(static_cast<int>(values.size()), var_count);
  for (int index = count - 1; index >= 0; --index) {
    if (values[index] == 1) cube = Bdd_and(cube, Bdd_var_by_index(index));
    if (values[index] == 0) cube = Bdd_and(cube, Bdd_not(Bdd_var_by_index(index)));
  }
  return cube;
}

void bddpp_manager::Bdd_to_literals(const bdd &cube, std::vector<int> &values) {
  values.assign(var_count, 2);
  // False leaves every position at 2, which is the same array the constant true would give.
  if (Bdd_is_zero_tautologic(cube)) return;
  if (Bdd_is_one_tautologic(cube)) {
    std::cerr << "ERROR in  bddpp_manager::Bdd_node_to_literals() :" << std::endl;
    fatal("constant 1 is not a literal ...");
  }
  // Then edges are plain, so the sign changes only when the walk takes an else edge.
  int l = cube.mon_link();
  for (bdd_node *n = cube.mon_node();;) {
    if (!n) {
      std::cerr << "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !"
                << std::endl;
      return;
    }
    if (n->is_constant()) return;
    const int index = Node_index(n);
    // A variable node is the last literal, read by the current sign.
    if (n->is_variable()) {
      values[index] = l == 1 ? 1 : 0;
      return;
    }
    // A then child that is the constant must be false in a cube, so the link must be -1 and the
    // literal negative.
    if (n->then_node == one_node) {
      if (l != -1)
        std::cerr << "Warning 1: Bddpp_manager::Bdd_node_to_literals() not used with a cube ..."
                  << std::endl;
      values[index] = 0;
      l *= n->else_link_type;
      n = n->else_node;
    } else {
      // Otherwise the else branch must be false: the constant reached with sign -1. A mismatch
      // only warns, and the walk still records the positive literal.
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
  // Numbers nodes in depth-first order from counter, marking them through visited so shared nodes
  // get a single number.
  if (!n || n->visited) return;
  n->visited = 1;
  n->mark_number = counter++;
  if (n->is_constant()) return;
  Bdd_incremental_id(n->then_node, counter);
  Bdd_incremental_id(n->else_node, counter);
}

void bddpp_manager::Clear_visited(bdd_node *n) {
  // Clears visited on the marked part only, so the walk stops at nodes already cleared.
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
  // The constant always prints as 1; a false value shows as an enclosing not( block.
  if (n->is_constant()) return Print_number_line(os, n, "1", indent, by_global_id);
  const String name = var_names[n->var_index];
  if (n->is_variable()) return Print_number_line(os, n, name, indent, by_global_id);
  // The structure print marks nodes so that a shared node is printed once and then referred to by
  // its number.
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
  // A complemented else edge wraps the child in not( with a deeper indent.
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
  // Numbering marks nodes, so the marks are cleared before printing uses them, and again
  // afterwards for the next print.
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
  os << "-: 1 --> " << one_node->signature() << std::endl;
  os << "bdd variables number: " << var_count << std::endl;
  if (var_count > 0) {
    os << "Index (Id): name --> signature" << std::endl;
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
  // Only live table nodes are listed; free slots and the constant are left out.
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
    // Fields are read back from the signature layout; bit 0 set prints "normal" for a plain else
    // edge, clear prints "inverse".
    os << n->global_id << ": " << n->signature() << " = " << (s >> 41) << " " << ((s >> 21) & 0xFFFFF)
       << " " << ((s >> 1) & 0xFFFFF) << " " << ((s & 1) ? "normal" : "inverse") << " ("
       << n->ref_count << ")" << std::endl;
    Print_body(os, n, 0, true);
    os << String(43, '-') << std::endl;
    // Nodes without references are dead and wait for the next collection.
    if (n->ref_count < 1) ++useless;
    references += n->ref_count;
  }
  os << "Finaly:" << std::endl;
  os << "Map Nodes number: " << entries.size() << " --> useless: " << useless << std::endl;
  os << "Global references number: " << references << std::endl;
  os << "number of garbage collector calls: " << gc_calls << std::endl;
  os << String(46, '-') << std::endl;
}
