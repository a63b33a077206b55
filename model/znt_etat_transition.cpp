// Stars and transitions: value classes, transition geometry and the cut of a
// segment at a star's circle.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

#include "model/znt_norm.h"

namespace {

// Width of a label in sheet units, estimated from its character count.
const double label_chars_per_unit = 3.4;
// Height of a label box in sheet units: posymax places a label's lower edge this far below its
// stored y.
const double label_height = 0.5;
// Starting value for the minima in posxmin and posymin. Since the label position is always taken
// into the minimum, a transition with no points still gets its label's x or y, not this value.
const double minimum_start = 1e12;

// Replaces every occurrence of old_ident in the list. Stars and transitions both renumber their
// action references through it.
void replace_in(list_int &actions, int old_ident, int new_ident) {
  std::replace(actions.begin(), actions.end(), old_ident, new_ident);
}

}  // namespace

// ---------------------------------------------------------------------------
// Stars

znt_tpen_etat::znt_tpen_etat()
    : type_(1), x_(0), y_(0), diameter_(1.0), internal_name_(znt_norm_genere_nom()) {}

// Every star starts at one unit of diameter whatever its arguments, and draws its own internal
// name from znt_norm_genere_nom. That internal name stands in wherever the given name is empty.
znt_tpen_etat::znt_tpen_etat(int type, String name, double x, double y, znt_run_instance run,
                             list_int actions)
    : type_(type),
      x_(x),
      y_(y),
      diameter_(1.0),
      name_(std::move(name)),
      internal_name_(znt_norm_genere_nom()),
      run_(std::move(run)),
      actions_(std::move(actions)) {}

// Type 1 reads "NS" and type 2 reads "FS"; any other value, including the default constructor's 1
// changed later to something else, reads "UNDEFS".
String znt_tpen_etat::convert_type() const {
  if (type_ == 1) return "NS";
  if (type_ == 2) return "FS";
  return "UNDEFS";
}

String znt_tpen_etat::un_nom() const { return name_.empty() ? internal_name_ : name_; }

// A run instance whose ident is -1 means the star has no run, so the signal comes back unchanged.
String znt_tpen_etat::renaming_signal_run_instance(const String &signal) const {
  if (run_.ident() == -1) return signal;
  return run_.renaming_signal(signal);
}

void znt_tpen_etat::replace_action(int old_ident, int new_ident) {
  replace_in(actions_, old_ident, new_ident);
}

// ---------------------------------------------------------------------------
// Transitions

znt_tpen_transition::znt_tpen_transition()
    : kind_(1), priority_(0), condition_("???"), label_x_(0), label_y_(0), source_(-1),
      target_(-1) {}

znt_tpen_transition::znt_tpen_transition(int source, int target, int kind,
                                         const std::vector<double> &points, double label_x,
                                         double label_y)
    : kind_(kind),
      priority_(0),
      label_x_(label_x),
      label_y_(label_y),
      points_(points),
      source_(source),
      target_(target) {}

znt_tpen_transition::znt_tpen_transition(int source, int target, int kind,
                                         std::vector<double> points, double label_x,
                                         double label_y, int priority, String condition,
                                         list_int actions)
    : kind_(kind),
      priority_(priority),
      condition_(std::move(condition)),
      label_x_(label_x),
      label_y_(label_y),
      points_(std::move(points)),
      actions_(std::move(actions)),
      source_(source),
      target_(target) {}

void znt_tpen_transition::replace_action(int old_ident, int new_ident) {
  replace_in(actions_, old_ident, new_ident);
}

// index counts pairs, not doubles: with 4 stored values there are 2 points, and index 2 is
// rejected. A rejected index only prints to stderr and leaves the points untouched.
void znt_tpen_transition::modif_coords_point(int index, double x, double y) {
  const std::size_t point_count = points_.size() / 2;
  if (index < 0 || static_cast<std::size_t>(index) >= point_count) {
    std::cerr << "probleme dans znt_tpen_transition:: modif_coords_point();" << std::endl;
    std::cerr << "point " << index << " non trouve ..." << std::endl;
    return;
  }
  points_[2 * index] = x;
  points_[2 * index + 1] = y;
}

// The bound i + 1 < size skips a trailing unpaired coordinate. The label moves with the points, so
// the label stays in the same place relative to them.
void znt_tpen_transition::translation_points(double dx, double dy) {
  for (std::size_t i = 0; i + 1 < points_.size(); i += 2) {
    points_[i] += dx;
    points_[i + 1] += dy;
  }
  label_x_ += dx;
  label_y_ += dy;
}

// At most two points are kept; a further point is dropped without notice.
void znt_tpen_transition::add_point(double x, double y) {
  if (points_.size() / 2 >= 2) return;
  points_.push_back(x);
  points_.push_back(y);
}

double znt_tpen_transition::posxmax() const {
  double m = 0;
  for (std::size_t i = 0; i + 1 < points_.size(); i += 2) m = std::max(m, points_[i]);
  return std::max(m, label_x_ + condition_.size() / label_chars_per_unit);
}

double znt_tpen_transition::posymax() const {
  double m = 0;
  for (std::size_t i = 0; i + 1 < points_.size(); i += 2) m = std::max(m, points_[i + 1]);
  return std::max(m, label_y_ + label_height);
}

double znt_tpen_transition::posxmin() const {
  double m = minimum_start;
  for (std::size_t i = 0; i + 1 < points_.size(); i += 2) m = std::min(m, points_[i]);
  return std::min(m, label_x_);
}

double znt_tpen_transition::posymin() const {
  double m = minimum_start;
  for (std::size_t i = 0; i + 1 < points_.size(); i += 2) m = std::min(m, points_[i + 1]);
  return std::min(m, label_y_);
}

// ---------------------------------------------------------------------------

void frontieres_corrections(double x, double y, double r, double &px, double &py) {
  // A zero radius moves nothing; without this a coincident pair of points
  // would give 0/0 below.
  if (r == 0) return;
  // Moves (px, py) a distance r along the line toward (x, y), so a path end at a star centre lands
  // on the circle. For example, with (x, y) = (0, 0), p = (3, 4) and r = 1, the result is p =
  // (2.4, 3.2). Offsets under r/20 count as exactly vertical or horizontal.
  const double snap = r / 20;
  if (std::fabs(px - x) < snap) {
    px = x;
    py = py > y ? py - r : py + r;
  } else if (px > x) {
    if (std::fabs(py - y) < snap) {
      px -= r;
      py = y;
    } else {
      // Here dx > 0, so cos(a) > 0 and sin(a) has the sign of dy. Subtracting both moves p toward
      // (x, y) on each axis.
      const double a = std::atan((py - y) / (px - x));
      px -= r * std::cos(a);
      py -= r * std::sin(a);
    }
  } else {
    if (std::fabs(py - y) < snap) {
      px += r;
      py = y;
    } else {
      // Here dx < 0, so atan gives the opposite direction: cos(a) > 0 and sin(a) has the sign
      // opposite to dy. Adding both again moves p toward (x, y).
      const double a = std::atan((py - y) / (px - x));
      px += r * std::cos(a);
      py += r * std::sin(a);
    }
  }
}
