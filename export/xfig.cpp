// Xfig 3.2 export: a circle and texts per state, an arrowed polyline and a
// label per transition. One sheet unit is 1000 Xfig units (1200 per inch),
// y grows downwards in both.
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_text.h"
#include "model/znt_geometry.h"
#include "model/znt_norm.h"
#include "util/safe_write.h"

namespace {

const char *const circle_prefix = " 1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 ";
// Texts: sub-type (1 centred, 0 left), colour 0, depth 50, font 0 (Times
// Roman), size 24, angle 0, flags 4 (PostScript font); height and length
// follow, computed per text.
const char *const centred_text_prefix = "4 1 0 50 -1 0 24 0.0000 4 ";
const char *const left_text_prefix = "4 0 0 50 -1 0 24 0.0000 4 ";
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

// Readers size the picture from a text's height and length fields, so they
// must cover the text as drawn. Xfig sizes fonts in points of 1/80 inch: at
// 1200 units per inch, size 24 is an em of 24 * 1200 / 80 = 360 units.
// Height: Times Roman rises 683 and descends 217 per 1000 em, accents on
// capitals a little more: 0.92 em, 330 units. Length: the sum of the Times
// Roman advance widths (per 1000 em) of the characters, scaled to the em.
const long long text_height = 330;
const long long em = 360;

// Times Roman advance widths of the printable ASCII characters, from the
// blank (32) to the tilde (126).
const short ascii_widths[95] = {
    250, 333, 408, 500, 500, 833, 778, 333, 333, 333, 500, 564, 250, 333, 250, 278,  // ' ' to /
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,  // 0 to ?
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,  // @ to O
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,  // P to _
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,  // ` to o
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};      // p to ~

// Width of one Latin-1 character: the table for ASCII; capital letters of
// the upper half (192 to 222) as wide as the widest capitals, the rest of it
// as a lower-case letter; control characters as a blank.
int char_width(unsigned char c) {
  if (c >= 32 && c <= 126) return ascii_widths[c - 32];
  if (c >= 192 && c <= 222) return 722;
  if (c >= 160) return 500;
  return 250;
}

long long text_length(const std::string &latin1) {
  long long sum = 0;
  for (unsigned char c : latin1) sum += char_width(c);
  return (sum * em + 999) / 1000;
}

// Xfig texts are Latin-1. A text that is well-formed UTF-8 with characters
// beyond ASCII (what the editor's fields give) is converted, a character
// outside Latin-1 becoming '?'; any other text is taken as Latin-1 already.
std::string to_latin1(const String &text) {
  std::string out;
  bool beyond_ascii = false;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    beyond_ascii = true;
    size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return text;
    unsigned code = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return text;
      code = (code << 6) | (c & 0x3F);
    }
    const unsigned smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return text;  // overlong or no character: not UTF-8
    out += code <= 0xFF ? static_cast<char>(code) : '?';
    i += length;
  }
  return beyond_ascii ? out : text;
}

// A Latin-1 text as an Xfig string: a backslash doubled, every byte below 32
// or from 127 up as an octal escape \ooo, so that no text can end its object
// early or start another.
std::string xfig_string(const std::string &latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 32 || c >= 127) {
      const char digits[5] = {'\\', static_cast<char>('0' + (c >> 6)),
                              static_cast<char>('0' + ((c >> 3) & 7)),
                              static_cast<char>('0' + (c & 7)), 0};
      out += digits;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void put_text(std::ostream &os, const char *prefix, long long x, long long y,
              const String &text) {
  // Byte 1, escaped, would read as the string's end ("\001"): it becomes '?'.
  std::string latin1 = to_latin1(text);
  for (char &c : latin1)
    if (c == 1) c = '?';
  os << prefix << text_height << ' ' << text_length(latin1) << ' ' << x << ' ' << y << ' '
     << xfig_string(latin1) << string_end;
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
    transition.put_xfig(os, states_.data(), nbr_etats(), actions_.data());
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

void znt_tpen_transition::put_xfig(std::ostream &os, const znt_tpen_etat *states, int nb_states,
                                   const String *actions) const {
  const znt_transition_path path = transition_polyline(*this, states, nb_states, 1);
  const std::vector<znt_vertex> &v = path.vertices;
  if (v.empty()) return;

  // A single vertex has no direction: it is written as a dot, without arrow,
  // since Xfig readers refuse an arrow on a single point. An initial
  // transition without its start point is the target's centre alone.
  if (v.size() == 1 || path.starts_at_target) {
    os << plain_polyline_prefix << 1 << "\n         " << fig(path.vertices[0].x * 1000) << ' '
       << fig(path.vertices[0].y * 1000) << ' ';
  } else {
    os << arrow_polyline_prefix << v.size() << '\n' << forward_arrow << "\n         ";
    for (const znt_vertex &p : v) os << fig(p.x * 1000) << ' ' << fig(p.y * 1000) << ' ';
  }
  os << '\n';

  put_text(os, left_text_prefix, fig(label_x_ * 1000), fig((label_y_ + 0.5) * 1000),
           transition_label(*this, actions));
}
