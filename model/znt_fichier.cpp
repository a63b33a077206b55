// The chart document: construction, tables, appends, deletions with
// renumbering, the action purge and the modification signature.
#include <algorithm>
#include <cstdint>
#include <iostream>

#include "model/znt_norm.h"
#include "util/g_time.h"

namespace {

// The smallest capacity the transition table is reserved to, both at construction and when the
// table is installed.
const std::size_t initial_transition_capacity = 8;

// Two's-complement reading of 32 bits, without relying on the
// implementation-defined unsigned-to-signed conversion.
int to_int32(std::uint32_t bits) {
  // Values up to INT32_MAX map directly. Above that, ~bits is at most INT32_MAX, so -(~bits) - 1
  // gives bits - 2^32; for example 0xFFFFFFFF gives -(0) - 1 = -1.
  if (bits <= static_cast<std::uint32_t>(INT32_MAX)) return static_cast<int>(bits);
  return -static_cast<int>(~bits) - 1;
}

// (seconds mod one year) * 10^6 + microseconds, wrapped to 32 bits.
int clock_signature() {
  timeval now;
  gettimeofday(&now, nullptr);
  // The product can exceed 32 bits: 31535999 * 10^6 does. Because the arithmetic is unsigned, it
  // wraps modulo 2^32, which is defined behaviour, before the signed reading.
  const std::uint32_t seconds = static_cast<std::uint32_t>(now.tv_sec % 31536000);
  return to_int32(seconds * 1000000u + static_cast<std::uint32_t>(now.tv_usec));
}

template <class T>
std::vector<T> to_vector(const std::list<T> &l) {
  // Copies the list in its own order, so list position becomes the vector index and hence the
  // ident.
  return std::vector<T>(l.begin(), l.end());
}

}  // namespace

// Kind -1 means no kind. update_simple_connexite leaves the component list untouched for it.
znt_tpen_fichier::znt_tpen_fichier() : kind_(-1), encapsulated_(0), signature_(clock_signature()) {
  transitions_.reserve(initial_transition_capacity);
}

znt_tpen_fichier::znt_tpen_fichier(
    const String &module_name, int kind, const list_String &types, const variables_list &inputs,
    const variables_list &sensors, const variables_list &outputs, const variables_list &locals,
    const variables_list &variables, const std::list<znt_declaration_progs> &runs,
    const std::list<znt_declaration_functions> &functions,
    const std::list<znt_declaration_constants> &constants,
    const std::list<znt_declaration_pres> &pres, const list_String &actions)
    : kind_(kind),
      module_name_(module_name),
      encapsulated_(0),
      signature_(clock_signature()),
      types_(to_vector(types)),
      inputs_(to_vector(inputs)),
      outputs_(to_vector(outputs)),
      actions_(to_vector(actions)),
      locals_(to_vector(locals)),
      variables_(to_vector(variables)),
      sensors_(to_vector(sensors)),
      runs_(to_vector(runs)),
      functions_(to_vector(functions)),
      constants_(to_vector(constants)),
      pres_(to_vector(pres)) {
  transitions_.reserve(initial_transition_capacity);
}

znt_tpen_fichier::~znt_tpen_fichier() = default;

// Replaces the states and nothing else: the components, the incoming and outgoing lists and the
// signature stay as they were.
void znt_tpen_fichier::parse_etats(const std::list<znt_tpen_etat> &states) {
  states_.assign(states.begin(), states.end());
}

void znt_tpen_fichier::parse_transitions(const std::list<znt_tpen_transition> &transitions) {
  transitions_.clear();
  // Reserves at least 8 slots, or the incoming count if it is larger, before copying.
  transitions_.reserve(std::max(initial_transition_capacity, transitions.size()));
  transitions_.assign(transitions.begin(), transitions.end());
}

void znt_tpen_fichier::install_etats(std::vector<znt_tpen_etat> &&states) {
  states_ = std::move(states);
  // The moved-from vector is cleared, so the caller is left with a definitely empty vector.
  states.clear();
}

void znt_tpen_fichier::install_transitions(std::vector<znt_tpen_transition> &&transitions) {
  transitions_ = std::move(transitions);
  transitions.clear();
  // Only grows capacity if the installed table holds fewer than 8 slots.
  transitions_.reserve(initial_transition_capacity);
}

