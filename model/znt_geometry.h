// The drawn shape of a transition, computed in one place for the chart view
// (drawing, hit test, culling), the Xfig and SVG exports and the layout:
// the stars it joins, its polyline through its control points with the ends
// cut at the star circles, and the box of its label.
#pragma once

#include <cstddef>
#include <vector>

#include "model/znt_norm.h"

// The stars a transition joins. An ident that names no star of the table
// (-1 or a dangling one) counts as none.
struct znt_transition_ends {
  const znt_tpen_etat *source = nullptr;
  const znt_tpen_etat *target = nullptr;
};

znt_transition_ends transition_ends(const znt_tpen_transition &t, const znt_tpen_etat *states,
                                    int nb_states);
znt_transition_ends transition_ends(const znt_tpen_fichier &chart, const znt_tpen_transition &t);

// A transition's polyline in drawing units (sheet units times the scale).
struct znt_transition_path {
  znt_transition_ends ends;
  // The start (the source centre; without source the first control point,
  // or without any point the target centre), the remaining control points
  // (a trailing x without y is ignored), then the target centre. Empty when
  // the transition has no source, no target and no control point.
  std::vector<znt_vertex> vertices;
  // The start is the target's centre: an initial transition without its
  // start point, drawn as a stub from the target's centre to its circle.
  bool starts_at_target = false;
};

// The polyline with its ends on the star centres.
znt_transition_path transition_path(const znt_tpen_transition &t, const znt_tpen_etat *states,
                                    int nb_states, double scale);
znt_transition_path transition_path(const znt_tpen_fichier &chart, const znt_tpen_transition &t,
                                    double scale);

// Cuts the ends at the star circles: the first vertex (a source centre)
// moves by source_radius towards the second, then the last vertex (a target
// centre) by target_radius towards the one before it, as already cut. An end
// without star stays; a polyline of fewer than two vertices is left alone.
void cut_path_ends(znt_transition_path &path, double source_radius, double target_radius);

// A star's radius in drawing units.
double star_radius(const znt_tpen_etat &star, double scale);

// The polyline cut at the circles of both stars: what the exports write and
// what the view's hit test walks.
znt_transition_path transition_polyline(const znt_tpen_transition &t, const znt_tpen_etat *states,
                                        int nb_states, double scale);
znt_transition_path transition_polyline(const znt_tpen_fichier &chart,
                                        const znt_tpen_transition &t, double scale);

// A box on the sheet, in sheet units.
struct znt_box {
  double x0, y0, x1, y1;
};

// Characters a text shows: UTF-8 continuation bytes do not count.
size_t shown_characters(const String &text);

// Where a label of so many characters stands when its stored position is
// (x, y): the view draws it from there, left-aligned and centred on the unit
// below; it is estimated 3.4 characters a unit wide and half a unit high.
znt_box label_box_at(double x, double y, size_t characters);

// The box of a transition's label, the text it shows (see transition_label
// in export/export_text.h).
znt_box transition_label_box(const znt_tpen_transition &t, const String &label);
