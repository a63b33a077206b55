// The chart document's derived layout: connected components and their
// frames, chart extents, star diameters and the self-loop layout.
#include <algorithm>
#include <cmath>
#include <utility>

#include "model/znt_norm.h"

namespace {

// Per star, the transitions where it is target and those where it is source,
// each in transition ident order (compressed rows: star s owns the range
// [start[s], start[s + 1]) of its array).
struct star_adjacency {
  std::vector<int> in_start, in_sources;
  std::vector<int> out_start, out_targets;
};

star_adjacency build_adjacency(const znt_tpen_transition *transitions, int transition_count,
                               int state_count) {
  star_adjacency adj;
  adj.in_start.assign(state_count + 1, 0);
  adj.out_start.assign(state_count + 1, 0);
  auto valid = [&](int s) { return s >= 0 && s < state_count; };
  for (int i = 0; i < transition_count; ++i) {
    const int source = transitions[i].mon_ident_etat_amont();
    const int target = transitions[i].mon_ident_etat_aval();
    if (!valid(source) || !valid(target)) continue;
    ++adj.in_start[target + 1];
    ++adj.out_start[source + 1];
  }
  for (int s = 0; s < state_count; ++s) {
    adj.in_start[s + 1] += adj.in_start[s];
    adj.out_start[s + 1] += adj.out_start[s];
  }
  adj.in_sources.resize(adj.in_start[state_count]);
  adj.out_targets.resize(adj.out_start[state_count]);
  std::vector<int> in_fill(adj.in_start.begin(), adj.in_start.end() - 1);
  std::vector<int> out_fill(adj.out_start.begin(), adj.out_start.end() - 1);
  for (int i = 0; i < transition_count; ++i) {
    const int source = transitions[i].mon_ident_etat_amont();
    const int target = transitions[i].mon_ident_etat_aval();
    if (!valid(source) || !valid(target)) continue;
    adj.in_sources[in_fill[target]++] = source;
    adj.out_targets[out_fill[source]++] = target;
  }
  return adj;
}

const double frame_margin = 0.5;
const double minimum_start = 1e12;
// The loop layout uses this value for a full turn, not 2 pi.
const double full_turn = 6.283;

}  // namespace

// Breadth-first from each unplaced star in ident order; from a star, first the
// sources of the transitions entering it, then the targets of those leaving
// it, each in transition ident order. A basic automaton is a single
// automaton and has no components, whether it was built star by star or
// loaded, so that it draws and exports alike either way (no frames, one
// Orvane automaton). Without a kind the list stays as it is.
void znt_tpen_fichier::update_simple_connexite() {
  if (kind_ == 0) {
    components_.clear();
    return;
  }
  if (kind_ != 1 && kind_ != 2 && kind_ != 3) return;
  const int n = nbr_etats();
  const star_adjacency adj = build_adjacency(transitions_.data(), nbr_transitions(), n);
  std::vector<char> seen(n, 0);  // placed or queued
  std::vector<int> queue;
  queue.reserve(n);
  std::list<list_int> components;
  for (int start = 0; start < n; ++start) {
    if (seen[start]) continue;
    list_int component;
    queue.assign(1, start);
    seen[start] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const int v = queue[head];
      component.push_back(v);
      for (int k = adj.in_start[v]; k < adj.in_start[v + 1]; ++k) {
        const int s = adj.in_sources[k];
        if (!seen[s]) {
          seen[s] = 1;
          queue.push_back(s);
        }
      }
      for (int k = adj.out_start[v]; k < adj.out_start[v + 1]; ++k) {
        const int s = adj.out_targets[k];
        if (!seen[s]) {
          seen[s] = 1;
          queue.push_back(s);
        }
      }
    }
    components.push_back(std::move(component));
  }
  components_.swap(components);
}

// ---------------------------------------------------------------------------
// Component frames

