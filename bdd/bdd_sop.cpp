// Sums of products: covers built from prime implicants and their printing.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <unordered_map>
#include <vector>

#include "bdd/bddpp.h"

namespace {

// For every entry i of the list, the disjunction of all other entries:
// the entries before i as the list stands when i is reached (so entries a
// caller replaced on the way count as replaced), those after i as they are.
class others_disjunction {
 public:
  others_disjunction(bddpp_manager &m, const bdd_list &l) : m_(m), before_(m.Bdd_zero()) {
    after_.assign(l.size() + 1, m.Bdd_zero());
    size_t i = l.size();
    for (auto it = l.rbegin(); it != l.rend(); ++it, --i) after_[i - 1] = m.Bdd_or(*it, after_[i]);
  }
  // Disjunction of the others of entry i; then entry i (as it now stands)
  // joins the entries before the next one.
  bdd at(size_t i) const { return m_.Bdd_or(before_, after_[i + 1]); }
  void passed(const bdd &entry) { before_ = m_.Bdd_or(before_, entry); }

 private:
  bddpp_manager &m_;
  bdd before_;
  std::vector<bdd> after_;
};

// Work units of the sum-of-products bound: a diagram operation or a node of
// the implicant tree costs kStep, a comparison of two cubes one unit.
constexpr long kStep = 32;

// Cubes of the implicant walk as bit sets, by order position: the positive
// literals in the first `words` words, the negative ones in the next. For
// cubes, "e implies c" is "every literal of c is in e".
using cube_bits = std::vector<uint64_t>;

bool cube_implies(const cube_bits &e, const cube_bits &c) {
  for (size_t w = 0; w < c.size(); ++w)
    if (c[w] & ~e[w]) return false;
  return true;
}

struct cube_hash {
  size_t operator()(const cube_bits &c) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t w : c) h = (h ^ w) * 0x100000001B3ull + (h >> 31);
    return static_cast<size_t>(h);
  }
};

// The implicants found so far, in list order, with an index by content. No
// entry implies a later one, so an entry equal to a new cube is the first
// entry implying it: the index answers that case without a scan.
class implicant_collector {
 public:
  explicit implicant_collector(std::function<void(long)> work) : work_(std::move(work)) {}

  // Replaces the first entry implying the cube by the cube, or appends it.
  void insert(const cube_bits &cube) {
    if (index_.count(cube)) return;
    work_(static_cast<long>(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (cube_implies(entries_[i], cube)) {
        index_.erase(entries_[i]);
        entries_[i] = cube;
        index_.emplace(cube, i);
        return;
      }
    }
    index_.emplace(cube, entries_.size());
    entries_.push_back(cube);
  }

  // The entries no earlier entry is implied by, in order.
  std::vector<const cube_bits *> maximal() const {
    std::vector<bool> removed(entries_.size(), false);
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (removed[i]) continue;
      work_(static_cast<long>(entries_.size() - i));
      for (size_t j = i + 1; j < entries_.size(); ++j)
        if (!removed[j] && cube_implies(entries_[j], entries_[i])) removed[j] = true;
    }
    std::vector<const cube_bits *> kept;
    for (size_t i = 0; i < entries_.size(); ++i)
      if (!removed[i]) kept.push_back(&entries_[i]);
    return kept;
  }

 private:
  std::function<void(long)> work_;
  std::vector<cube_bits> entries_;
  std::unordered_map<cube_bits, size_t, cube_hash> index_;
};

// Nodes (with their link) found to be true under the cube being tested, by
// pool slot. A new stamp per test forgets the previous test's findings
// without clearing anything.
class true_under_cube {
 public:
  explicit true_under_cube(const bdd_node *pool) : pool_(pool) {}
  // Starts a test over a pool of `slots` slots.
  void next_test(size_t slots) {
    if (marks_.size() < 2 * slots) marks_.resize(2 * slots, 0);
    if (++stamp_ == 0) {  // wrapped: old marks could match again
      std::fill(marks_.begin(), marks_.end(), 0);
      stamp_ = 1;
    }
  }
  bool known(const bdd_node *n, int link) const { return marks_[key(n, link)] == stamp_; }
  void remember(const bdd_node *n, int link) { marks_[key(n, link)] = stamp_; }

