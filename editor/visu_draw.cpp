// Drawing of the chart view: whole redraw, stars, actions, transitions with
// their kind markers, condition labels, control points, component frames,
// highlighting, and the hit test on segments.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/visu.h"
#include "export/export_text.h"

namespace {

const int black = 56;
const int white = 255;
const int green = 63;
const int yellow = 95;
const int align_centre = 0;
const int align_left = 4;
const int times_face = 8;

// Truncation toward zero; far-off or invalid coordinates are pinned well
// outside any window instead of overflowing.
int trunc_px(double v) {
  const double limit = 1e8;
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::max(-limit, std::min(limit, v)));
}

// A point of a transition in scaled sheet coordinates (units times scale).
struct point {
  double x;
  double y;
};

// The point at distance r from the centre c on the way to n.
point toward(point c, point n, double r) {
  frontieres_corrections(n.x, n.y, r, c.x, c.y);
  return c;
}

// What a transition is drawn from and to, with invalid idents taken as none.
struct transition_ends {
  const znt_tpen_etat *source = nullptr;
  const znt_tpen_etat *target = nullptr;
};

transition_ends ends_of(const znt_tpen_fichier &doc, const znt_tpen_transition &t) {
  transition_ends e;
  int src = t.mon_ident_etat_amont(), dst = t.mon_ident_etat_aval();
  if (src >= 0 && src < doc.nbr_etats()) e.source = &doc.ma_table_etats()[src];
  if (dst >= 0 && dst < doc.nbr_etats()) e.target = &doc.ma_table_etats()[dst];
  return e;
}

point centre(const znt_tpen_etat &e, double s) { return {e.ma_posx() * s, e.ma_posy() * s}; }

// The polyline of a transition, as both drawing and hit test walk it: the
// start point, then every remaining control point, then the target centre.
// Cutting the ends at the circles is left to the caller. Answers false when
// there is nothing to draw (no source, no target, no control point).
bool polyline(const znt_tpen_transition &t, const transition_ends &e, double s,
              std::vector<point> &pts) {
  const std::vector<double> &p = t.liste_positions();
  size_t n = p.size() / 2;
  size_t first = 0;
  pts.clear();
  if (e.source) {
    pts.push_back(centre(*e.source, s));
  } else if (n > 0) {
    pts.push_back({p[0] * s, p[1] * s});
    first = 1;
  } else if (e.target) {
    pts.push_back(centre(*e.target, s));
  } else {
    return false;
  }
  for (size_t i = first; i < n; ++i) pts.push_back({p[2 * i] * s, p[2 * i + 1] * s});
  if (e.target) pts.push_back(centre(*e.target, s));
  return true;
}

// ---------------------------------------------------------------------------
// Culling for the whole redraw: conservative pixel boxes of everything a star
// or a transition can draw, computed from positions and text lengths only,
// so that items beyond the sheet cost a few comparisons and build no text.

// The sheet in window pixels; an empty sheet culls nothing (the primitives
// themselves draw everything then).
struct sheet_box {
  double left, top, right, bottom;
  bool active;
};

// A box that misses the sheet. NaN coordinates never miss: the primitives
// pin them to pixel 0, which may lie on the sheet.
bool misses(const sheet_box &sheet, double x0, double y0, double x1, double y1) {
  if (!sheet.active) return false;
  return x1 < sheet.left || x0 > sheet.right || y1 < sheet.top || y0 > sheet.bottom;
}

// The widest a text of so many bytes can be drawn at this font size: far
// above any glyph's width, so that a text reaching the sheet is never culled.
double text_width_bound(size_t bytes, int size) { return static_cast<double>(bytes) * 2 * size + 2; }

struct reach_box {
  double x0, y0, x1, y1;
};

// A star's disc, name above it, run name and action column at origin 0, in
// pixels, texts counted with no width.
reach_box star_body_box(const znt_tpen_etat &e, double s, int size) {
  const double cx = e.ma_posx() * s, cy = e.ma_posy() * s;
  const double D = e.mon_diametre() * s;
  const size_t actions = e.mes_actions().size();
  const double actions_bottom =
      actions ? (e.ma_posy() + 0.5 * static_cast<double>(actions - 1)) * s + s / 2 : cy;
  const double actions_left = (e.ma_posx() + 0.75 * e.mon_diametre()) * s;
  reach_box b;
  b.y0 = cy - 1.25 * D - size - 2;
  b.y1 = std::max(cy + D / 2, actions_bottom) + size + 2;
  b.x0 = std::min(cx - D / 2, actions_left) - 2;
  b.x1 = std::max(cx + D / 2, actions_left + 2.5 * s) + 2;
  return b;
}

