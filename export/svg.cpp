// SVG export in Inkscape's dialect: one layer holding a dashed frame per
// connected component, the states with their texts and the transitions with
// their labels, arrows and kind marks. One sheet unit is 20 millimetres, the
// drawing's user unit.
#include "export/svg.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

#include "export/export_text.h"
#include "model/znt_geometry.h"
#include "util/safe_write.h"

namespace {

// Sheet coordinates are multiplied by this to get user units, and a diameter times 10 gives the
// radius in user units (half of 20): a state of diameter 1 at sheet (2, 3) is a circle of radius
// 10 at (40, 60).
const double scale = 20;

// The svg start tag follows this directly, and put_inkscape writes its size attributes before the
// namespaces string.
const char *const header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<!-- Created with Inkscape -->\n"
    "\n";

// Ends with the ">" that closes the svg start tag, so it must come after every attribute
// put_inkscape writes.
const char *const namespaces =
    "   inkscape:version=\"1.4.3 (0d15f75, 2025-12-25)\"\n"
    "   xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
    "   xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
    "   xmlns=\"http://www.w3.org/2000/svg\"\n"
    "   xmlns:svg=\"http://www.w3.org/2000/svg\">\n";

// Defines the marker "arrowhead" that marker-end refers to in arrows; refX and refY put its tip
// (10,6) on the line's end, and markerUnits="strokeWidth" scales it with the stroke width of 1
// used throughout.
const char *const named_view_and_defs =
    "  <sodipodi:namedview\n"
    "     id=\"namedview2\"\n"
    "     pagecolor=\"#ffffff\"\n"
    "     bordercolor=\"#000000\"\n"
    "     borderopacity=\"0.25\"\n"
    "     inkscape:showpageshadow=\"2\"\n"
    "     inkscape:pageopacity=\"0.0\"\n"
    "     inkscape:pagecheckerboard=\"0\"\n"
    "     inkscape:deskcolor=\"#d1d1d1\"\n"
    "     inkscape:document-units=\"mm\"\n"
    "     inkscape:zoom=\"1.5\"\n"
    "     inkscape:cx=\"300\"\n"
    "     inkscape:cy=\"300\"\n"
    "     inkscape:window-width=\"1920\"\n"
    "     inkscape:window-height=\"1111\"\n"
    "     inkscape:window-x=\"0\"\n"
    "     inkscape:window-y=\"0\"\n"
    "     inkscape:window-maximized=\"1\"\n"
    "     inkscape:current-layer=\"layer1\" />\n"
    "\n"
    "  <defs>\n"
    "    <marker id=\"arrowhead\" markerWidth=\"12\" markerHeight=\"12\"\n"
    "            refX=\"10\" refY=\"6\" orient=\"auto\" markerUnits=\"strokeWidth\">\n"
    "      <polyline points=\"5,4 10,6 5,8\""
    "                 fill=\"none\" stroke=\"black\" stroke-width=\"1\" />\n"
    "    </marker>\n"
    "  </defs>\n"
    "\n";

// The page height in sheet units: down to the lowest drawn part, as the
// component frames measure it (circle or transition point or label, plus half
// a unit), and half a unit more so that the lowest frame line shows.
double page_height(const znt_tpen_fichier &d) {
  // The result is never below hauteur_max().
  double bottom = d.hauteur_max();
  for (int i = 0; i < d.nbr_etats(); ++i) {
    const znt_tpen_etat &s = d.ma_table_etats()[i];
    // The circle's lowest point is its centre plus half the diameter, plus half a unit: a state at
    // y 3 with diameter 1 reaches 4.
    bottom = std::max(bottom, s.ma_posy() + s.mon_diametre() / 2 + 0.5);
  }
  for (int i = 0; i < d.nbr_transitions(); ++i)
    bottom = std::max(bottom, d.ma_table_transitions()[i].posymax() + 0.5);
  // A drawing whose lowest part reaches 4 gives a page height of 4.5 sheet units.
  return bottom + 0.5;
}

// The extent of everything drawn, in user units.
struct box {
  // These are meaningful only once empty is false.
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool empty = true;
  void add(double x0, double y0, double x1, double y1) {
    // Any NaN coordinate makes a comparison false, and so does an inverted box; both are skipped.
    if (!(x0 <= x1 && y0 <= y1)) return;  // not a number
    // The first box replaces the zero defaults, so the origin is not counted as drawn.
    if (empty) {
      *this = {x0, y0, x1, y1, false};
      return;
    }
    xmin = std::min(xmin, x0);
    ymin = std::min(ymin, y0);
    xmax = std::max(xmax, x1);
    ymax = std::max(ymax, y1);
  }
  // Adds the square of half-side r centred on (x, y).
  void add_around(double x, double y, double r) { add(x - r, y - r, x + r, y + r); }
};

// A text's extent, estimated generously for any sans-serif font: 0.75 em a
// character (the widest capitals), from 1 em above the anchor point to 0.6
// em below, which holds the text whether a reader honours the middle
// baseline or draws it on the alphabetic one.
void add_text(box &b, double x, double y, double size, const char *anchor, const String &text) {
  // An empty text adds nothing.
  if (text.empty()) return;
  // With size 8 and 5 shown characters the width is 30; anchored in the middle at x 100, it spans
  // 85 to 115, and 8 above to 4.8 below y.
  const double width = 0.75 * size * static_cast<double>(shown_characters(text));
  // Any anchor other than "middle" is taken as a start anchor.
  const double left = String(anchor) == "middle" ? x - width / 2 : x;
  b.add(left, y - size, left + width, y + 0.6 * size);
}

// Writes "x,y", the form a points list takes.
std::ostream &operator<<(std::ostream &os, const znt_vertex &p) { return os << p.x << ',' << p.y; }

// Vector arithmetic for placing the arrow marks and zigzag points.
znt_vertex operator+(const znt_vertex &a, const znt_vertex &b) { return {a.x + b.x, a.y + b.y}; }
znt_vertex operator-(const znt_vertex &a, const znt_vertex &b) { return {a.x - b.x, a.y - b.y}; }
znt_vertex operator*(double k, const znt_vertex &a) { return {k * a.x, k * a.y}; }

// The arrow's vertices in user units, its ends cut at the circles of its
// states.
std::vector<znt_vertex> arrow_vertices(const znt_tpen_transition &t, const znt_tpen_etat *states,
                                       int nb_states) {
  return transition_polyline(t, states, nb_states, scale).vertices;
}

// The component frames, one value per component, in component order.
struct frames {
  // Parallel vectors in sheet units filled by SC_frames; index j is the same component in all
  // four.
  std::vector<double> xmin, ymin, xmax, ymax;
};

// Everything the document's elements draw: component frames, circles and
// texts of the stars, transition labels, arrows with their heads and kind
// marks (all within 6 units of a vertex, a zigzag within 16 of its start).
box drawing_box(const znt_tpen_fichier &d, const frames &f) {
  box b;
  const std::vector<double> &xmin = f.xmin, &xmax = f.xmax, &ymin = f.ymin, &ymax = f.ymax;
  // Each frame is widened by half a unit, half its stroke width of 1.
  for (size_t j = 0; j < xmin.size(); ++j)
    b.add(xmin[j] * scale - 0.5, ymin[j] * scale - 0.5, xmax[j] * scale + 0.5,
          ymax[j] * scale + 0.5);
  const znt_tpen_etat *states = d.ma_table_etats();
  for (int i = 0; i < d.nbr_etats(); ++i) {
    const znt_tpen_etat &s = states[i];
    // R is the radius in user units, so diameter 1 gives R 10.
    const double X = s.ma_posx() * scale, Y = s.ma_posy() * scale, R = s.mon_diametre() * 10;
    // fabs keeps the box ordered for a negative diameter.
    b.add_around(X, Y, std::fabs(R) + 0.5);
    // The name sits 1.5 radii above the centre, as put_circle_etat_inkscape writes it.
    add_text(b, X, Y - 1.5 * R, 8, "middle", s.mon_nom());
    const int run = s.mon_ident_run();
    // Only a run index inside the table is measured.
    if (run >= 0 && run < d.nbr_progs_externes())
      add_text(b, X, Y, 8, "middle", d.ma_table_progs_externes()[run].nom_module());
    int k = 0;
    // k advances for every action, even one outside the table, so each line keeps the place
    // put_inkscape gives it: 8 units apart, the first 2 above the centre.
    for (int a : s.mes_actions()) {
      if (a >= 0 && a < d.nbr_actions())
        add_text(b, X + R + 15, Y - 2 + 8 * k, 8, "start", d.ma_table_actions()[a]);
      ++k;
    }
  }
  for (int i = 0; i < d.nbr_transitions(); ++i) {
    const znt_tpen_transition &t = d.ma_table_transitions()[i];
    // Placed at the label point plus 10 units in each direction, as transition put_inkscape does;
    // an empty label adds nothing.
    add_text(b, t.posx_receptivite() * scale + 10, t.posy_receptivite() * scale + 10, 8, "middle",
             transition_label(t, d.ma_table_actions(), d.nbr_actions()));
    const std::vector<znt_vertex> v = arrow_vertices(t, states, d.nbr_etats());
    // A path of fewer than two vertices draws nothing.
    if (v.size() < 2) continue;
    // Arrowheads, dots and triangles stay within 6 units of a vertex.
    for (const znt_vertex &p : v) b.add_around(p.x, p.y, 6);
    // The zigzag's points lie about 7.1, 11.2 and 15 units from the start, inside the 16.
    if (d.mon_modele() == 2 && t.mon_type_trans() == 0) b.add_around(v[0].x, v[0].y, 16);
  }
  return b;
}

void put_dot(std::ostream &os, const znt_vertex &c, const char *fill) {
  // A filled dot of radius 3 without outline.
  os << "  <circle cx=\"" << c.x << "\" cy=\"" << c.y << "\" r=\"3\" fill=\"" << fill
     << "\" stroke=\"none\" />\n";
}

void put_triangle(std::ostream &os, const znt_vertex &v0, const znt_vertex &u) {
  // n is u turned a quarter turn; u must be a unit vector for the sizes below to hold.
  const znt_vertex n = {-u.y, u.x};
  // The tip lies 6 units along u from v0, and the base crosses v0 3.2 units to either side.
  os << "  <polygon points=\"" << v0 + 6 * u << ' ' << v0 + 3.2 * n << ' ' << v0 - 3.2 * n
     << "\" fill=\"#65f200\" stroke=\"none\" />\n";
}

void put_text_element(std::ostream &os, double x, double y, const char *font_size,
                      const char *anchor, const String &text) {
  // Text is centred vertically on y through dominant-baseline.
  os << "  <text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << font_size
     << "\" text-anchor=\"" << anchor << "\" dominant-baseline=\"middle\">" << xml_escape(text)
     << "</text>\n";
}

// Encodes code points below 0x10000 only; callers pass a byte from 0x80 to 0xFF or 0xFFFD. Byte
// 0xE9 becomes C3 A9, and 0xFFFD becomes EF BF BD.
void append_utf8(String &out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence of a character XML allows that
// starts at i, or 0.
size_t utf8_sequence(const String &s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  size_t length;
  // The second byte's range narrows for some lead bytes to reject overlong forms, surrogates and
  // values past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  // Leads C0 and C1 would only start overlong two-byte forms, so they are left out.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    // After E0 a second byte below A0 would encode a value that fits in two bytes.
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    // After F0 a second byte below 90 is overlong; after F4 one above 8F passes U+10FFFF.
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is rejected.
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  // Safe to read i + 2 here: a lead of EF gave length 3, and the size check passed.
  if (b == 0xEF && byte(i + 1) == 0xBF && byte(i + 2) >= 0xBE) return 0;  // U+FFFE, U+FFFF
  return length;
}

}  // namespace

// No bounds check: i and j must be valid indices of vertices.
bool unit_vector(const std::vector<znt_vertex> &vertices, int i, int j, znt_vertex &u) {
  const double dx = vertices[j].x - vertices[i].x, dy = vertices[j].y - vertices[i].y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Coincident or near-coincident vertices give no direction; this also avoids dividing by zero.
  if (length < 0.0001) return false;
  u = {dx / length, dy / length};
  return true;
}

String xml_escape(const String &text) {
  String out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A well-formed sequence is copied whole; otherwise one byte is re-encoded and the rest are
    // examined one by one. A lone E9 becomes C3 A9, and a broken sequence's continuation bytes
    // each become two-byte characters too.
    if (c >= 0x80) {
      const size_t length = utf8_sequence(text, i);
      if (length > 0) {
        out.append(text, i, length);
        i += length;
      } else {
        append_utf8(out, c);  // Latin-1
        ++i;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // The three control characters XML allows are kept as they are.
      case '\t': case '\n': case '\r': out += static_cast<char>(c); break;
      default:
        // 0x7F is kept as it is, since XML 1.0 allows it.
        if (c < 0x20) {
          append_utf8(out, 0xFFFD);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The document

bool znt_tpen_fichier::put_inkscape(const String &path, const String &module_name) const {
  // When references dangle, a copy without them is written instead.
  if (has_dangling_references())
    return without_dangling_references().put_inkscape(path, module_name);
  std::ostringstream os;
  // The page: from the origin, or further up and left where the drawing
  // reaches there, to the usual width and height, or further where the
  // drawing reaches; 2 units of margin around what is drawn.
  const double margin = 2;
  frames f;
  SC_frames(f.xmin, f.ymin, f.xmax, f.ymax);
  const box drawn = drawing_box(*this, f);
  // The default page runs from the origin to largueur_max() wide and page_height high, in user
  // units.
  double left = 0, top = 0, right = largueur_max() * scale, bottom = page_height(*this) * scale;
  // With nothing drawn the default page stays.
  if (!drawn.empty) {
    // A drawing reaching x -5 moves the left edge to -7, the margin outside it.
    left = std::min(left, drawn.xmin - margin);
    top = std::min(top, drawn.ymin - margin);
    right = std::max(right, drawn.xmax + margin);
    bottom = std::max(bottom, drawn.ymax + margin);
  }
  // Width and height are given in mm with the same numbers as the viewBox, so one user unit is one
  // millimetre.
  const double W = right - left, H = bottom - top;
  os << header << "<svg\n"
     << "   width=\"" << W << "mm\"\n"
     << "   height=\"" << H << "mm\"\n"
     << "   viewBox=\"" << left << ' ' << top << ' ' << W << ' ' << H << "\"\n"
     << "   version=\"1.1\"\n"
     << "   id=\"svg2\"\n"
     << "   sodipodi:docname=\"" << xml_escape(path) << "\"\n"
     << namespaces << named_view_and_defs
     << "  <g id=\"layer1\" inkscape:groupmode=\"layer\" inkscape:label=\"Layer 1\">\n";

  // The dashed frames come first, so states and transitions are painted over them.
  const std::vector<double> &xmin = f.xmin, &xmax = f.xmax, &ymin = f.ymin, &ymax = f.ymax;
  for (size_t j = 0; j < xmin.size(); ++j)
    os << "<rect x=\"" << xmin[j] * scale << "\" y=\"" << ymin[j] * scale << "\" width=\""
       << (xmax[j] - xmin[j]) * scale << "\" height=\"" << (ymax[j] - ymin[j]) * scale
       << "\" fill=\"none\" stroke=\"black\" stroke-width=\"1\" stroke-dasharray=\"4,4\" />\n";
  // Each state and transition gets its own group; transitions come after states and are painted
  // over them.
  for (const znt_tpen_etat &state : states_) {
    os << "<g>\n";
    state.put_inkscape(os, runs_.data(), actions_.data());
    os << "</g>\n";
  }
  for (const znt_tpen_transition &transition : transitions_) {
    os << "<g>\n";
    transition.put_inkscape(os, states_.data(), nbr_etats(), mon_modele(), actions_.data());
    os << "</g>\n";
  }
  os << "  </g>\n</svg>\n";
  // Nothing reaches the file until the whole document is built; the result is safe_write_file's.
  return safe_write_file(path, os.str());
}

// ---------------------------------------------------------------------------
// States

void znt_tpen_etat::put_circle_etat_inkscape(std::ostream &os, double &X, double &Y,
                                             double &R) const {
  X = x_ * scale;
  Y = y_ * scale;
  // R is the radius in user units: diameter 1 gives 10.
  R = diameter_ * 10;
  // The name sits 1.5 radii above the centre, inside a group translated to the centre.
  os << "    <g transform=\"translate(" << X << ',' << Y << ")\">\n"
     << "      <text x=\"0\" y=\"" << -1.5 * R
     << "\" font-size=\"8px\" text-anchor=\"middle\">" << xml_escape(name_) << "</text>\n"
     << "      <circle cx=\"0\" cy=\"0\" r=\"" << R
     << "\" stroke=\"#000000\" fill=\"none\" />\n</g>\n";
  // A type 2 state gets a second circle 3 units inside the first.
  if (type_ == 2)
    os << "    <g transform=\"translate(" << X << ',' << Y << ")\">\n"
       << "      <circle cx=\"0\" cy=\"0\" r=\"" << R - 3
       << "\" stroke=\"#000000\" fill=\"none\" />\n</g>\n";
}

void znt_tpen_etat::put_inkscape(std::ostream &os, const znt_declaration_progs *runs,
                                 const String *actions) const {
  double X, Y, R;
  put_circle_etat_inkscape(os, X, Y, R);
  // The run's module name is centred on the circle.
  if (run_.ident() != -1)
    put_text_element(os, X, Y, "8px", "middle", runs[run_.ident()].nom_module());
  int k = 0;
  // Actions are listed 15 units to the right of the circle, 8 units apart: with R 10, the second
  // line is at X + 25, Y + 6.
  for (int a : actions_) put_text_element(os, X + R + 15, Y - 2 + 8 * k++, "8", "start", actions[a]);
}

// ---------------------------------------------------------------------------
// Transitions

void znt_tpen_transition::put_inkscape(std::ostream &os, const znt_tpen_etat *states,
                                       int nb_states, int model_kind,
                                       const String *actions) const {
  const String label = transition_label(*this, actions);
  // An empty label writes no element.
  if (!label.empty())
    put_text_element(os, label_x_ * scale + 10, label_y_ * scale + 10, "8", "middle", label);

  // An initial transition is a plain headed arrow whatever its kind.
  if (est_initiale()) {
    put_fleche_normale_inkscape(os, states, nb_states, true);
    return;
  }
  // u stays zero where unit_vector fails, and the mark needing it is then skipped.
  znt_vertex u{0, 0};
  switch (kind_) {
    case 0:
      // Kind 0 is a zigzag in model 2 and a plain arrow otherwise.
      if (model_kind == 2) {
        put_fleche_zigzag_inkscape(os, states, nb_states);
      } else {
        put_fleche_normale_inkscape(os, states, nb_states, true);
      }
      break;
    case 1: {
      const std::vector<znt_vertex> v = put_fleche_normale_inkscape(os, states, nb_states, true);
      // In model 3 a red dot sits 3 units in from the start.
      if (model_kind == 3 && v.size() >= 2 && unit_vector(v, 0, 1, u))
        put_dot(os, v[0] + 3 * u, "#ff1414");
      break;
    }
    case 2: {
      // Kind 2 draws nothing outside model 3; in model 3 the arrow has no head, and a yellow dot
      // sits 3 units before the end.
      if (model_kind != 3) break;
      const std::vector<znt_vertex> v = put_fleche_normale_inkscape(os, states, nb_states, false);
      const int n = static_cast<int>(v.size());
      if (n >= 2 && unit_vector(v, n - 2, n - 1, u)) put_dot(os, v.back() - 3 * u, "#ffff00");
      break;
    }
    case 3: {
      // Kind 3 is drawn only in models 2 and 3: a headed arrow with a green triangle at its start.
      if (model_kind != 2 && model_kind != 3) break;
      const std::vector<znt_vertex> v = put_fleche_normale_inkscape(os, states, nb_states, true);
      if (v.size() >= 2 && unit_vector(v, 0, 1, u)) put_triangle(os, v[0], u);
      break;
    }
    default:
      put_fleche_normale_inkscape(os, states, nb_states, true);
      break;
  }
}

std::vector<znt_vertex> znt_tpen_transition::put_fleche_normale_inkscape(
    std::ostream &os, const znt_tpen_etat *states, int nb_states, bool with_arrowhead) const {
  const std::vector<znt_vertex> v = arrow_vertices(*this, states, nb_states);
  // Writes nothing for fewer than two vertices but still returns them, so callers check the size
  // before placing marks.
  if (v.size() < 2) return v;
  os << "  <polyline points=\"";
  // Pairs are separated by single spaces.
  for (size_t i = 0; i < v.size(); ++i) os << (i ? " " : "") << v[i];
  os << "\" stroke=\"#000\" stroke-width=\"1\" fill=\"none\"";
  os << (with_arrowhead ? " marker-end=\"url(#arrowhead)\" />\n" : "/>\n");
  return v;
}

void znt_tpen_transition::put_fleche_zigzag_inkscape(std::ostream &os,
                                                     const znt_tpen_etat *states,
                                                     int nb_states) const {
  const std::vector<znt_vertex> v = arrow_vertices(*this, states, nb_states);
  const int n = static_cast<int>(v.size());
  znt_vertex u;
  // The zigzag follows the direction from the first vertex to the last, not the first segment.
  if (n < 2 || !unit_vector(v, 0, n - 1, u)) return;
  const znt_vertex normal = {-u.y, u.x};
  const znt_vertex &p0 = v.front(), &pn = v.back();
  // With p0 at (0,0) and u (1,0), the zig points are (5,5) and (10,-5), and z3 is (15,0).
  const znt_vertex z3 = p0 + 15 * u;
  os << "  <polyline points=\"" << p0 << ' ' << p0 + 5 * u + 5 * normal << ' '
     << p0 + 10 * u - 5 * normal << ' ' << z3 << ' ';
  // Inner vertices continue the polyline; the last vertex belongs to the headed line.
  for (int i = 1; i < n - 1; ++i) os << v[i] << ' ';
  os << "\" stroke=\"#000\" stroke-width=\"1\" fill=\"none\" />\n";
  // With two vertices the headed line runs from z3 to the end; otherwise it runs from the
  // second-last vertex, where the polyline stopped.
  const znt_vertex &start = n == 2 ? z3 : v[n - 2];
  os << "  <line x1=\"" << start.x << "\" y1=\"" << start.y << "\" x2=\"" << pn.x << "\" y2=\""
     << pn.y << "\" stroke=\"#000\" stroke-width=\"1\" marker-end=\"url(#arrowhead)\" />\n";
}
