// Sums of products: covers built from prime implicants and their printing.
#include <cstdlib>
#include <iostream>
#include <vector>

#include "checks/bddpp.h"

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

// Cubes are handled as literal arrays here (2 absent, 1 positive, 0
// negative): for cubes, "e implies c" is "every literal of c is in e", which
// spares a diagram operation per comparison.
using literal_array = std::vector<int>;

bool cube_implies(const literal_array &e, const literal_array &c) {
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i] != 2 && e[i] != c[i]) return false;
  return true;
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
  if (method == 1)
    Bdd_sop_1(f, cover);
  else if (method == 2)
    Bdd_sop_2(f, cover);
  else
    Bdd_sop_0(f, cover);
}

// Disjoint paths to true, then-branches first.
void bddpp_manager::Bdd_sop_0(const bdd &f, bdd_list &cover) {
  cover.clear();
  if (Bdd_is_one_tautologic(f)) {
    cover.push_back(f);
    return;
  }
  for (bdd r = f; !Bdd_is_zero_tautologic(r);) {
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
  std::vector<int> present;
  for (const bdd &path : paths) {
    bdd current = path;
    Present_variables(path, present);
    for (int index = 0; index < var_count; ++index) {
      if (!present[index]) continue;
      const bdd d = Bdd_exist(current, Bdd_var_by_index(index));
      if (Bdd_is_one_tautologic(Bdd_reduce(f, d))) current = d;
    }
    work.push_back(current);
  }
  others_disjunction others(*this, work);
  size_t i = 0;
  for (bdd &entry : work) {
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
    (Bdd_equiv(rest.at(i++), f) ? others : essentials).push_back(p);
    rest.passed(p);
  }
}

// Essential primes first, then other primes disjoint from what is covered,
// then any prime that still adds something; the expanded path cover wins
// when it is strictly shorter.
void bddpp_manager::Bdd_sop_2(const bdd &f, bdd_list &cover) {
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
      if (Bdd_equiv(c, f)) break;
      const bdd wider = Bdd_or(c, p);
      if (wider != c) {
        cover.push_back(p);
        c = wider;
      }
    }
  }
  bdd_list shorter;
  Bdd_sop_1(f, shorter);
  if (shorter.size() < cover.size()) cover = shorter;
}

// ---------------------------------------------------------------------------
// Ternary cofactor tree

Tdd::Tdd(bddpp_manager *manager, const bdd &f)
    : manager_(manager),
      function_(f),
      then_tree_(nullptr),
      else_tree_(nullptr),
      consensus_tree_(nullptr) {
  if (f.mon_node()->is_constant()) return;
  const bdd t = manager->Bdd_then(f), e = manager->Bdd_else(f);
  function_ = manager->Bdd_if(f);
  then_tree_ = new Tdd(manager, t);
  else_tree_ = new Tdd(manager, e);
  consensus_tree_ = new Tdd(manager, manager->Bdd_and(t, e));
}

Tdd::~Tdd() {
  delete then_tree_;
  delete else_tree_;
  delete consensus_tree_;
}

// Inserts every cube that reaches a true leaf. An entry implying the new cube
// gives way to it; the list never holds an entry implying a later one.
void Tdd::Collect(std::vector<int> &cube, std::list<std::vector<int>> &found) const {
  bddpp_manager &m = *manager_;
  if (!then_tree_) {
    if (m.Bdd_is_zero_tautologic(function_)) return;
    for (literal_array &entry : found) {
      if (cube_implies(entry, cube)) {
        entry = cube;
        return;
      }
    }
    found.push_back(cube);
    return;
  }
  const int index = m.Var_position(function_.mon_node()->var_index);
  cube[index] = 1;
  then_tree_->Collect(cube, found);
  cube[index] = 0;
  else_tree_->Collect(cube, found);
  cube[index] = 2;
  consensus_tree_->Collect(cube, found);
}

void Tdd::Bdd_prime_implicants(bdd_list &primes) {
  bddpp_manager &m = *manager_;
  std::list<literal_array> found;
  literal_array cube(static_cast<size_t>(m.Var_count()), 2);
  Collect(cube, found);
  std::vector<bool> removed(found.size(), false);
  size_t i = 0;
  for (auto it = found.begin(); it != found.end(); ++it, ++i) {
    if (removed[i]) continue;
    size_t j = i + 1;
    for (auto later = std::next(it); later != found.end(); ++later, ++j)
      if (!removed[j] && cube_implies(*later, *it)) removed[j] = true;
  }
  primes.clear();
  i = 0;
  for (const literal_array &c : found)
    if (!removed[i++]) primes.push_back(m.Literals_to_bdd(c));
}
