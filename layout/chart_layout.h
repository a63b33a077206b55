// Automatic layout of a chart with Graphviz's layered engine (dot), linked as
// a library. Each connected component (each concurrent automaton) is laid
// out top to bottom, stars as boxes holding their circle, name and texts and
// labels as edge labels of their estimated size; automata too large for dot
// go to a layered engine of this room. The components are then packed side
// by side in rows. The result depends only on the chart's stars, transitions
// and texts, never on their current positions.
#pragma once

#include <vector>

#include "model/znt_norm.h"

// Where a layout puts every star and transition, in sheet units, in ident
// order.
struct znt_layout {
  struct star_place {
    double x, y;
  };
  struct transition_shape {
    std::vector<double> points;  // flat x1, y1, x2, y2, ...
    double label_x, label_y;     // where the view starts drawing the label
  };
  std::vector<star_place> stars;
  std::vector<transition_shape> transitions;
};

// Computes the layout of chart. False, with the reason in error, when
// Graphviz fails; the chart is only read.
bool compute_layout(const znt_tpen_fichier &chart, znt_layout &layout, String &error);

// Gives the chart's stars and transitions the places of layout (computed for
// this chart) and renews its modification signature.
void apply_layout(znt_tpen_fichier &chart, const znt_layout &layout);

// Both: lays the chart out in place. False, with the reason in error and the
// chart unchanged, when the layout could not be computed.
bool lay_out_chart(znt_tpen_fichier &chart, String &error);
