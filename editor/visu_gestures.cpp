// Mouse gestures on the chart view: highlighting under the pointer, and
// inserting, editing, moving and deleting stars and transitions.
#include <algorithm>
#include <cmath>

#include "editor/formspp.h"
#include "editor/visu.h"

void visusynccharts::motion(int x, int y) {
  if (mon_modele() == -1) return;
  vision_.ofl_target(window_);
  xforms_unhighlight();
  // Every hit is recorded, so the last one in this order wins.
  for (int i = 0; i < nbr_transitions(); ++i)
    if (cond_trans_xforms_highlight(i, x, y)) {
      highlight_kind_ = hl_label;
      highlight_index_ = i;
    }
  highlight_star_or_transition(x, y);
}

void visusynccharts::highlight_star_or_transition(int x, int y) {
  for (int i = 0; i < nbr_etats(); ++i)
    if (step_xforms_highlight(i, x, y)) {
      highlight_kind_ = hl_star;
      highlight_index_ = i;
    }
  for (int i = 0; i < nbr_transitions(); ++i)
    if (trans_xforms_highlight(i, x, y)) {
      highlight_kind_ = hl_transition;
      highlight_index_ = i;
    }
}

void visusynccharts::push(int x, int y) {
  if (!correct_initialisation()) return;
  press_x_ = x;
  press_y_ = y;
  gesture_ = mode_ == mode_move;
  switch (mode_) {
    case mode_insert:
      press_kind_ =
          highlight_kind_ == hl_star || highlight_kind_ == hl_transition ? highlight_kind_ : 0;
      press_index_ = highlight_index_;
      break;
    case mode_edit:
      if (highlight_kind_ == hl_star)
        edit_star(highlight_index_);
      else if (highlight_kind_ == hl_transition)
        edit_transition(highlight_index_);
      break;
    case mode_delete:
      if (highlight_kind_ == hl_star)
        sup_etat(highlight_index_);
      else if (highlight_kind_ == hl_transition)
        sup_transition(highlight_index_);
      highlight_kind_ = hl_none;
      xforms_draw();
      break;
    default:
      break;
  }
}

void visusynccharts::drag(int x, int y, int, int) {
  if (mon_modele() == -1) return;
  vision_.ofl_target(window_);
  int half = scale_ / 2;
  switch (mode_) {
    case mode_insert:
      // Items passed over stay red until the next whole redraw.
      highlight_kind_ = hl_none;
      highlight_star_or_transition(x, y);
      break;
    case mode_move:
      if (highlight_kind_ == hl_star && highlight_index_ < nbr_etats()) {
        step_xforms_undraw(highlight_index_);
        step_xforms_move(highlight_index_, x, y);
        step_xforms_draw(highlight_index_, view_highlight_colour);
      } else if (highlight_kind_ == hl_transition && highlight_index_ < nbr_transitions()) {
        trans_xforms_undraw(highlight_index_, mon_modele());
        trans_xforms_move(highlight_index_, x - half, y - half);
        trans_xforms_draw(highlight_index_, mon_modele(), view_highlight_colour);
      } else if (highlight_kind_ == hl_label && highlight_index_ < nbr_transitions()) {
        cond_trans_xforms_undraw(highlight_index_);
        cond_trans_xforms_move(highlight_index_, x - half, y - half);
        cond_trans_xforms_draw(highlight_index_, view_highlight_colour);
      }
      break;
    default:
      break;
  }
}