// How far a star's longest text (name, run name, action) may reach sideways.
double star_text_width(const znt_tpen_fichier &doc, const znt_tpen_etat &e, int size) {
  size_t widest = e.mon_nom().size();
  const int run = e.mon_ident_run();
  if (run >= 0 && run < doc.nbr_progs_externes())
    widest = std::max(widest, doc.ma_table_progs_externes()[run].nom_module().size());
  for (int a : e.mes_actions())
    if (a >= 0 && a < doc.nbr_actions()) widest = std::max(widest, doc.ma_table_actions()[a].size());
  return text_width_bound(widest, size);
}

// Whether any part of a star (disc, name above it, run name, actions to its
// right) can reach the sheet. s is the scale, (ox, oy) the origin.
bool star_may_show(const znt_tpen_fichier &doc, const znt_tpen_etat &e, const sheet_box &sheet,
                   double s, double ox, double oy, int size) {
  if (e.mon_diametre() < 0 || s < 0) return true;  // boxes turned inside out: no culling
  const reach_box b = star_body_box(e, s, size);
  const double top = oy + b.y0, bottom = oy + b.y1, left = ox + b.x0, right = ox + b.x1;
  if (!misses(sheet, left, top, right, bottom)) return true;
  // Texts reach sideways beyond their boxes, never above or below them.
  if (size == 0 || misses(sheet, -HUGE_VAL, top, HUGE_VAL, bottom)) return false;
  const double W = star_text_width(doc, e, size);
  return !misses(sheet, left - W, top, right + W, bottom);
}

// The label's byte count: priority prefix, condition, actions with their
// separators (a bound: invalid action indexes count nothing but a comma).
size_t label_bytes(const znt_tpen_fichier &doc, const znt_tpen_transition &t) {
  size_t bytes = 14 + t.ma_receptivite().size();
  for (int a : t.mes_actions()) {
    ++bytes;
    if (a >= 0 && a < doc.nbr_actions()) bytes += doc.ma_table_actions()[a].size();
  }
  return bytes;
}

// The box, in sheet units, of a transition's centres and control points,
// and the larger diameter of its stars. Empty (x0 > x1) when it has neither.
struct transition_extent {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  double diameter = 0;
  // False when a coordinate is not a number.
  bool measure(const znt_tpen_transition &t, const transition_ends &e) {
    double check = 0;
    auto add = [&](double x, double y) {
      check += x + y;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    };
    if (e.source) {
      add(e.source->ma_posx(), e.source->ma_posy());
      diameter = std::fabs(e.source->mon_diametre());
    }
    if (e.target) {
      add(e.target->ma_posx(), e.target->ma_posy());
      diameter = std::max(diameter, std::fabs(e.target->mon_diametre()));
    }
    const std::vector<double> &p = t.liste_positions();
    for (size_t i = 0; i + 1 < p.size(); i += 2) add(p[i], p[i + 1]);
    return !std::isnan(check);
  }
};

// How far the lines and kind markers of a transition reach beyond the box of
// its centres and control points: the largest cut at a circle and the
// markers' size.
double transition_margin(const transition_extent &x, double s) {
  return 1.05 * ((x.diameter + 0.8) * std::fabs(s) / 2 + 0.8) + std::fabs(s) + 4;
}

// The box of a condition label drawn at (x, y), widened by w on both sides.
reach_box label_box(double x, double y, double s, int size, double w) {
  return {x - w, y - size - 2, x + 10 * s + w, y + s + size + 2};
}

// Whether the lines and kind markers of a transition can reach the sheet:
// every one of them lies within the box of its centres and control points,
// widened by the largest cut at a circle and the markers' size.
bool transition_shape_may_show(const znt_tpen_transition &t, const transition_ends &e,
                               const sheet_box &sheet, double s, double ox, double oy) {
  if (!sheet.active) return true;
  transition_extent x;
  if (!x.measure(t, e)) return true;  // NaN anywhere: no culling
  if (x.x0 > x.x1) return false;      // nothing to draw
  const double margin = transition_margin(x, s);
  return !misses(sheet, ox + x.x0 * s - margin, oy + x.y0 * s - margin, ox + x.x1 * s + margin,
                 oy + x.y1 * s + margin);
}

