#include "layout/layout_parts.h"

#include <algorithm>

#include "export/export_text.h"

namespace zlayout {

namespace {

// Texts are estimated as the view estimates labels: 3.4 characters a unit.
double text_width(size_t characters) { return static_cast<double>(characters) / 3.4; }

// A centred text's width in the view or in the SVG export, whichever is
// wider.
double centred_text_width(size_t characters) {
  return std::max(text_width(characters), svg_text_width(characters));
}

// Self-loops, in units from the star's centre: loop k turns at
// loop_x(reach, k) to the left, between heights -loop_y(k) and loop_y(k),
// reach being how far the circle or the run's name inside it goes left.
double loop_x(double reach, size_t k) { return reach + 0.5 + 0.3 * static_cast<double>(k); }
double loop_y(size_t k) { return 0.25 + 0.1 * static_cast<double>(k); }
const double loop_label_gap = 0.15;  // between the outermost loop and the labels

// A label's room relative to its stored position.
znt_box label_room(size_t characters) { return label_room_at(0, 0, characters); }
// Rows of loop labels: as high as a label's room, padded.
const double label_room_height = label_room(1).y1 - label_room(1).y0;
const double loop_label_row = label_room_height + label_padding;

double run_name_width(const znt_tpen_fichier &chart, const znt_tpen_etat &star) {
  const int run = star.mon_ident_run();
  if (run < 0 || run >= chart.nbr_progs_externes()) return 0;
  return centred_text_width(shown_characters(chart.ma_table_progs_externes()[run].nom_module()));
}

// How far left of the centre the loops start turning.
double loop_reach(const znt_tpen_fichier &chart, const znt_tpen_etat &star) {
  return std::max(laid_out_diameter(star) / 2, run_name_width(chart, star) / 2);
}

// Initial transitions, from the star's centre: the first starts `rise` above
// the centre, `run` left of it, the others half a unit further left each.
// The line to the centre then passes below and left of the padded name box:
// at the box's bottom, `below` above the centre, it is run * below / rise
// left of the centre. It rises half a unit above the circle, less for long
// names so that it runs at most 2.5 units, but always above the circle.
struct initial_start {
  double run, rise;
};
const double initial_run = 0.8;       // left of the centre, when the name allows
const double initial_max_run = 2.5;   // beyond which the start comes lower
const double initial_step = 0.5;      // between the starts of one star

initial_start initial_start_of(const znt_tpen_etat &star) {
  const double r = laid_out_diameter(star) / 2;
  initial_start start{initial_run, r + 0.5};
  if (star.mon_nom().empty()) return start;
  const znt_box name = star_name_box(star, 0, 0);
  const double below = -(name.y1 + label_padding), clear = -name.x0 + label_padding;
  // A name box reaching the centre (tiny stars) cannot be passed by a line
  // to the centre.
  if (below <= 0 || start.rise <= below) return start;
  start.rise = std::max(r + 0.15, std::min(start.rise, below * initial_max_run / clear));
  if (start.rise > below) start.run = std::max(start.run, clear * start.rise / below + 0.05);
  return start;
}

// Where initial transition k of a star starts, and the centre of its
// label's room, from the star's centre: the labels stacked above the starts,
// right-aligned on the start and left of the name.
struct initial_place {
  znt_vertex start, label_centre;
  size_t characters;
  double label_width;
};

initial_place initial_place_of(const znt_tpen_fichier &chart, const znt_tpen_etat &star,
                               int transition, size_t k) {
  const initial_start s = initial_start_of(star);
  initial_place p;
  p.start = {-s.run - initial_step * static_cast<double>(k), -s.rise};
  p.characters = label_characters(chart, chart.ma_table_transitions()[transition]);
  const znt_box room = label_room(p.characters);
  p.label_width = p.characters > 0 ? room.x1 - room.x0 : 0;
  double right = p.start.x;
  if (!star.mon_nom().empty()) right = std::min(right, star_name_box(star, 0, 0).x0 - label_padding);
  const double bottom = p.start.y - label_padding - static_cast<double>(k) * loop_label_row;
  p.label_centre = {right - p.label_width / 2, bottom - label_room_height / 2};
  return p;
}

// The centre height of the first of n loop labels' rooms, from the star's
// centre: the rows centred on the centre, but below the name and below the
// starts of initial transitions.
double first_loop_row(const znt_tpen_etat &star, size_t n, bool initials) {
  double first = -static_cast<double>(n - 1) / 2 * loop_label_row;
  if (!star.mon_nom().empty())
    first = std::max(first, star_name_box(star, 0, 0).y1 + label_room_height / 2 + label_padding);
  if (initials)
    first = std::max(first, -initial_start_of(star).rise + label_room_height / 2 + label_padding);
  return first;
}

double loop_label_width(const znt_tpen_fichier &chart, int transition) {
  const znt_box room = label_room(label_characters(chart, chart.ma_table_transitions()[transition]));
  return room.x1 - room.x0;
}

// Whether the segment from a to b passes through the inside of box.
bool segment_crosses(const znt_vertex &a, const znt_vertex &b, const znt_box &box) {
  double t0 = 0, t1 = 1;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double low[2] = {box.x0 - a.x, box.y0 - a.y}, high[2] = {box.x1 - a.x, box.y1 - a.y};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (low[k] >= 0 || high[k] <= 0) return false;
      continue;
    }
    const double enter = std::min(low[k] / d[k], high[k] / d[k]);
    const double leave = std::max(low[k] / d[k], high[k] / d[k]);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
  }
  return t0 < t1;
}

}  // namespace