void visusynccharts::release(int x, int y) {
  gesture_ = false;
  if (mon_modele() == -1) return;
  if (mode_ == mode_move || mode_ == mode_delete) {
    xforms_draw();
    return;
  }
  if (mode_ != mode_insert) return;
  vision_.ofl_target(window_);

  const int p = press_kind_, P = press_index_;
  const int h = highlight_kind_, H = highlight_index_;
  const double s = scale_;
  // The pointer in sheet units, unsnapped.
  auto unit_x = [&](int wx) { return (wx - origin_x()) / s; };
  auto unit_y = [&](int wy) { return (wy - origin_y()) / s; };
  auto valid_star = [&](int i) { return i >= 0 && i < nbr_etats(); };
  if (h == hl_label) return;

  if (p == hl_star && valid_star(P)) {
    const double xP = states_[P].ma_posx(), yP = states_[P].ma_posy();
    if (h == hl_star && H == P) {
      add_fin_transition(
          znt_tpen_transition(P, P, 1, {xP + 1, yP + 1, xP + 1, yP - 1}, xP + 1, yP));
      homogenise_boucles_etat(P);
      xforms_draw();
      press_kind_ = 0;
    } else if (h == hl_star && valid_star(H)) {
      const double xH = states_[H].ma_posx(), yH = states_[H].ma_posy();
      add_fin_transition(
          znt_tpen_transition(P, H, 1, {}, (xP + xH) / 2 + 0.5, (yP + yH) / 2 + 0.5));
      xforms_draw();
      press_kind_ = 0;
    } else if (h == hl_transition) {
      fl_show_Smessage3("TRANSITION to STAR", "FORBIDDEN", "");
      press_kind_ = 0;
    } else if (h == hl_none) {
      if (mon_modele() == 2) {
        const double ux = unit_x(x), uy = unit_y(y);
        add_fin_transition(znt_tpen_transition(P, -1, 0, {ux - 0.5, uy - 0.5}, (ux + xP) / 2 + 0.5,
                                               (uy + yP) / 2 + 0.5));
      }
      xforms_draw();
      press_kind_ = 0;
    }
  } else if (p == hl_transition && P >= 0 && P < nbr_transitions()) {
    if (h == hl_transition && H == P) {
      // Shown again by the next motion, which un-highlights it.
      trans_xforms_undraw(P, mon_modele());
      change_modif_signature();
      transitions_[P].add_point(unit_x(x), unit_y(y));
    } else if (h == hl_star) {
      fl_show_Smessage3("STAR to TRANSITION", "FORBIDDEN", "");
      press_kind_ = 0;
    }
  } else if (p == hl_none) {
    if (h == hl_star && valid_star(H)) {
      const double xH = states_[H].ma_posx(), yH = states_[H].ma_posy();
      const double ux = unit_x(press_x_), uy = unit_y(press_y_);
      add_fin_transition(
          znt_tpen_transition(-1, H, 1, {ux, uy}, (ux + xH) / 2 + 0.5, (uy + yH) / 2 + 0.5));
      xforms_draw();
      press_kind_ = 0;
    } else if (h == hl_transition) {
      press_kind_ = 0;
    } else if (h == hl_none) {
      // Snapped to the nearest whole unit.
      const int half = scale_ / 2;
      const int sx = static_cast<int>(x + half - origin_x()) / scale_;
      const int sy = static_cast<int>(y + half - origin_y()) / scale_;
      String name = (mon_modele() == 3 ? "star" : "state") + std::to_string(star_counter_);
      add_fin_etat(znt_tpen_etat(1, name, sx, sy, znt_run_instance(-1, ""), list_int()));
      ++star_counter_;
      xforms_draw();
    }
  }
}

// The centre snaps to whole units and stays at 0 or more on both axes (the
// sheet scrolls from 0: a star beyond could never be seen or picked again);
// the star's self-loops and its initial transitions follow it, its other
// transitions keep their control points.
void visusynccharts::step_xforms_move(int star, int x, int y) {
  if (star < 0 || star >= nbr_etats()) return;
  znt_tpen_etat &e = states_[star];
  const int half = scale_ / 2;
  const double nx = std::max(0, static_cast<int>(x + half - origin_x()) / scale_);
  const double ny = std::max(0, static_cast<int>(y + half - origin_y()) / scale_);
  const double dx = nx - e.ma_posx(), dy = ny - e.ma_posy();
  e.change_ma_posx(nx);
  e.change_ma_posy(ny);
  if (std::fabs(dx) < 1e-7 && std::fabs(dy) < 1e-7) return;
  change_modif_signature();
  const int n = nbr_transitions();
  for (int t : e.mes_transitions_post())
    if (t >= 0 && t < n && transitions_[t].mon_ident_etat_aval() == star)
      transitions_[t].translation_points(dx, dy);
  for (int t : e.mes_transitions_pre())
    if (t >= 0 && t < n && transitions_[t].mon_ident_etat_amont() == -1)
      transitions_[t].translation_points(dx, dy);
}

// Called with the pointer shifted by half a unit up and left: the nearest
// control point (the earliest on a tie) goes to the pointer itself.
void visusynccharts::trans_xforms_move(int transition, int x, int y) {
  if (transition < 0 || transition >= nbr_transitions()) return;
  change_modif_signature();
  const int half = scale_ / 2;
  const double s = scale_;
  const double tx = (x + half - origin_x()) / s;
  const double ty = (y + half - origin_y()) / s;
  znt_tpen_transition &t = transitions_[transition];
  const std::vector<double> &p = t.liste_positions();
  int nearest = -1;
  double best = 0;
  for (size_t i = 0; i + 1 < p.size(); i += 2) {
    double d = std::hypot(p[i] - tx, p[i + 1] - ty);
    if (nearest < 0 || d < best) {
      nearest = static_cast<int>(i / 2);
      best = d;
    }
  }
  if (nearest >= 0) t.modif_coords_point(nearest, tx, ty);
}

// Called with the pointer shifted by half a unit up and left, which becomes
// the label's top-left corner.
void visusynccharts::cond_trans_xforms_move(int transition, int x, int y) {
  if (transition < 0 || transition >= nbr_transitions()) return;
  change_modif_signature();
  const double s = scale_;
  transitions_[transition].modif_coords_condition((x - origin_x()) / s, (y - origin_y()) / s);
}