// Whether the condition label can reach the sheet (drawn at size != 0 only).
bool label_may_show(const znt_tpen_fichier &doc, const znt_tpen_transition &t,
                    const sheet_box &sheet, double s, double ox, double oy, int size) {
  const double x = ox + t.posx_receptivite() * s, y = oy + t.posy_receptivite() * s;
  const reach_box near = label_box(x, y, s, size, 2);
  if (!misses(sheet, near.x0, near.y0, near.x1, near.y1)) return true;
  if (misses(sheet, -HUGE_VAL, near.y0, HUGE_VAL, near.y1)) return false;
  const reach_box wide = label_box(x, y, s, size, text_width_bound(label_bytes(doc, t), size));
  return !misses(sheet, wide.x0, wide.y0, wide.x1, wide.y1);
}

// ---------------------------------------------------------------------------
// The redraw's index: boxes relative to the sheet origin that hold all an
// item may draw (the widest boxes the tests above can accept), so that the
// items of the cells the sheet shows include every item the tests accept.

bool finite_box(const reach_box &b) {
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// The widest box star_may_show accepts at origin 0 (scale above 0 and a
// diameter of 0 or more; otherwise that test accepts everything).
reach_box star_reach(const znt_tpen_fichier &doc, const znt_tpen_etat &e, double s, int size) {
  reach_box b = star_body_box(e, s, size);
  if (size == 0) return b;
  const double W = star_text_width(doc, e, size);
  b.x0 -= W;
  b.x1 += W;
  return b;
}

// The boxes of a transition at origin 0: its lines and markers, then its
// label; whichever can never be drawn is left out. False when a box cannot
// be bounded (NaN coordinates).
bool transition_reach(const znt_tpen_fichier &doc, const znt_tpen_transition &t,
                      const transition_ends &e, double s, int size, std::vector<reach_box> &out) {
  out.clear();
  transition_extent x;
  if (!x.measure(t, e)) return false;
  if (x.x0 <= x.x1) {
    const double margin = transition_margin(x, s);
    out.push_back({x.x0 * s - margin, x.y0 * s - margin, x.x1 * s + margin, x.y1 * s + margin});
  }
  if (size != 0 && (e.source || e.target)) {
    out.push_back(label_box(t.posx_receptivite() * s, t.posy_receptivite() * s, s, size,
                            text_width_bound(label_bytes(doc, t), size)));
  }
  return true;
}

// The cells a box covers, clamped to the grid.
struct cell_range {
  int c0, r0, c1, r1;
};

cell_range cells_of(const view_draw_index &index, const reach_box &b) {
  auto column = [&](double v) {
    const double c = std::floor((v - index.left) / index.cell);
    return static_cast<int>(std::max(0.0, std::min(c, static_cast<double>(index.columns - 1))));
  };
  auto row = [&](double v) {
    const double r = std::floor((v - index.top) / index.cell);
    return static_cast<int>(std::max(0.0, std::min(r, static_cast<double>(index.rows - 1))));
  };
  return {column(b.x0), row(b.y0), column(b.x1), row(b.y1)};
}

// A box covering more cells than this is looked at on every redraw instead:
// the index stays within a fixed multiple of the chart's size.
const long max_cells_per_box = 256;

}  // namespace