double laid_out_diameter(const znt_tpen_etat &star) {
  const double d = star.mon_diametre();
  return std::isfinite(d) && d > 0 ? std::min(d, 1000.0) : 1.0;
}

size_t label_characters(const znt_tpen_fichier &chart, const znt_tpen_transition &t) {
  return shown_characters(transition_label(t, chart.ma_table_actions(), chart.nbr_actions()));
}

double svg_text_width(size_t characters) {
  return 0.75 * svg_font * static_cast<double>(characters);
}

znt_box label_room_at(double x, double y, size_t characters) {
  const znt_box view = label_box_at(x, y, characters);
  const double half = svg_text_width(characters) / 2, cx = x + 0.5, cy = y + 0.5;
  return {std::min(view.x0, cx - half), std::min(view.y0, cy - svg_font),
          std::max(view.x1, cx + half), std::max(view.y1, cy + 0.6 * svg_font)};
}

znt_vertex label_position_centred_on(double x, double y, size_t characters) {
  const znt_box room = label_room(characters);
  return {x - (room.x0 + room.x1) / 2, y - (room.y0 + room.y1) / 2};
}

znt_box star_name_box(const znt_tpen_etat &star, double x, double y) {
  // The view centres the name's half-unit line there; the SVG export puts
  // its baseline there.
  const double centre = y - 0.75 * laid_out_diameter(star);
  const double half_width = centred_text_width(shown_characters(star.mon_nom())) / 2;
  return {x - half_width, centre - svg_font, x + half_width, centre + 0.25};
}

bool attached_to_star(const znt_transition_ends &e) {
  return e.target && (e.source == e.target || !e.source);
}

attached_transitions attached_to_stars(const znt_tpen_fichier &chart, const component &c) {
  attached_transitions a{std::vector<std::vector<int>>(chart.nbr_etats()),
                         std::vector<std::vector<int>>(chart.nbr_etats())};
  const znt_tpen_etat *states = chart.ma_table_etats();
  for (int i : c.transitions) {
    const znt_transition_ends e = transition_ends(chart, chart.ma_table_transitions()[i]);
    if (!attached_to_star(e)) continue;
    (e.source ? a.loops : a.initials)[e.target - states].push_back(i);
  }
  return a;
}