 private:
  size_t key(const bdd_node *n, int link) const {
    return static_cast<size_t>(n - pool_) * 2 + (link == -1 ? 1 : 0);
  }
  const bdd_node *pool_;
  std::vector<uint32_t> marks_;
  uint32_t stamp_ = 0;
};

// Whether the cube given by its literal array implies link times the function
// of n: every path of n the cube allows ends in true. A false answer ends
// the test, so only true ones are remembered.
bool cube_implies_function(const bddpp_manager &m, const std::vector<int> &literals, int link,
                           const bdd_node *n, true_under_cube &true_below) {
  if (n->is_constant()) return link == 1;
  if (true_below.known(n, link)) return true;
  const int value = literals[static_cast<size_t>(m.Var_position(n->var_index))];
  const int else_link = link * n->else_link_type;
  const bool holds =
      (value == 0 || cube_implies_function(m, literals, link, n->then_node, true_below)) &&
      (value == 1 || cube_implies_function(m, literals, else_link, n->else_node, true_below));
  if (holds) true_below.remember(n, link);
  return holds;
}

}  // namespace

// ---------------------------------------------------------------------------
// Printing

String bddpp_manager::Print_sop_to_String(const String &or_separator, const String &and_separator,
                                          const String &not_prefix, const String &not_suffix,
                                          const bdd &f, int method) {
  return Print_sop_to_String_pref_suff(or_separator, and_separator, not_prefix, not_suffix, f, "",
                                       "", method);
}

String bddpp_manager::Print_sop_to_String_pref_suff(const String &or_separator,
                                                    const String &and_separator,
                                                    const String &not_prefix,
                                                    const String &not_suffix, const bdd &f,
                                                    const String &name_prefix,
                                                    const String &name_suffix, int method) {
  bdd_list cover;
  Bdd_sop(f, cover, method);
  if (cover.empty()) return "0";
  String text;
  for (auto it = cover.begin(); it != cover.end(); ++it) {
    if (it != cover.begin()) text += or_separator;
    text += Print_product_to_String_pref_suff(and_separator, not_prefix, not_suffix, *it,
                                              name_prefix, name_suffix);
  }
  return text;
}

String bddpp_manager::Print_product_to_String_pref_suff(const String &and_separator,
                                                        const String &not_prefix,
                                                        const String &not_suffix, const bdd &cube,
                                                        const String &name_prefix,
                                                        const String &name_suffix) {
  if (Bdd_is_zero_tautologic(cube)) return "0";
  if (Bdd_is_one_tautologic(cube)) return "1";
  std::vector<int> literals;
  Bdd_to_literals(cube, literals);
  String text;
  bool first = true;
  for (int index = 0; index < var_count; ++index) {
    if (literals[index] == 2) continue;
    if (!first) text += and_separator;
    first = false;
    const bool negative = literals[index] == 0;
    if (negative) text += not_prefix;
    text += name_prefix + var_names[index_to_id[index]] + name_suffix;
    if (negative) text += not_suffix;
  }
  return text;
}

// ---------------------------------------------------------------------------
// Covers