bool visusynccharts::renew_draw_index() {
  view_draw_index &index = draw_index_;
  const double s = scale_;
  const int size = scale2font_size(scale_);
  view_draw_key key;
  key.signature = modif_signature();
  key.stars = nbr_etats();
  key.transitions = nbr_transitions();
  key.actions = nbr_actions();
  key.runs = nbr_progs_externes();
  key.kind = mon_modele();
  key.scale = scale_;
  key.components = mes_composantes().size();
  key.star_table = ma_table_etats();
  key.transition_table = ma_table_transitions();
  if (index.valid && index.built == key) return true;
  const bool steady = key == index.seen;
  index.seen = key;
  if (!steady) return false;
  index.valid = true;
  index.built = key;
  index.everywhere.clear();
  index.entries.clear();
  index.starts.clear();
  index.columns = index.rows = 0;

  // Every item's boxes; those that cannot be bounded go everywhere.
  std::vector<reach_box> boxes;
  std::vector<int> owners;
  std::vector<reach_box> parts;
  for (int i = 0; i < nbr_etats(); ++i) {
    const znt_tpen_etat &e = states_[i];
    const reach_box b = e.mon_diametre() < 0 ? reach_box{NAN, NAN, NAN, NAN}
                                             : star_reach(*this, e, s, size);
    if (finite_box(b)) {
      boxes.push_back(b);
      owners.push_back(i);
    } else {
      index.everywhere.push_back(i);
    }
  }
  for (int i = 0; i < nbr_transitions(); ++i) {
    const znt_tpen_transition &t = transitions_[i];
    const int item = nbr_etats() + i;
    bool bounded = transition_reach(*this, t, ends_of(*this, t), s, size, parts);
    for (const reach_box &b : parts) bounded = bounded && finite_box(b);
    if (!bounded) {
      index.everywhere.push_back(item);
      continue;
    }
    for (const reach_box &b : parts) {
      boxes.push_back(b);
      owners.push_back(item);
    }
  }

  if (!boxes.empty()) {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const reach_box &b : boxes) {
      x0 = std::min(x0, b.x0);
      y0 = std::min(y0, b.y0);
      x1 = std::max(x1, b.x1);
      y1 = std::max(y1, b.y1);
    }
    // Cells about as wide as the median box (a box then covers a few cells),
    // at least 32 pixels wide, of about two boxes each at the least, and no
    // more cells than a few per box.
    const double n = static_cast<double>(boxes.size());
    const double width = x1 - x0 + 1, height = y1 - y0 + 1;
    std::vector<double> extents(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k)
      extents[k] = std::max(boxes[k].x1 - boxes[k].x0, boxes[k].y1 - boxes[k].y0);
    std::nth_element(extents.begin(), extents.begin() + extents.size() / 2, extents.end());
    index.cell = std::max({32.0, extents[extents.size() / 2], std::sqrt(width * height * 2 / n)});
    const double max_cells = 4 * n + 1024;
    auto span = [&](double extent) { return std::floor(extent / index.cell) + 1; };
    while (span(width) * span(height) > max_cells) index.cell *= 2;
    index.left = x0;
    index.top = y0;
    index.columns = static_cast<int>(span(width));
    index.rows = static_cast<int>(span(height));

    // Two passes: count the boxes of each cell, then place them.
    std::vector<cell_range> ranges(boxes.size());
    std::vector<bool> wide(boxes.size(), false);
    index.starts.assign(static_cast<size_t>(index.columns) * index.rows + 1, 0);
    for (size_t k = 0; k < boxes.size(); ++k) {
      const cell_range r = cells_of(index, boxes[k]);
      ranges[k] = r;
      if (static_cast<long>(r.c1 - r.c0 + 1) * (r.r1 - r.r0 + 1) > max_cells_per_box) {
        wide[k] = true;
        index.everywhere.push_back(owners[k]);
        continue;
      }
      for (int row = r.r0; row <= r.r1; ++row)
        for (int col = r.c0; col <= r.c1; ++col)
          ++index.starts[static_cast<size_t>(row) * index.columns + col + 1];
    }
    for (size_t c = 1; c < index.starts.size(); ++c) index.starts[c] += index.starts[c - 1];
    index.entries.resize(static_cast<size_t>(index.starts.back()));
    std::vector<int> next(index.starts.begin(), index.starts.end() - 1);
    for (size_t k = 0; k < boxes.size(); ++k) {
      if (wide[k]) continue;
      const cell_range &r = ranges[k];
      for (int row = r.r0; row <= r.r1; ++row)
        for (int col = r.c0; col <= r.c1; ++col)
          index.entries[static_cast<size_t>(next[static_cast<size_t>(row) * index.columns + col]++)] =
              owners[k];
    }
  }
  std::sort(index.everywhere.begin(), index.everywhere.end());
  index.everywhere.erase(std::unique(index.everywhere.begin(), index.everywhere.end()),
                         index.everywhere.end());

  index.xmin.clear();
  index.ymin.clear();
  index.xmax.clear();
  index.ymax.clear();
  if (key.kind >= 1 && key.kind <= 3) SC_frames(index.xmin, index.ymin, index.xmax, index.ymax);
  return true;
}

int scale2font_size(int scale) {
  if (scale > 40) return 18;
  if (scale > 30) return 14;
  if (scale > 20) return 12;
  if (scale > 15) return 9;
  if (scale > 10) return 7;
  return 0;
}