star_room room_of(const znt_tpen_fichier &chart, const znt_tpen_etat &star,
                  const std::vector<int> &loops, const std::vector<int> &initials) {
  const double d = laid_out_diameter(star), r = d / 2;
  star_room room{r, r, r, r, loops, initials};
  size_t widest = 0, rows = 0;
  for (int a : star.mes_actions()) {
    ++rows;
    if (chart.valid_action_ident(a))
      widest = std::max(widest, shown_characters(chart.ma_table_actions()[a]));
  }
  if (widest > 0) {
    // The view draws them from three quarters of the diameter right, one
    // every half unit; the SVG export from 0.75 units right of the circle,
    // one every 0.4 unit, the first 0.1 unit above the centre.
    const znt_box first = label_box_at(0.75 * d, -0.5, widest);
    const double svg_left = r + 0.75, svg_first = -0.1;
    const double more = static_cast<double>(rows - 1);
    room.right = std::max({room.right, first.x1, svg_left + svg_text_width(widest)});
    room.up = std::max({room.up, -first.y0, -(svg_first - svg_font)});
    room.down = std::max({room.down, first.y1 + 0.5 * more,
                          svg_first + 0.4 * more + 0.6 * svg_font});
  }
  const double run_half = run_name_width(chart, star) / 2;
  room.left = std::max(room.left, run_half);
  room.right = std::max(room.right, run_half);
  if (run_half > 0) {
    room.up = std::max(room.up, svg_font);
    room.down = std::max(room.down, 0.25);
  }
  if (!loops.empty()) {
    const size_t n = loops.size();
    double widest_label = 0;
    for (int i : loops) widest_label = std::max(widest_label, loop_label_width(chart, i));
    room.left = std::max(room.left, loop_x(loop_reach(chart, star), n - 1) + loop_label_gap +
                                        widest_label + label_padding);
    const double first = first_loop_row(star, n, !initials.empty());
    const double last = first + static_cast<double>(n - 1) * loop_label_row;
    room.up = std::max({room.up, loop_y(n - 1), -first + label_room_height / 2 + label_padding});
    room.down = std::max({room.down, loop_y(n - 1), last + label_room_height / 2 + label_padding});
  }
  for (size_t k = 0; k < initials.size(); ++k) {
    const initial_place p = initial_place_of(chart, star, initials[k], k);
    room.left = std::max(room.left, -p.start.x + label_padding);
    room.up = std::max(room.up, -p.start.y + label_padding);
    if (p.characters > 0) {
      room.left = std::max(room.left, -(p.label_centre.x - p.label_width / 2) + label_padding);
      room.up = std::max(room.up, -(p.label_centre.y - label_room_height / 2) + label_padding);
    }
  }
  if (!star.mon_nom().empty()) {
    const znt_box name = star_name_box(star, 0, 0);
    room.up = std::max(room.up, -name.y0 + label_padding);
    room.left = std::max(room.left, -name.x0 + label_padding);
    room.right = std::max(room.right, name.x1 + label_padding);
  }
  return room;
}

void place_attached(const znt_tpen_fichier &chart, const znt_tpen_etat &star,
                    const star_room &room, double x, double y, znt_layout &layout) {
  for (size_t k = 0; k < room.initials.size(); ++k) {
    const initial_place p = initial_place_of(chart, star, room.initials[k], k);
    znt_layout::transition_shape &shape = layout.transitions[room.initials[k]];
    shape.points = {x + p.start.x, y + p.start.y};
    const znt_vertex at =
        p.characters > 0
            ? label_position_centred_on(x + p.label_centre.x, y + p.label_centre.y, p.characters)
            : znt_vertex{x + p.start.x, y + p.start.y - 0.5};
    shape.label_x = at.x;
    shape.label_y = at.y;
  }
  const double reach = loop_reach(chart, star);
  const size_t n = room.loops.size();
  if (n == 0) return;
  const double labels_right = x - loop_x(reach, n - 1) - loop_label_gap;
  const double first = first_loop_row(star, n, !room.initials.empty());
  for (size_t k = 0; k < n; ++k) {
    znt_layout::transition_shape &shape = layout.transitions[room.loops[k]];
    const double turn = x - loop_x(reach, k);
    shape.points = {turn, y - loop_y(k), turn, y + loop_y(k)};
    const double row_centre = y + first + static_cast<double>(k) * loop_label_row;
    const size_t characters =
        label_characters(chart, chart.ma_table_transitions()[room.loops[k]]);
    const znt_vertex at = label_position_centred_on(
        labels_right - loop_label_width(chart, room.loops[k]) / 2, row_centre, characters);
    shape.label_x = at.x;
    shape.label_y = at.y;
  }
}

void add_star(const znt_tpen_fichier &chart, const star_room &room, double x, double y,
              const znt_layout &layout, extent_box &extent) {
  extent.add(x - room.left - frame_margin, y - room.up - frame_margin,
             x + room.right + frame_margin, y + room.down + frame_margin);
  for (int i : room.loops) add_transition(chart, i, layout, extent);
  for (int i : room.initials) add_transition(chart, i, layout, extent);
}

