// What the two layout engines share: the room a star takes with its name,
// texts and self-loops, the extent of a component, and the way labels and
// loops are placed. Internal to layout/.
#pragma once

#include <cmath>
#include <vector>

#include "layout/chart_layout.h"
#include "model/znt_geometry.h"

namespace zlayout {

// Room left around a label's box, in units.
const double label_padding = 0.1;
// How far a component's frame reaches beyond what it holds.
const double frame_margin = 0.5;
// Room between two stars side by side, and between two rows, in units.
const double star_gap = 0.6;

struct extent_box {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  void add(double ax, double ay, double bx, double by) {
    x0 = std::fmin(x0, ax);
    y0 = std::fmin(y0, ay);
    x1 = std::fmax(x1, bx);
    y1 = std::fmax(y1, by);
  }
  void add_around(double x, double y, double r) { add(x - r, y - r, x + r, y + r); }
};

// Stars joined by transitions, listing its stars and the transitions
// touching them in ident order.
struct component {
  std::vector<int> stars;
  std::vector<int> transitions;
};

// A star's diameter as laid out: anything but a positive finite size is one
// unit, the default.
double laid_out_diameter(const znt_tpen_etat &star);

// The characters of a transition's label as the view shows it.
size_t label_characters(const znt_tpen_fichier &chart, const znt_tpen_transition &t);

// Texts of the SVG export: a 0.4-unit font, estimated as the export
// estimates its page, 0.75 em a character, from 1 em above the anchor's
// height to 0.6 em below (whether the reader honours the middle baseline or
// draws on the alphabetic one).
const double svg_font = 0.4;
double svg_text_width(size_t characters);

// The room a transition's label of so many characters takes, its stored
// position at (x, y): the box where the view draws it (from the position)
// joined with the box where the SVG export draws it (centred half a unit
// right of and below the position).
znt_box label_room_at(double x, double y, size_t characters);

// The stored position that centres a label's room on (x, y).
znt_vertex label_position_centred_on(double x, double y, size_t characters);

// Where a star's name stands, the star at (x, y): centred three quarters of
// its diameter above the centre, as the view and the exports draw it, with
// room for the glyphs of either.
znt_box star_name_box(const znt_tpen_etat &star, double x, double y);

// The room a star takes around its centre, in units: its circle, its name
// above it, its run's name inside, the column of its actions on the right
// (the first at the height of its centre, one every half unit), its
// self-loops on the left, nested, their labels stacked left of the
// outermost, below the name, and its initial transitions, which start above
// the circle at its upper left, clear of the name, their labels stacked
// above their starts.
struct star_room {
  double left, right, up, down;
  std::vector<int> loops;     // transition idents, in ident order
  std::vector<int> initials;  // transition idents, in ident order
};

// The transitions a component's stars carry in their rooms, by star ident:
// self-loops and initial transitions.
struct attached_transitions {
  std::vector<std::vector<int>> loops, initials;
};
attached_transitions attached_to_stars(const znt_tpen_fichier &chart, const component &c);

// Whether a transition is placed with its star: a self-loop or an initial
// transition.
bool attached_to_star(const znt_transition_ends &e);

star_room room_of(const znt_tpen_fichier &chart, const znt_tpen_etat &star,
                  const std::vector<int> &loops, const std::vector<int> &initials);

// Places a star's self-loops, initial transitions and their labels, the
// star at (x, y).
void place_attached(const znt_tpen_fichier &chart, const znt_tpen_etat &star,
                    const star_room &room, double x, double y, znt_layout &layout);

// Adds a placed star and what its room holds to a component's extent.
void add_star(const znt_tpen_fichier &chart, const star_room &room, double x, double y,
              const znt_layout &layout, extent_box &extent);

// Transitions of a placed component that would leave or enter a star's
// circle through its name pass beside the name instead, through points just
// outside its corners on the side they come from, where that way is clear.
void enter_beside_names(const znt_tpen_fichier &chart, const component &c, znt_layout &layout);

// Adds a placed transition's points and label to a component's extent.
void add_transition(const znt_tpen_fichier &chart, int transition, const znt_layout &layout,
                    extent_box &extent);

// The layered layout used for automata too large for dot: rows of stars by
// distance from the initial stars, ordered to shorten transitions, labels on
// lines between the rows beside the transitions that bend through them.
void lay_out_layered(const znt_tpen_fichier &chart, const component &c, znt_layout &layout,
                     extent_box &extent);

}  // namespace zlayout