// The general case tests the segment's bounding box, not widened by the
// tolerance, and the distance to the line.
int point_dans_segment(double px, double py, double x1, double y1, double x2, double y2,
                       double tol) {
  double dx = x1 - x2, dy = y1 - y2;
  auto between = [](double v, double a, double b) {
    return (a <= v && v <= b) || (b <= v && v <= a);
  };
  if (std::fabs(dx) <= 1e-10) return between(py, y1, y2) && std::fabs(px - x1) < tol;
  if (std::fabs(dy) <= 1e-10) return between(px, x1, x2) && std::fabs(py - y1) < tol;
  if (!between(px, x1, x2) || !between(py, y1, y2)) return 0;
  double length = std::sqrt(dx * dx + dy * dy);
  if (length <= 1e-10) return 0;
  return std::fabs((px - x1) * dy - (py - y1) * dx) / length < tol;
}

double visusynccharts::origin_x() const { return (sheet_ ? sheet_->x() : 0) - hscroll_; }

double visusynccharts::origin_y() const { return (sheet_ ? sheet_->y() : 0) - vscroll_; }

void visusynccharts::xforms_draw() {
  if (!sheet_) return;
  if (!vision_.ofl_target(window_)) return;
  int x = sheet_->x(), y = sheet_->y(), w = sheet_->w(), h = sheet_->h();
  vision_.ofl_fill(x, y, w, h, static_cast<int>(background_));
  vision_.resize(x, y, w, h);
  // Items wholly beyond the sheet are skipped before any of their text is
  // built: the cost of a redraw follows what is visible.
  const sheet_box sheet{double(x), double(y), double(x + w), double(y + h), w > 0 && h > 0};
  double s = scale_, ox = origin_x(), oy = origin_y();
  const int size = scale2font_size(scale_);
  int kind = mon_modele();
  auto draw_star = [&](int i) {
    if (!star_may_show(*this, states_[i], sheet, s, ox, oy, size)) return;
    step_xforms_draw(i, star_selected(i) ? view_selected_star_colour : white);
    actions_xforms_draw(i, white);
  };
  auto draw_transition = [&](int i) {
    const znt_tpen_transition &t = transitions_[i];
    const transition_ends e = ends_of(*this, t);
    if (transition_shape_may_show(t, e, sheet, s, ox, oy)) {
      trans_xforms_draw(i, kind, transition_selected(i) ? view_selected_colour : black);
    } else if (size != 0 && (e.source || e.target) &&
               label_may_show(*this, t, sheet, s, ox, oy, size)) {
      cond_trans_xforms_draw(i, transition_selected(i) ? view_selected_colour : black);
    }
  };
  std::vector<double> frame_xmin, frame_ymin, frame_xmax, frame_ymax;
  const std::vector<double> *xmin = &frame_xmin, *ymin = &frame_ymin, *xmax = &frame_xmax,
                            *ymax = &frame_ymax;
  if (sheet.active && s > 0 && renew_draw_index()) {
    // Only the items of the cells the sheet shows (with a pixel to spare
    // against rounding), in table order: stars, then transitions.
    view_draw_index &index = draw_index_;
    std::vector<int> &hits = index.hits;
    hits.assign(index.everywhere.begin(), index.everywhere.end());
    if (index.columns > 0) {
      const cell_range r =
          cells_of(index, {sheet.left - ox - 2, sheet.top - oy - 2, sheet.right - ox + 2,
                           sheet.bottom - oy + 2});
      const bool beyond = sheet.right - ox + 2 < index.left || sheet.bottom - oy + 2 < index.top ||
                          sheet.left - ox - 2 > index.left + index.columns * index.cell ||
                          sheet.top - oy - 2 > index.top + index.rows * index.cell;
      for (int row = r.r0; !beyond && row <= r.r1; ++row) {
        const size_t c = static_cast<size_t>(row) * index.columns;
        hits.insert(hits.end(), index.entries.begin() + index.starts[c + r.c0],
                    index.entries.begin() + index.starts[c + r.c1 + 1]);
      }
    }
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    const int stars = nbr_etats(), items = stars + nbr_transitions();
    for (int item : hits) {
      if (item < stars)
        draw_star(item);
      else if (item < items)
        draw_transition(item - stars);
    }
    xmin = &index.xmin;
    ymin = &index.ymin;
    xmax = &index.xmax;
    ymax = &index.ymax;
  } else {
    // No sheet to cull against, a scale that turns boxes inside out, or a
    // chart that changed since the previous redraw: every item is tested.
    for (int i = 0; i < nbr_etats(); ++i) draw_star(i);
    for (int i = 0; i < nbr_transitions(); ++i) draw_transition(i);
    if (kind >= 1 && kind <= 3) SC_frames(frame_xmin, frame_ymin, frame_xmax, frame_ymax);
  }
  if (band_active())  // the rubber band, from the press to the pointer
    vision_.ofl_rect(std::min(press_x_, band_x_), std::min(press_y_, band_y_),
                     std::abs(band_x_ - press_x_), std::abs(band_y_ - press_y_),
                     view_selected_colour);
  if (kind < 1 || kind > 3) return;
  auto px = [&](double v) { return trunc_px(ox + v * s); };
  auto py = [&](double v) { return trunc_px(oy + v * s); };
  size_t n = std::min(std::min(xmin->size(), ymin->size()), std::min(xmax->size(), ymax->size()));
  for (size_t c = 0; c < n; ++c) {
    const double x0 = (*xmin)[c], y0 = (*ymin)[c], x1 = (*xmax)[c], y1 = (*ymax)[c];
    vision_.ofl_dash_line(px(x0), py(y0), px(x1), py(y0), black);
    vision_.ofl_dash_line(px(x1), py(y0), px(x1), py(y1), black);
    vision_.ofl_dash_line(px(x1), py(y1), px(x0), py(y1), black);
    vision_.ofl_dash_line(px(x0), py(y1), px(x0), py(y0), black);
  }
}

