/*
 * Turns stored transitions into drawable geometry. Each end ident is resolved to a star pointer.
 * The vertex path runs from the source centre through the stored points to the target centre, all
 * scaled, and its ends are then pulled back onto the star circles by frontieres_corrections. Label
 * boxes are sized from shown characters, at 3.4 characters per unit and 0.5 unit high. Each chart
 * overload forwards to the pointer-and-count version with the chart's state table.
 */
#include "model/znt_geometry.h"

namespace {

const double label_chars_per_unit = 3.4;
const double label_height = 0.5;

znt_vertex centre(const znt_tpen_etat &star, double scale) {
  return {star.ma_posx() * scale, star.ma_posy() * scale};
}

}  // namespace

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts as
// one character.
size_t shown_characters(const String &text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A null table or an out-of-range ident leaves that end null.
znt_transition_ends transition_ends(const znt_tpen_transition &t, const znt_tpen_etat *states,
                                    int nb_states) {
  znt_transition_ends e;
  const int source = t.mon_ident_etat_amont(), target = t.mon_ident_etat_aval();
  if (states && source >= 0 && source < nb_states) e.source = &states[source];
  if (states && target >= 0 && target < nb_states) e.target = &states[target];
  return e;
}

znt_transition_ends transition_ends(const znt_tpen_fichier &chart, const znt_tpen_transition &t) {
  return transition_ends(t, chart.ma_table_etats(), chart.nbr_etats());
}

znt_transition_path transition_path(const znt_tpen_transition &t, const znt_tpen_etat *states,
                                    int nb_states, double scale) {
  znt_transition_path path;
  path.ends = transition_ends(t, states, nb_states);
  const znt_tpen_etat *source = path.ends.source, *target = path.ends.target;
  const std::vector<double> &points = t.liste_positions();
  const size_t pairs = points.size() / 2;
  std::vector<znt_vertex> &v = path.vertices;
  size_t next_point = 0;
  // With source and target present and two stored points, the path has 4 vertices. With no source,
  // the first stored point starts the path. With neither source nor points, the path starts at the
  // target and starts_at_target is set. With nothing at all, the path is empty.
  if (source) {
    v.push_back(centre(*source, scale));
  } else if (pairs > 0) {
    v.push_back({points[0] * scale, points[1] * scale});
    next_point = 1;
  } else if (target) {
    v.push_back(centre(*target, scale));
    path.starts_at_target = true;
  } else {
    return path;
  }
  v.reserve(pairs + 2);
  for (size_t i = next_point; i < pairs; ++i)
    v.push_back({points[2 * i] * scale, points[2 * i + 1] * scale});
  if (target) v.push_back(centre(*target, scale));
  return path;
}

znt_transition_path transition_path(const znt_tpen_fichier &chart, const znt_tpen_transition &t,
                                    double scale) {
  return transition_path(t, chart.ma_table_etats(), chart.nbr_etats(), scale);
}

void cut_path_ends(znt_transition_path &path, double source_radius, double target_radius) {
  std::vector<znt_vertex> &v = path.vertices;
  // With fewer than two vertices there is no segment to cut. Only ends that are stars are cut,
  // each toward its neighbouring vertex.
  if (v.size() < 2) return;
  if (path.ends.source) frontieres_corrections(v[1].x, v[1].y, source_radius, v[0].x, v[0].y);
  if (path.ends.target) {
    const znt_vertex &previous = v[v.size() - 2];
    frontieres_corrections(previous.x, previous.y, target_radius, v.back().x, v.back().y);
  }
}

double star_radius(const znt_tpen_etat &star, double scale) {
  return star.mon_diametre() * scale / 2;
}

znt_transition_path transition_polyline(const znt_tpen_transition &t, const znt_tpen_etat *states,
                                        int nb_states, double scale) {
  znt_transition_path path = transition_path(t, states, nb_states, scale);
  const znt_transition_ends &e = path.ends;
  // A missing end gets radius 0, which frontieres_corrections treats as no move.
  cut_path_ends(path, e.source ? star_radius(*e.source, scale) : 0,
                e.target ? star_radius(*e.target, scale) : 0);
  return path;
}

znt_transition_path transition_polyline(const znt_tpen_fichier &chart,
                                        const znt_tpen_transition &t, double scale) {
  return transition_polyline(t, chart.ma_table_etats(), chart.nbr_etats(), scale);
}

znt_box label_box_at(double x, double y, size_t characters) {
  // Centres the box vertically in a one-unit band below y. For example, x = 1, y = 2 and 6
  // characters give {1, 2.25, about 2.76, 2.75}.
  const double top = y + (1 - label_height) / 2;
  return {x, top, x + static_cast<double>(characters) / label_chars_per_unit, top + label_height};
}

znt_box transition_label_box(const znt_tpen_transition &t, const String &label) {
  return label_box_at(t.posx_receptivite(), t.posy_receptivite(), shown_characters(label));
}