namespace {

struct component_frames {
  std::vector<double> xmin, xmax, ymin, ymax;
};

component_frames compute_frames(const std::list<list_int> &components,
                                const znt_tpen_etat *states, int state_count,
                                const znt_tpen_transition *transitions, int transition_count) {
  const std::size_t m = components.size();
  component_frames f{std::vector<double>(m, minimum_start), std::vector<double>(m, 0),
                     std::vector<double>(m, minimum_start), std::vector<double>(m, 0)};
  std::vector<int> component_of(state_count, -1);
  std::size_t c = 0;
  for (const list_int &component : components) {
    for (int s : component) {
      if (s < 0 || s >= state_count) continue;  // never counted as a star
      component_of[s] = static_cast<int>(c);
      const znt_tpen_etat &e = states[s];
      const double half = e.mon_diametre() / 2 + frame_margin;
      f.xmin[c] = std::min(f.xmin[c], e.ma_posx() - half);
      f.xmax[c] = std::max(f.xmax[c], e.ma_posx() + half);
      f.ymin[c] = std::min(f.ymin[c], e.ma_posy() - half);
      f.ymax[c] = std::max(f.ymax[c], e.ma_posy() + half);
    }
    ++c;
  }
  // Each transition's extent is computed once and widens the frames of the
  // components of both its ends.
  auto component = [&](int s) {
    return s < 0 || s >= state_count ? -1 : component_of[static_cast<std::size_t>(s)];
  };
  for (int i = 0; i < transition_count; ++i) {
    const znt_tpen_transition &t = transitions[i];
    const int a = component(t.mon_ident_etat_amont()), b = component(t.mon_ident_etat_aval());
    if (a < 0 && b < 0) continue;
    const double x0 = t.posxmin() - frame_margin, x1 = t.posxmax() + frame_margin;
    const double y0 = t.posymin() - frame_margin, y1 = t.posymax() + frame_margin;
    for (int k : {a, b}) {
      if (k < 0) continue;
      f.xmin[k] = std::min(f.xmin[k], x0);
      f.xmax[k] = std::max(f.xmax[k], x1);
      f.ymin[k] = std::min(f.ymin[k], y0);
      f.ymax[k] = std::max(f.ymax[k], y1);
    }
  }
  return f;
}

}  // namespace

void znt_tpen_fichier::SC_frames(std::vector<double> &xmin, std::vector<double> &ymin,
                                 std::vector<double> &xmax, std::vector<double> &ymax) const {
  component_frames f =
      compute_frames(components_, states_.data(), nbr_etats(), transitions_.data(), nbr_transitions());
  xmin = std::move(f.xmin);
  ymin = std::move(f.ymin);
  xmax = std::move(f.xmax);
  ymax = std::move(f.ymax);
}

std::vector<double> znt_tpen_fichier::SC_xmin() const {
  return compute_frames(components_, states_.data(), nbr_etats(), transitions_.data(),
                        nbr_transitions()).xmin;
}

std::vector<double> znt_tpen_fichier::SC_xmax() const {
  return compute_frames(components_, states_.data(), nbr_etats(), transitions_.data(),
                        nbr_transitions()).xmax;
}

std::vector<double> znt_tpen_fichier::SC_ymin() const {
  return compute_frames(components_, states_.data(), nbr_etats(), transitions_.data(),
                        nbr_transitions()).ymin;
}

std::vector<double> znt_tpen_fichier::SC_ymax() const {
  return compute_frames(components_, states_.data(), nbr_etats(), transitions_.data(),
                        nbr_transitions()).ymax;
}

double znt_tpen_fichier::largueur_max() const {
  double m = 0;
  for (const znt_tpen_etat &s : states_) m = std::max(m, s.ma_posx());
  return m + 10;
}

double znt_tpen_fichier::hauteur_max() const {
  double m = 0;
  for (const znt_tpen_etat &s : states_) m = std::max(m, s.ma_posy());
  return m;
}

// ---------------------------------------------------------------------------
// Star diameters and self-loops

void znt_tpen_fichier::normalise_diametre_etats() {
  const bool runs_shown = kind_ == 2 || kind_ == 3;
  for (znt_tpen_etat &s : states_) {
    if (!runs_shown) {
      s.change_mon_diametre(1.0);
      continue;
    }
    const int run = s.mon_ident_run();
    if (run < 0 || run >= nbr_progs_externes()) continue;  // no run, or an unknown one
    const double width = runs_[run].nom_module().size() / 3.4;
    s.change_mon_diametre(std::max(1.0, width));
  }
}

void znt_tpen_fichier::homogenise_boucles_etat(int ident) {
  if (ident < 0 || ident >= nbr_etats()) return;
  const double x0 = states_[ident].ma_posx();
  const double y0 = states_[ident].ma_posy();
  const double d = states_[ident].mon_diametre();
  std::vector<int> loops;
  for (int i = 0; i < nbr_transitions(); ++i)
    if (transitions_[i].mon_ident_etat_amont() == ident &&
        transitions_[i].mon_ident_etat_aval() == ident)
      loops.push_back(i);
  const int n = static_cast<int>(loops.size());
  auto at = [&](double angle, double r, double &x, double &y) {
    x = x0 + r * std::cos(angle);
    y = y0 + r * std::sin(angle);
  };
  for (int k = 0; k < n; ++k) {
    znt_tpen_transition &t = transitions_[loops[k]];
    double a0, a1;
    if (n == 1) {
      a0 = full_turn / 8;
      a1 = -full_turn / 8;
    } else {
      a0 = full_turn / n * (k - 0.2);
      a1 = full_turn / n * (k + 0.2);
    }
    double x, y;
    at(a0, d, x, y);
    t.modif_coords_point(0, x, y);
    at(a1, d, x, y);
    t.modif_coords_point(1, x, y);
    if (n == 1)
      t.modif_coords_condition(x0 + 1.2 * d, y0);
    else {
      at(full_turn / n * k, 1.2 * d, x, y);
      t.modif_coords_condition(x, y);
    }
  }
}
