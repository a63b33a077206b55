// Xfig 3.2 export: a circle and texts per state, an arrowed polyline and a
// label per transition. One sheet unit is 1000 Xfig units (1200 per inch),
// y grows downwards in both.
#include <cmath>
#include <ostream>
#include <sstream>
#include <vector>

#include "export/export_text.h"
#include "model/znt_norm.h"
#include "util/safe_write.h"

namespace {

const char *const circle_prefix = " 1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 ";
const char *const centred_text_prefix = "4 1 0 50 -1 0 24 0.0000 4 135 780 ";
const char *const left_text_prefix = "4 0 0 50 -1 0 24 0.0000 4 135 780 ";
const char *const arrow_polyline_prefix = "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 1 0 ";
const char *const plain_polyline_prefix = "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 ";
const char *const forward_arrow = "        1 1 1.00 120.00 240.00";
const char *const string_end = "\\001";

// Xfig units: the value truncated towards zero (not rounded).
long long fig(double value) {
  const double t = std::trunc(value);
  if (!(std::fabs(t) < 1e15)) return 0;  // NaN or absurd: keep the file readable
  return static_cast<long long>(t);
}

void put_circle(std::ostream &os, long long x, long long y, long long r, long long end_x) {
  os << circle_prefix << x << ' ' << y << ' ' << r << ' ' << r << ' ' << x << ' ' << y << ' '
     << end_x << ' ' << y << '\n';
}

void put_text(std::ostream &os, const char *prefix, long long x, long long y,
              const String &text) {
  os << prefix << x << ' ' << y << ' ' << text << string_end;
}

}  // namespace

bool znt_tpen_fichier::put_xfig(const String &path, const String &module_name) const {
  if (has_dangling_references()) return without_dangling_references().put_xfig(path, module_name);
  std::ostringstream os;
  os << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n";
  for (const znt_tpen_etat &state : states_) {
    state.put_xfig(os, runs_.data(), actions_.data());
    os << '\n';
  }
  for (const znt_tpen_transition &transition : transitions_) {
    transition.put_xfig(os, states_.data(), actions_.data());
    os << '\n';
  }
  return safe_write_file(path, os.str());
}

void znt_tpen_etat::put_xfig(std::ostream &os, const znt_declaration_progs *runs,
                             const String *actions) const {
  const long long X = fig(x_ * 1000), Y = fig(y_ * 1000);
  const long long end_x = fig(x_ * 1000 + diameter_ * 500);
  put_circle(os, X, Y, fig(diameter_ * 500), end_x);
  if (type_ == 2) put_circle(os, X, Y, fig(diameter_ * 500 - 100), end_x);

  put_text(os, centred_text_prefix, X, fig(y_ * 1000 - diameter_ * 500 - 80), name_);
  os << '\n';
  if (run_.ident() != -1) {
    put_text(os, centred_text_prefix, X, fig((y_ + 0.1) * 1000), runs[run_.ident()].nom_module());
    os << '\n';
  }
  int k = 0;
  for (int a : actions_) {
    put_text(os, left_text_prefix, fig((x_ + 0.9) * 1000), fig((y_ + 0.1 + k * 0.3) * 1000),
             actions[a]);
    os << '\n';
    ++k;
  }
}

void znt_tpen_transition::put_xfig(std::ostream &os, const znt_tpen_etat *states,
                                   const String *actions) const {
  std::vector<znt_vertex> v;
  if (source_ != -1) v.push_back({states[source_].ma_posx(), states[source_].ma_posy()});
  for (size_t i = 0; i + 1 < points_.size(); i += 2) v.push_back({points_[i], points_[i + 1]});
  if (target_ != -1) v.push_back({states[target_].ma_posx(), states[target_].ma_posy()});
  if (v.empty()) return;

  // A single vertex has no direction: it is written as a dot, without arrow,
  // since Xfig readers refuse an arrow on a single point.
  if (v.size() == 1) {
    os << plain_polyline_prefix << 1 << '\n';
  } else {
    if (source_ != -1)
      frontieres_corrections(v[1].x, v[1].y, states[source_].mon_diametre() / 2, v[0].x, v[0].y);
    if (target_ != -1) {
      znt_vertex &last = v.back();
      const znt_vertex &previous = v[v.size() - 2];
      frontieres_corrections(previous.x, previous.y, states[target_].mon_diametre() / 2, last.x,
                             last.y);
    }
    os << arrow_polyline_prefix << v.size() << '\n' << forward_arrow << '\n';
  }
  os << "         ";
  for (const znt_vertex &p : v) os << fig(p.x * 1000) << ' ' << fig(p.y * 1000) << ' ';
  os << '\n';

  put_text(os, left_text_prefix, fig(label_x_ * 1000), fig((label_y_ + 0.5) * 1000),
           transition_label(*this, actions));
}