void bddpp_manager::Bdd_sop(const bdd &f, bdd_list &cover, int method) {
  if (f.mon_manager() != this || !f.mon_node()) {
    std::cerr << "ERROR in bddpp_manager::Bdd_sop():" << std::endl;
    std::cerr << "   bdd is not allocated or associated with a bad BDD manager: awaited "
              << static_cast<const void *>(this)
              << " found: " << static_cast<const void *>(f.mon_manager()) << " ..." << std::endl;
    std::exit(1);
  }
  sop_not_minimised = false;
  if (method == 1) {
    Bdd_sop_1(f, cover);
  } else if (method == 2) {
    // Minimising is bounded; past the bound the expanded path cover is
    // printed instead (correct, possibly longer), itself under a wider bound.
    // The method 1 cover, a step of method 2, comes first so that a fallback
    // reuses it; the work counted is the same in either order. However this
    // ends (the node budget too can run out), nothing stays bounded.
    struct unbound_on_exit {
      long &limit;
      ~unbound_on_exit() { limit = LONG_MAX; }
    } unbound{sop_limit};
    sop_steps = 0;
    sop_limit = sop_bound;
    bdd_list path_cover;
    bool have_path_cover = false;
    try {
      Bdd_sop_1(f, path_cover);
      have_path_cover = true;
      Bdd_sop_2_given(f, path_cover, cover);
    } catch (const bdd_sop_bound_exceeded &) {
      sop_not_minimised = true;
      if (have_path_cover) {
        cover = path_cover;
        return;
      }
      sop_steps = 0;
      sop_limit = sop_bound > LONG_MAX / 8 ? LONG_MAX : sop_bound * 8;
      Bdd_sop_1(f, cover);
    }
  } else {
    Bdd_sop_0(f, cover);
  }
}

void bddpp_manager::Sop_work(long units) {
  if (sop_limit == LONG_MAX) return;
  sop_steps += units;
  if (sop_steps > sop_limit) throw bdd_sop_bound_exceeded();
}

// Disjoint paths to true, then-branches first.
void bddpp_manager::Bdd_sop_0(const bdd &f, bdd_list &cover) {
  cover.clear();
  if (Bdd_is_one_tautologic(f)) {
    cover.push_back(f);
    return;
  }
  for (bdd r = f; !Bdd_is_zero_tautologic(r);) {
    Sop_work(kStep);
    const bdd c = Bdd_satisfy(r);
    cover.push_back(c);
    r = Bdd_and(r, Bdd_not(c));
  }
}

// Path cubes expanded literal by literal while they imply f, then the entries
// the others already cover dropped in order.
void bddpp_manager::Bdd_sop_1(const bdd &f, bdd_list &cover) {
  cover.clear();
  if (f.mon_node() == one_node) {
    cover.push_back(f);
    return;
  }
  bdd_list paths, work;
  Bdd_sop_0(f, paths);
  // Path cubes are never constant here; a cube with a literal dropped is
  // kept while it implies f (which is "f reduced by it is true"). The cube
  // implies f already, so the wider one does exactly when the cube with that
  // literal flipped does.
  std::vector<int> literals;
  true_under_cube true_below(pool);
  for (const bdd &path : paths) {
    Bdd_to_literals(path, literals);
    for (int index = 0; index < var_count; ++index) {
      if (literals[index] == 2) continue;
      Sop_work(kStep);
      literals[index] = 1 - literals[index];
      true_below.next_test(pool_used);
      const bool wider =
          cube_implies_function(*this, literals, f.mon_link(), f.mon_node(), true_below);
      literals[index] = wider ? 2 : 1 - literals[index];
    }
    work.push_back(Literals_to_bdd(literals));
  }
  others_disjunction others(*this, work);
  size_t i = 0;
  for (bdd &entry : work) {
    Sop_work(kStep);
    if (Bdd_equiv(others.at(i++), f)) entry = Bdd_zero();
    others.passed(entry);
  }
  for (const bdd &c : work)
    if (!Bdd_is_zero_tautologic(c)) cover.push_back(c);
}

void bddpp_manager::Bdd_prime_implicants(const bdd &f, bdd_list &primes) {
  primes.clear();
  if (f.mon_node() == one_node) {
    primes.push_back(f);
    return;
  }
  Tdd tree(this, f);
  tree.Bdd_prime_implicants(primes);
}