// A disc with a black outline; a final star gets a concentric inner circle of
// three quarters the diameter; the name sits just above, the run's module
// name inside.
void visusynccharts::step_xforms_draw(int star, int colour) {
  if (star < 0 || star >= nbr_etats()) return;
  const znt_tpen_etat &e = states_[star];
  double s = scale_, ox = origin_x(), oy = origin_y();
  double D = e.mon_diametre() * s;
  int d = trunc_px(D);
  int left = trunc_px(ox + e.ma_posx() * s - D / 2);
  int top = trunc_px(oy + e.ma_posy() * s - D / 2);
  vision_.ofl_circbound(left, top, d, colour);
  if (e.mon_type() == 2)
    vision_.ofl_circ(trunc_px(ox + e.ma_posx() * s - D / 2 + D / 8),
                     trunc_px(oy + e.ma_posy() * s - D / 2 + D / 8), trunc_px(D - D / 4), black);
  int size = scale2font_size(scale_);
  if (size == 0) return;
  vision_.ofl_drw_String(align_centre, left, trunc_px(oy + e.ma_posy() * s - 5 * D / 4), d, d,
                         black, times_face, size, e.mon_nom());
  int run = e.mon_ident_run();
  if (run >= 0 && run < nbr_progs_externes())
    vision_.ofl_drw_String(align_centre, left, top, d, d, black, times_face, size,
                           runs_[run].nom_module());
}

// A disc a sixteenth larger than the star, and the name, in the background.
void visusynccharts::step_xforms_undraw(int star) {
  if (star < 0 || star >= nbr_etats()) return;
  const znt_tpen_etat &e = states_[star];
  double s = scale_, ox = origin_x(), oy = origin_y();
  double D = e.mon_diametre() * s;
  int left = trunc_px(ox + e.ma_posx() * s - D / 2);
  int top = trunc_px(oy + e.ma_posy() * s - D / 2);
  int back = static_cast<int>(background_);
  vision_.ofl_circf(left, top, trunc_px(D + D / 16), back);
  int size = scale2font_size(scale_);
  if (size == 0) return;
  vision_.ofl_drw_String(align_centre, left, trunc_px(oy + e.ma_posy() * s - 5 * D / 4),
                         trunc_px(D), trunc_px(D), back, times_face, size, e.mon_nom());
}

