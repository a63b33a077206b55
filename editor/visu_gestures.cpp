// Mouse gestures on the chart view: highlighting under the pointer, and
// inserting, editing, selecting, moving and deleting stars and transitions.
// Every change goes through the edit operations: one undo step each.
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

int visusynccharts::snapped_x(int x) const {
  return static_cast<int>(x + scale_ / 2 - origin_x()) / scale_;
}

int visusynccharts::snapped_y(int y) const {
  return static_cast<int>(y + scale_ / 2 - origin_y()) / scale_;
}

void visusynccharts::push(int x, int y, bool shift, bool double_click) {
  if (!correct_initialisation()) return;
  motion(x, y);  // the item under the pointer, even without a motion before
  press_x_ = x;
  press_y_ = y;
  press_used_ = false;
  pressed_ = true;
  gesture_ = gesture_none;
  const bool on_item = highlight_kind_ == hl_star || highlight_kind_ == hl_transition;
  if (connect_from_ >= 0) {
    // "Add transition from here": this press ends it.
    const int from = connect_from_;
    connect_from_ = -1;
    press_used_ = true;
    if (highlight_kind_ == hl_star && valid_star_ident(from)) {
      const znt_tpen_etat &a = states_[from], &b = states_[highlight_index_];
      if (from == highlight_index_)
        insert_transition(*this, history_,
                          znt_tpen_transition(from, from, 1,
                                              {a.ma_posx() + 1, a.ma_posy() + 1, a.ma_posx() + 1,
                                               a.ma_posy() - 1},
                                              a.ma_posx() + 1, a.ma_posy()));
      else
        insert_transition(*this, history_,
                          znt_tpen_transition(from, highlight_index_, 1, {},
                                              (a.ma_posx() + b.ma_posx()) / 2 + 0.5,
                                              (a.ma_posy() + b.ma_posy()) / 2 + 0.5));
    }
    redraw_now();
    return;
  }
  if (double_click && on_item) {
    press_used_ = true;
    open_dialog(highlight_kind_, highlight_index_);
    return;
  }
  switch (mode_) {
    case mode_insert:
      press_kind_ = on_item ? highlight_kind_ : 0;
      press_index_ = highlight_index_;
      // The second click of a double click creates nothing.
      press_used_ = double_click;
      break;
    case mode_edit:
      if (on_item) open_dialog(highlight_kind_, highlight_index_);
      break;
    case mode_move:
      push_move(x, y, shift);
      break;
    case mode_delete:
      if (highlight_kind_ == hl_star)
        delete_elements(*this, history_, {highlight_index_}, {});
      else if (highlight_kind_ == hl_transition)
        delete_elements(*this, history_, {}, {highlight_index_});
      highlight_kind_ = hl_none;
      prune_selection();
      xforms_draw();
      break;
    default:
      break;
  }
}

void visusynccharts::open_dialog(int kind, int index) {
  if (kind == hl_star)
    edit_star(index);
  else if (kind == hl_transition || kind == hl_label)
    edit_transition(index);
}

void visusynccharts::toggle(std::set<int> &set, int ident) {
  if (!set.erase(ident)) set.insert(ident);
}

// A press on a star moves the selection it belongs to (or the star alone);
// on a transition it moves its nearest control point, on a label the label;
// on empty sheet it starts a rubber band. Shift toggles the item instead.
void visusynccharts::push_move(int x, int y, bool shift) {
  const int k = highlight_kind_, i = highlight_index_;
  if (shift && k != hl_none) {
    toggle(k == hl_star ? selected_stars_ : selected_transitions_, i);
    redraw_now();
    return;
  }
  if (k == hl_star) {
    if (!star_selected(i)) {
      clear_selection();
      selected_stars_.insert(i);
    }
    move_ = std::make_unique<star_move>(
        *this, std::vector<int>(selected_stars_.begin(), selected_stars_.end()));
    move_start_x_ = states_[i].ma_posx();
    move_start_y_ = states_[i].ma_posy();
    gesture_ = gesture_stars;
  } else if (k == hl_transition || k == hl_label) {
    if (!transition_selected(i)) {
      clear_selection();
      selected_transitions_.insert(i);
    }
    drag_checkpoint_ = std::make_unique<edit_checkpoint>(*this);
    drag_checkpoint_->transition(i);
    gesture_ = k == hl_transition ? gesture_point : gesture_label;
  } else {
    band_shift_ = shift;
    if (!shift) clear_selection();
    band_x_ = x;
    band_y_ = y;
    gesture_ = gesture_band;
  }
  redraw_now();
}

void visusynccharts::drag(int x, int y, int, int) {
  if (mon_modele() == -1) return;
  vision_.ofl_target(window_);
  const int half = scale_ / 2;
  if (mode_ == mode_insert) {
    // Items passed over stay red until the next whole redraw.
    highlight_kind_ = hl_none;
    highlight_star_or_transition(x, y);
    return;
  }
  if (mode_ != mode_move) return;
  switch (gesture_) {
    case gesture_stars:
      // The pressed star's centre goes to the pointer, snapped; the others
      // keep their places relative to it.
      move_->to(*this, std::max(0, snapped_x(x)) - move_start_x_,
                std::max(0, snapped_y(y)) - move_start_y_);
      redraw_now();
      break;
    case gesture_point:
      trans_xforms_move(highlight_index_, x - half, y - half);
      redraw_now();
      break;
    case gesture_label:
      cond_trans_xforms_move(highlight_index_, x - half, y - half);
      redraw_now();
      break;
    case gesture_band:
      band_x_ = x;
      band_y_ = y;
      redraw_now();
      break;
    default:
      break;
  }
}