namespace {

// The points, from the star outwards, of a way from a star's centre to
// point p clear of the star's name: none when the straight line is; else
// just outside the name's lower corner on p's side, and its upper corner
// too when p is not clear of the lower one; none when neither helps.
std::vector<znt_vertex> way_beside_name(const znt_tpen_etat &star, const znt_layout::star_place &at,
                                        const znt_vertex &p) {
  const double clearance = 0.05;
  const znt_vertex centre{at.x, at.y};
  const znt_box name = star_name_box(star, at.x, at.y);
  if (star.mon_nom().empty() || !segment_crosses(centre, p, name)) return {};
  const double x = p.x < at.x ? name.x0 - clearance : name.x1 + clearance;
  const znt_vertex low{x, name.y1 + clearance}, high{x, name.y0 - clearance};
  if (std::hypot(low.x - at.x, low.y - at.y) < laid_out_diameter(star) / 2 + clearance) return {};
  if (!segment_crosses(low, p, name)) return {low};
  if (!segment_crosses(high, p, name)) return {low, high};
  return {};
}

}  // namespace

void enter_beside_names(const znt_tpen_fichier &chart, const component &c, znt_layout &layout) {
  const znt_tpen_etat *states = chart.ma_table_etats();
  for (int i : c.transitions) {
    const znt_transition_ends e = transition_ends(chart, chart.ma_table_transitions()[i]);
    if (!e.source || attached_to_star(e)) continue;
    std::vector<double> &points = layout.transitions[i].points;
    const znt_layout::star_place &from = layout.stars[e.source - states];
    // Bends within a name (a route drawn to the edge of a star's room) are
    // dropped first.
    auto within_name = [&](const znt_tpen_etat &star, const znt_layout::star_place &at, size_t k) {
      const znt_box b = star_name_box(star, at.x, at.y);
      return !star.mon_nom().empty() && points[k] > b.x0 && points[k] < b.x1 &&
             points[k + 1] > b.y0 && points[k + 1] < b.y1;
    };
    if (e.target) {
      const znt_layout::star_place &to = layout.stars[e.target - states];
      while (points.size() >= 2 && within_name(*e.target, to, points.size() - 2))
        points.resize(points.size() - 2);
      const znt_vertex last = points.size() >= 2
                                  ? znt_vertex{points[points.size() - 2], points.back()}
                                  : znt_vertex{from.x, from.y};
      const std::vector<znt_vertex> way = way_beside_name(*e.target, to, last);
      for (auto v = way.rbegin(); v != way.rend(); ++v) {
        points.push_back(v->x);
        points.push_back(v->y);
      }
    }
    while (points.size() >= (e.target ? 2u : 4u) && within_name(*e.source, from, 0))
      points.erase(points.begin(), points.begin() + 2);
    znt_vertex first;
    if (points.size() >= 2)
      first = {points[0], points[1]};
    else if (e.target)
      first = {layout.stars[e.target - states].x, layout.stars[e.target - states].y};
    else
      continue;
    const std::vector<znt_vertex> way = way_beside_name(*e.source, from, first);
    std::vector<double> start;
    for (const znt_vertex &v : way) {
      start.push_back(v.x);
      start.push_back(v.y);
    }
    points.insert(points.begin(), start.begin(), start.end());
  }
}

void add_transition(const znt_tpen_fichier &chart, int transition, const znt_layout &layout,
                    extent_box &extent) {
  const znt_layout::transition_shape &shape = layout.transitions[transition];
  for (size_t k = 0; k + 1 < shape.points.size(); k += 2)
    extent.add_around(shape.points[k], shape.points[k + 1], frame_margin);
  // The frames count a label from its position: the condition's width and
  // half a unit down; the view draws it a quarter unit lower.
  const znt_tpen_transition &t = chart.ma_table_transitions()[transition];
  const double width =
      text_width(std::max(label_characters(chart, t), t.ma_receptivite().size()));
  extent.add(shape.label_x - frame_margin, shape.label_y - frame_margin,
             shape.label_x + width + frame_margin, shape.label_y + 0.75 + frame_margin);
  const size_t characters = label_characters(chart, t);
  if (characters > 0) {
    const znt_box room = label_room_at(shape.label_x, shape.label_y, characters);
    extent.add(room.x0 - frame_margin, room.y0 - frame_margin, room.x1 + frame_margin,
               room.y1 + frame_margin);
  }
}

}  // namespace zlayout