void znt_tpen_fichier::change_modif_signature() {
  // Two renewals within one clock tick must still differ, or the editor
  // would miss an undo step.
  const int previous = signature_;
  signature_ = clock_signature();
  // The +1 goes through to_int32 so that INT32_MAX wraps to INT32_MIN instead of overflowing a
  // signed int.
  if (signature_ == previous) signature_ = to_int32(static_cast<std::uint32_t>(previous) + 1u);
}

// ---------------------------------------------------------------------------
// Kind, name and types

void znt_tpen_fichier::def_modele(int kind) {
  // The signature is renewed even when the kind does not change. Kinds 0 and 1 drop locals,
  // variables, sensors and pres. Kind 2 merges variables into locals and sensors into inputs. Kind
  // 3 drops only pres. Components are not recomputed here.
  change_modif_signature();
  kind_ = kind;
  switch (kind) {
    case 0:
    case 1:
      locals_.clear();
      variables_.clear();
      sensors_.clear();
      pres_.clear();
      break;
    case 2:
      locals_.insert(locals_.end(), variables_.begin(), variables_.end());
      inputs_.insert(inputs_.end(), sensors_.begin(), sensors_.end());
      variables_.clear();
      sensors_.clear();
      break;
    case 3:
      pres_.clear();
      break;
    default:
      break;
  }
}

void znt_tpen_fichier::def_nom_module(const String &name) {
  change_modif_signature();
  module_name_ = name;
}

void znt_tpen_fichier::add_type(const String &name) {
  change_modif_signature();
  // A duplicate name is ignored, but the signature has already been renewed.
  if (std::find(types_.begin(), types_.end(), name) == types_.end()) types_.push_back(name);
}

// ---------------------------------------------------------------------------
// Appends

void znt_tpen_fichier::add_fin_etat(const znt_tpen_etat &state) {
  change_modif_signature();
  // The new star's ident is its index, nbr_etats() - 1. For any kind but 0, including -1, it
  // starts as its own one-star component.
  states_.push_back(state);
  // A basic automaton is one automaton: it has no components (see
  // update_simple_connexite).
  if (kind_ != 0) components_.push_back(list_int{nbr_etats() - 1});
}

void znt_tpen_fichier::add_fin_transition(const znt_tpen_transition &transition) {
  change_modif_signature();
  // Doubles the capacity explicitly, with 8 as the floor.
  if (transitions_.size() == transitions_.capacity())
    transitions_.reserve(std::max(initial_transition_capacity, 2 * transitions_.capacity()));
  transitions_.push_back(transition);
  const int ident = nbr_transitions() - 1;
  const int source = transition.mon_ident_etat_amont();
  const int target = transition.mon_ident_etat_aval();
  // An end outside the star table is skipped, so such a transition joins no star's list.
  if (source >= 0 && source < nbr_etats()) states_[source].add_post_transition(ident);
  if (target >= 0 && target < nbr_etats()) states_[target].add_pre_transition(ident);
  // For kinds 1 to 3 this recomputes the components from the transition ends, which may merge the
  // singletons added by add_fin_etat.
  update_simple_connexite();
}

void znt_tpen_fichier::add_fin_action(const String &text) {
  change_modif_signature();
  actions_.push_back(text);
}

// ---------------------------------------------------------------------------
// Deletions