// One action per half unit downwards, starting right of the star at the
// height of its centre; an invalid index keeps its place but shows nothing.
void visusynccharts::actions_xforms_draw(int star, int) {
  if (star < 0 || star >= nbr_etats()) return;
  int size = scale2font_size(scale_);
  if (size == 0) return;
  const znt_tpen_etat &e = states_[star];
  double s = scale_, ox = origin_x(), oy = origin_y();
  int half = scale_ / 2;
  double k = 0;
  for (int a : e.mes_actions()) {
    if (a >= 0 && a < nbr_actions())
      vision_.ofl_drw_String(align_left, trunc_px((e.ma_posx() + 0.75 * e.mon_diametre()) * s + ox),
                             trunc_px((e.ma_posy() + k) * s + oy - half), 2 * scale_ + half, scale_,
                             black, times_face, size, actions_[a]);
    k += 0.5;
  }
}

void visusynccharts::trans_xforms_draw(int transition, int kind, int colour) {
  if (transition < 0 || transition >= nbr_transitions()) return;
  const znt_tpen_transition &t = transitions_[transition];
  transition_ends e = ends_of(*this, t);
  std::vector<point> pts;
  double s = scale_;
  if (!polyline(t, e, s, pts)) return;
  double ox = origin_x(), oy = origin_y();
  auto X = [&](double v) { return trunc_px(ox + v); };
  auto Y = [&](double v) { return trunc_px(oy + v); };
  int trans_kind = t.mon_type_trans();

  // Start rule: where the first segment leaves the source circle, and the
  // marker of the kind there.
  if (e.source && pts.size() > 1) {
    point c = pts[0], n = pts[1];
    double d = e.source->mon_diametre();
    double r0 = d * s / 2, r1 = (d + 0.8) * s / 2, r2 = (d + 0.4) * s / 2;
    double r = r0;
    if (trans_kind == 1 && kind == 3) {
      r = r1;
      point m = toward(c, n, r2);
      vision_.ofl_circbound(trunc_px(ox + m.x - 0.2 * s), trunc_px(oy + m.y - 0.2 * s),
                            trunc_px(0.4 * s), view_highlight_colour);
    } else if (trans_kind == 3) {
      r = r1;
      point b = toward(c, n, r0), f = toward(c, n, r1);
      vision_.ofl_arrowbound(trunc_px(ox + b.x - 0.4 * s), trunc_px(oy + b.y - 0.4 * s),
                             trunc_px(ox + f.x - 0.4 * s), trunc_px(oy + f.y - 0.4 * s), green);
    } else if (trans_kind == 0 && kind == 2) {
      r = r1;
      point b = toward(c, n, r0), f = toward(c, n, r1);
      vision_.ofl_break_line(X(b.x), Y(b.y), X(f.x), Y(f.y), black);
    }
    pts[0] = toward(c, n, r);
  }

  size_t last = pts.size() - 1;
  size_t plain_end = e.target ? last - 1 : last;  // segments drawn as plain lines
  for (size_t i = 0; i < plain_end; ++i)
    vision_.ofl_line(X(pts[i].x), Y(pts[i].y), X(pts[i + 1].x), Y(pts[i + 1].y), colour);

  // End rule: the last segment stops at the target circle.
  if (e.target && last > 0) {
    point p = pts[last - 1], c = pts[last];
    double r = e.target->mon_diametre() * s / 2;
    if (trans_kind == 2) {
      point end = toward(c, p, r + 0.8);
      vision_.ofl_line(X(p.x), Y(p.y), X(end.x), Y(end.y), colour);
      point m = toward(c, p, r + 0.4);
      vision_.ofl_circbound(trunc_px(ox + m.x - 0.2 * s), trunc_px(oy + m.y - 0.2 * s),
                            trunc_px(0.4 * s), yellow);
    } else {
      point end = toward(c, p, r);
      vision_.ofl_drw_arrow_line(X(p.x), Y(p.y), X(end.x), Y(end.y), scale_ / 3, 0.3, colour);
    }
  }
  cond_trans_xforms_draw(transition, colour);
}

void visusynccharts::cond_trans_xforms_draw(int transition, int colour) {
  if (transition < 0 || transition >= nbr_transitions()) return;
  const znt_tpen_transition &t = transitions_[transition];
  transition_ends e = ends_of(*this, t);
  int size = scale2font_size(scale_);
  if ((!e.source && !e.target) || size == 0) return;
  double s = scale_;
  vision_.ofl_drw_String(align_left, trunc_px(origin_x() + t.posx_receptivite() * s),
                         trunc_px(origin_y() + t.posy_receptivite() * s), 10 * scale_, scale_,
                         colour, times_face, size, transition_label(t, ma_table_actions(), nbr_actions()));
}