void bddpp_manager::Bdd_essential_implicants(const bdd &f, bdd_list &essentials, bdd_list &others) {
  bdd_list primes;
  Bdd_prime_implicants(f, primes);
  essentials.clear();
  others.clear();
  others_disjunction rest(*this, primes);
  size_t i = 0;
  for (const bdd &p : primes) {
    Sop_work(kStep);
    (Bdd_equiv(rest.at(i++), f) ? others : essentials).push_back(p);
    rest.passed(p);
  }
}

// Essential primes first, then other primes disjoint from what is covered,
// then any prime that still adds something; the expanded path cover wins
// when it is strictly shorter.
void bddpp_manager::Bdd_sop_2(const bdd &f, bdd_list &cover) {
  bdd_list shorter;
  Bdd_sop_1(f, shorter);
  Bdd_sop_2_given(f, shorter, cover);
}

// Method 2 with the method 1 cover of f already computed.
void bddpp_manager::Bdd_sop_2_given(const bdd &f, const bdd_list &shorter, bdd_list &cover) {
  cover.clear();
  bdd_list essentials, others;
  Bdd_essential_implicants(f, essentials, others);
  bdd c = Bdd_zero();
  for (const bdd &e : essentials) {
    cover.push_back(e);
    c = Bdd_or(c, e);
  }
  bool added = true;
  while (added && !Bdd_equiv(c, f)) {
    added = false;
    for (const bdd &p : others) {
      Sop_work(kStep);
      if (Bdds_excl(c, p)) {
        cover.push_back(p);
        c = Bdd_or(c, p);
        added = true;
        break;
      }
    }
  }
  if (!Bdd_equiv(c, f)) {
    for (const bdd &p : others) {
      Sop_work(kStep);
      if (Bdd_equiv(c, f)) break;
      const bdd wider = Bdd_or(c, p);
      if (wider != c) {
        cover.push_back(p);
        c = wider;
      }
    }
  }
  if (shorter.size() < cover.size()) cover = shorter;
}

// ---------------------------------------------------------------------------
// Ternary cofactor tree

Tdd::Tdd(bddpp_manager *manager, const bdd &f) : manager_(manager), function_(f) {}

namespace {

// Walks the tree of g depth first (then, else, consensus), with the cube of
// the path so far, and hands every cube reaching a true leaf to the collector.
void walk_tree(bddpp_manager &m, const bdd &g, cube_bits &cube, size_t words,
               implicant_collector &found, const std::function<void(long)> &work) {
  work(kStep);
  if (g.mon_node()->is_constant()) {
    if (m.Bdd_is_one_tautologic(g)) found.insert(cube);
    return;
  }
  const size_t index = static_cast<size_t>(m.Var_position(g.mon_node()->var_index));
  const uint64_t bit = uint64_t{1} << (index % 64);
  uint64_t &positive = cube[index / 64], &negative = cube[words + index / 64];
  const bdd t = m.Bdd_then(g), e = m.Bdd_else(g);
  positive |= bit;
  walk_tree(m, t, cube, words, found, work);
  positive &= ~bit;
  negative |= bit;
  walk_tree(m, e, cube, words, found, work);
  negative &= ~bit;
  walk_tree(m, m.Bdd_and(t, e), cube, words, found, work);
}

}  // namespace

void Tdd::Bdd_prime_implicants(bdd_list &primes) {
  bddpp_manager &m = *manager_;
  const size_t count = static_cast<size_t>(m.Var_count());
  const size_t words = (count + 63) / 64;
  const std::function<void(long)> work = [&m](long units) { m.Sop_work(units); };
  implicant_collector found(work);
  cube_bits cube(2 * words, 0);
  walk_tree(m, function_, cube, words, found, work);
  primes.clear();
  std::vector<int> literals(count);
  for (const cube_bits *c : found.maximal()) {
    for (size_t i = 0; i < count; ++i) {
      const uint64_t bit = uint64_t{1} << (i % 64);
      literals[i] = ((*c)[i / 64] & bit) ? 1 : ((*c)[words + i / 64] & bit) ? 0 : 2;
    }
    primes.push_back(m.Literals_to_bdd(literals));
  }
}