void visusynccharts::release(int x, int y) {
  const gesture_kind gesture = gesture_;
  gesture_ = gesture_none;
  pressed_ = false;
  if (mon_modele() == -1) return;
  if (press_used_) {
    press_used_ = false;
    return;
  }
  if (mode_ == mode_move) {
    if (gesture == gesture_stars && move_) move_->finish(*this, history_);
    if ((gesture == gesture_point || gesture == gesture_label) && drag_checkpoint_)
      drag_checkpoint_->commit(*this, history_);
    if (gesture == gesture_band) release_band(x, y);
    move_.reset();
    drag_checkpoint_.reset();
    xforms_draw();
    return;
  }
  if (mode_ == mode_delete) {
    xforms_draw();
    return;
  }
  if (mode_ == mode_insert) release_insert(x, y);
}

// The stars whose centres lie in the band, and the transitions whose ends
// are all among them (a missing end counts with the other) and whose label
// lies in the band, join the selection.
void visusynccharts::release_band(int x, int y) {
  const double s = scale_;
  const double x0 = (std::min(press_x_, x) - origin_x()) / s, x1 = (std::max(press_x_, x) - origin_x()) / s;
  const double y0 = (std::min(press_y_, y) - origin_y()) / s, y1 = (std::max(press_y_, y) - origin_y()) / s;
  auto inside = [&](double u, double v) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; };
  for (int i = 0; i < nbr_etats(); ++i)
    if (inside(states_[i].ma_posx(), states_[i].ma_posy())) selected_stars_.insert(i);
  for (int i = 0; i < nbr_transitions(); ++i) {
    const znt_tpen_transition &t = transitions_[i];
    const int a = t.mon_ident_etat_amont(), b = t.mon_ident_etat_aval();
    const bool a_in = a == -1 || star_selected(a), b_in = b == -1 || star_selected(b);
    if (a_in && b_in && (a != -1 || b != -1) &&
        inside(t.posx_receptivite(), t.posy_receptivite()))
      selected_transitions_.insert(i);
  }
}

void visusynccharts::release_insert(int x, int y) {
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
      insert_transition(*this, history_,
                        znt_tpen_transition(P, P, 1, {xP + 1, yP + 1, xP + 1, yP - 1}, xP + 1, yP));
      xforms_draw();
      press_kind_ = 0;
    } else if (h == hl_star && valid_star(H)) {
      const double xH = states_[H].ma_posx(), yH = states_[H].ma_posy();
      insert_transition(*this, history_,
                        znt_tpen_transition(P, H, 1, {}, (xP + xH) / 2 + 0.5, (yP + yH) / 2 + 0.5));
      xforms_draw();
      press_kind_ = 0;
    } else if (h == hl_transition) {
      fl_show_Smessage3("TRANSITION to STAR", "FORBIDDEN", "");
      press_kind_ = 0;
    } else if (h == hl_none) {
      if (mon_modele() == 2) {
        const double ux = unit_x(x), uy = unit_y(y);
        insert_transition(*this, history_,
                          znt_tpen_transition(P, -1, 0, {ux - 0.5, uy - 0.5}, (ux + xP) / 2 + 0.5,
                                              (uy + yP) / 2 + 0.5));
      }
      xforms_draw();
      press_kind_ = 0;
    }
  } else if (p == hl_transition && P >= 0 && P < nbr_transitions()) {
    if (h == hl_transition && H == P) {
      // Shown again by the next motion, which un-highlights it.
      trans_xforms_undraw(P, mon_modele());
      edit_checkpoint checkpoint(*this);
      checkpoint.transition(P);
      transitions_[P].add_point(unit_x(x), unit_y(y));
      checkpoint.commit(*this, history_);
    } else if (h == hl_star) {
      fl_show_Smessage3("STAR to TRANSITION", "FORBIDDEN", "");
      press_kind_ = 0;
    }
  } else if (p == hl_none) {
    if (h == hl_star && valid_star(H)) {
      const double xH = states_[H].ma_posx(), yH = states_[H].ma_posy();
      const double ux = unit_x(press_x_), uy = unit_y(press_y_);
      insert_transition(*this, history_,
                        znt_tpen_transition(-1, H, 1, {ux, uy}, (ux + xH) / 2 + 0.5,
                                            (uy + yH) / 2 + 0.5));
      xforms_draw();
      press_kind_ = 0;
    } else if (h == hl_transition) {
      press_kind_ = 0;
    } else if (h == hl_none) {
      String name = (mon_modele() == 3 ? "star" : "state") + std::to_string(star_counter_);
      insert_star(*this, history_,
                  znt_tpen_etat(1, name, snapped_x(x), snapped_y(y), znt_run_instance(-1, ""),
                                list_int()));
      ++star_counter_;
      xforms_draw();
    }
  }
}

// The centre snaps to whole units and stays at 0 or more on both axes (the
// sheet scrolls from 0: a star beyond could never be seen or picked again);
// the transitions touching the star follow it (see star_move).
void visusynccharts::step_xforms_move(int star, int x, int y) {
  if (star < 0 || star >= nbr_etats()) return;
  star_move move(*this, {star});
  move.to(*this, std::max(0, snapped_x(x)) - states_[star].ma_posx(),
          std::max(0, snapped_y(y)) - states_[star].ma_posy());
  move.finish(*this, history_);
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