void visusynccharts::transp_xforms_draw(int transition, int colour) {
  if (transition < 0 || transition >= nbr_transitions()) return;
  const znt_tpen_transition &t = transitions_[transition];
  transition_ends e = ends_of(*this, t);
  const std::vector<double> &p = t.liste_positions();
  if (!e.source && !e.target && p.size() < 2) return;
  double s = scale_, ox = origin_x(), oy = origin_y();
  for (size_t i = 0; i + 1 < p.size(); i += 2)
    vision_.ofl_rect(trunc_px(ox + p[i] * s - 2), trunc_px(oy + p[i + 1] * s - 2), 5, 5, colour);
}

void visusynccharts::trans_xforms_undraw(int transition, int kind) {
  int back = static_cast<int>(background_);
  transp_xforms_draw(transition, back);
  trans_xforms_draw(transition, kind, back);
}

void visusynccharts::cond_trans_xforms_undraw(int transition) {
  cond_trans_xforms_draw(transition, static_cast<int>(background_));
}

// The square around the circle.
int visusynccharts::step_xforms_highlight(int star, int x, int y) {
  if (star < 0 || star >= nbr_etats()) return 0;
  const znt_tpen_etat &e = states_[star];
  double s = scale_;
  double R = e.mon_diametre() * s / 2;
  double cx = origin_x() + e.ma_posx() * s, cy = origin_y() + e.ma_posy() * s;
  if (!(cx - R <= x && x < cx + R && cy - R <= y && y < cy + R)) return 0;
  step_xforms_draw(star, view_highlight_colour);
  return 1;
}

// The segments as drawn, cut at both circles by their plain radius, each
// tested with a 5-pixel tolerance.
int visusynccharts::trans_xforms_highlight(int transition, int x, int y) {
  if (transition < 0 || transition >= nbr_transitions()) return 0;
  const znt_tpen_transition &t = transitions_[transition];
  transition_ends e = ends_of(*this, t);
  std::vector<point> pts;
  double s = scale_;
  if (!polyline(t, e, s, pts)) return 0;
  size_t last = pts.size() - 1;
  if (e.source && last > 0) pts[0] = toward(pts[0], pts[1], e.source->mon_diametre() * s / 2);
  if (e.target && last > 0)
    pts[last] = toward(pts[last], pts[last - 1], e.target->mon_diametre() * s / 2);
  double ox = origin_x(), oy = origin_y();
  bool hit = false;
  for (size_t i = 0; i < last && !hit; ++i)
    hit = point_dans_segment(x, y, ox + pts[i].x, oy + pts[i].y, ox + pts[i + 1].x,
                             oy + pts[i + 1].y, 5);
  if (!hit) return 0;
  trans_xforms_draw(transition, mon_modele(), view_highlight_colour);
  transp_xforms_draw(transition, view_highlight_colour);
  return 1;
}

// A fixed 40 x 20 pixel box at the anchor, whatever the label's length.
int visusynccharts::cond_trans_xforms_highlight(int transition, int x, int y) {
  if (transition < 0 || transition >= nbr_transitions()) return 0;
  const znt_tpen_transition &t = transitions_[transition];
  double s = scale_;
  int f = (sheet_ ? sheet_->x() : 0) + trunc_px(t.posx_receptivite() * s) - hscroll_;
  int g = (sheet_ ? sheet_->y() : 0) + trunc_px(t.posy_receptivite() * s) - vscroll_;
  if (!(f <= x && x <= f + 40 && g <= y && y <= g + 20)) return 0;
  cond_trans_xforms_draw(transition, view_highlight_colour);
  return 1;
}

void visusynccharts::xforms_unhighlight() {
  switch (highlight_kind_) {
    case hl_star:
      step_xforms_draw(highlight_index_,
                       star_selected(highlight_index_) ? view_selected_star_colour : white);
      break;
    case hl_transition:
      transp_xforms_draw(highlight_index_, static_cast<int>(background_));
      trans_xforms_draw(highlight_index_, mon_modele(),
                        transition_selected(highlight_index_) ? view_selected_colour : black);
      break;
    case hl_label:
      cond_trans_xforms_draw(highlight_index_,
                             transition_selected(highlight_index_) ? view_selected_colour : black);
      break;
    default:
      break;
  }
  highlight_kind_ = hl_none;
}