void znt_tpen_fichier::sup_etat(int ident) {
  // An out-of-range ident changes nothing, not even the signature.
  if (ident < 0 || ident >= nbr_etats()) {
    std::cerr << "ERROR in znt_tpen_fichier::sup_etat: out of range" << std::endl;
    return;
  }
  change_modif_signature();
  // The transitions touching the star are exactly those in its incoming and
  // outgoing lists; reading the ends directly removes a self-loop only once
  // and keeps the pass linear.
  transitions_.erase(std::remove_if(transitions_.begin(), transitions_.end(),
                                    [ident](const znt_tpen_transition &t) {
                                      return t.mon_ident_etat_amont() == ident ||
                                             t.mon_ident_etat_aval() == ident;
                                    }),
                     transitions_.end());

  // Stars above ident each shift down by one, so the surviving transitions' end idents are
  // decremented to match.
  states_.erase(states_.begin() + ident);
  for (znt_tpen_transition &t : transitions_) {
    if (t.mon_ident_etat_amont() > ident) t.modif_ident_etat_amont(t.mon_ident_etat_amont() - 1);
    if (t.mon_ident_etat_aval() > ident) t.modif_ident_etat_aval(t.mon_ident_etat_aval() - 1);
  }
  // Kinds 0 and -1 keep their components as they are; renumber them so that
  // they never name a star that no longer exists.
  std::list<list_int> renumbered;
  // For example, deleting star 1 from components {0, 2} and {1} gives {0, 1}; the emptied
  // component is dropped.
  for (const list_int &component : components_) {
    list_int c;
    for (int s : component)
      if (s != ident) c.push_back(s > ident ? s - 1 : s);
    if (!c.empty()) renumbered.push_back(c);
  }
  components_.swap(renumbered);

  // Both star and transition indices have shifted, so the incoming and outgoing lists are rebuilt
  // before the components.
  raj_pre_post_transitions();
  update_simple_connexite();
}

void znt_tpen_fichier::sup_transition(int ident) {
  if (ident < 0 || ident >= nbr_transitions()) {
    std::cerr << "ERROR in znt_tpen_fichier::sup_transition: out of range" << std::endl;
    return;
  }
  change_modif_signature();
  // Transitions above ident shift down. The star lists hold transition idents, so they are rebuilt
  // even though no star moved.
  transitions_.erase(transitions_.begin() + ident);
  raj_pre_post_transitions();
  update_simple_connexite();
}

// ---------------------------------------------------------------------------
// Action purge

void znt_tpen_fichier::internal_raj_actions() {
  // With no actions there is nothing to purge, and the signature stays as it is.
  const int count = nbr_actions();
  if (count == 0) return;
  std::vector<char> used(count, 0);
  auto mark = [&](const list_int &actions) {
    for (int a : actions)
      if (a >= 0 && a < count) used[a] = 1;
  };
  for (const znt_tpen_etat &s : states_) mark(s.mes_actions());
  for (const znt_tpen_transition &t : transitions_) mark(t.mes_actions());

  // Removing the unused actions one by one, each removal shifting the
  // references above it down by one, gives every kept action the number of
  // kept actions before it: compute that once.
  std::vector<int> new_ident(count, -1);
  std::vector<String> kept;
  for (int a = 0; a < count; ++a)
    if (used[a]) {
      // For example, with 4 actions of which 0, 2 and 3 are used, new_ident is {0, -1, 1, 2}.
      new_ident[a] = static_cast<int>(kept.size());
      kept.push_back(actions_[a]);
    }
  // When every action is used, the function returns before renewing the signature.
  if (static_cast<int>(kept.size()) == count) return;

  change_modif_signature();
  actions_.swap(kept);
  auto renumber = [&](const list_int &actions) {
    list_int out;
    // References outside the action table were never marked and are kept as they are.
    for (int a : actions) out.push_back(a >= 0 && a < count ? new_ident[a] : a);
    return out;
  };
  for (znt_tpen_etat &s : states_) {
    const list_int renumbered = renumber(s.mes_actions());
    s.efface_actions();
    for (int a : renumbered) s.add_action(a);
  }
  for (znt_tpen_transition &t : transitions_) t.modif_actions(renumber(t.mes_actions()));
}

// ---------------------------------------------------------------------------
// Incoming and outgoing lists

void znt_tpen_fichier::raj_pre_post_transitions() {
  // A self-loop is entered in both lists of its star. A transition with an end out of range is
  // missing from that end's list.
  for (znt_tpen_etat &s : states_) s.clear_pre_post_transitions();
  const int n = nbr_etats();
  for (int i = 0; i < nbr_transitions(); ++i) {
    const int source = transitions_[i].mon_ident_etat_amont();
    const int target = transitions_[i].mon_ident_etat_aval();
    if (source >= 0 && source < n) states_[source].add_post_transition(i);
    if (target >= 0 && target < n) states_[target].add_pre_transition(i);
  }
}
