#include "layout/chart_layout.h"

#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <string>
#include <unordered_map>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_store.h"
#include "export/export_text.h"
#include "layout/layout_parts.h"
#include "model/znt_geometry.h"

// The dot layout engine, linked in rather than loaded as a plugin.
extern "C" gvplugin_library_t gvplugin_dot_layout_LTX_library;

namespace {

using namespace zlayout;

// Graphviz measures in points and sizes nodes in inches: one sheet unit is
// laid out as one inch.
const double points_per_unit = 72;
// Room between the frames of two components.
const double component_gap = 0.5;
// Results are rounded to this fraction of a unit, so that the same chart
// always gives the same text.
const double grid = 100;
// A smaller change than this, in units, does not make a control point.
const double bend_tolerance = 0.1;
// Transitions follow dot's spline routes, through their bends, in charts of
// at most so many stars and components of at most so many; beyond, they run
// straight between their stars: the routes take most of dot's time, growing
// fast with the size of an automaton and the ranks its transitions cross.
const int routed_chart_stars = 200;
const size_t routed_component_stars = 40;
// Automata of more stars are laid out by the layered engine of this room
// instead of dot, whose ranking, ordering and placing grow much faster than
// linearly with the size of one automaton (a 500-star automaton: 15 s).
const size_t dot_component_stars = 60;
// Samples taken along each Bezier piece of a spline.
const int samples_per_piece = 8;

char *text(const char *s) { return const_cast<char *>(s); }

// A result on the grid, as the chart file gives it back once saved (its
// reader may land an ulp away from the nearest double): a laid-out chart
// equals what its file loads, and exports before and after a save agree.
double on_grid(double v) {
  return znt_file_real(Stod(znt_real_text(std::round(v * grid) / grid + 0.0), '.'));
}

// The Graphviz context: the dot engine is its only plugin, no configuration
// is read from disk and no font library is asked for text sizes (every label
// gets an explicit size), so the result is the same on every machine.
class gv_context {
 public:
  gv_context() {
    static lt_symlist_t builtins[] = {
        {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library}, {nullptr, nullptr}};
    gvc_ = gvContextPlugins(builtins, 0);
  }
  ~gv_context() {
    if (gvc_) gvFreeContext(gvc_);
  }
  gv_context(const gv_context &) = delete;
  gv_context &operator=(const gv_context &) = delete;
  GVC_t *get() const { return gvc_; }

 private:
  GVC_t *gvc_;
};

// Graphviz's messages while a layout runs: warnings are dropped, the text of
// errors is kept for the caller instead of going to standard error.
String graphviz_errors;

int keep_graphviz_error(char *message) {
  graphviz_errors += message;
  return 0;
}

class quiet_graphviz {
 public:
  quiet_graphviz() : previous_level_(agseterr(AGERR)), previous_(agseterrf(keep_graphviz_error)) {
    graphviz_errors.clear();
  }
  ~quiet_graphviz() {
    agseterrf(previous_);
    agseterr(previous_level_);
  }
  quiet_graphviz(const quiet_graphviz &) = delete;
  quiet_graphviz &operator=(const quiet_graphviz &) = delete;

 private:
  agerrlevel_t previous_level_;
  agusererrf previous_;
};

// Object idents that depend only on the order in which names are first
// given. Graphviz's own idents for named objects are the addresses of their
// interned names, which depend on what the process allocated before, and
// dot breaks some ties by ident: with them the same chart could be laid out
// differently after other layouts. Named objects get even idents, anonymous
// ones odd idents, both counted per graph.
struct name_idents {
  std::unordered_map<std::string, IDTYPE> ids;
  std::deque<std::string> names;  // name of ident 2 (k + 1) at k; stable addresses
  IDTYPE anonymous = 1;
};

void *open_idents(Agraph_t *, Agdisc_t *) { return new name_idents; }

long map_ident(void *state, int, char *name, IDTYPE *id, int create) {
  name_idents &s = *static_cast<name_idents *>(state);
  if (!name) {
    *id = s.anonymous;
    s.anonymous += 2;
    return 1;
  }
  const auto found = s.ids.find(name);
  if (found != s.ids.end()) {
    *id = found->second;
    return 1;
  }
  if (!create) return 0;
  s.names.emplace_back(name);
  *id = 2 * static_cast<IDTYPE>(s.names.size());
  s.ids.emplace(name, *id);
  return 1;
}

long alloc_ident(void *, int, IDTYPE) { return 0; }
void free_ident(void *, int, IDTYPE) {}

char *print_ident(void *state, int, IDTYPE id) {
  name_idents &s = *static_cast<name_idents *>(state);
  if (id % 2 != 0 || id == 0 || id / 2 > s.names.size()) return nullptr;
  return const_cast<char *>(s.names[id / 2 - 1].c_str());
}

void close_idents(void *state) { delete static_cast<name_idents *>(state); }
void register_ident(void *, int, void *) {}

Agiddisc_t ordered_idents = {open_idents, map_ident,    alloc_ident,   free_ident,
                             print_ident, close_idents, register_ident};
Agdisc_t graph_discipline = {&AgMemDisc, &ordered_idents, &AgIoDisc};

// A graph laid out by dot, freed with its layout.
class gv_graph {
 public:
  gv_graph(GVC_t *gvc, const char *name)
      : gvc_(gvc), g_(agopen(text(name), Agdirected, &graph_discipline)) {}
  ~gv_graph() {
    if (laid_out_) gvFreeLayout(gvc_, g_);
    agclose(g_);
  }
  gv_graph(const gv_graph &) = delete;
  gv_graph &operator=(const gv_graph &) = delete;
  Agraph_t *get() const { return g_; }
  bool lay_out() {
    laid_out_ = gvLayout(gvc_, g_, "dot") == 0;
    return laid_out_;
  }

 private:
  GVC_t *gvc_;
  Agraph_t *g_;
  bool laid_out_ = false;
};

// The root of s's set, halving the path.
int root(std::vector<int> &parent, int s) {
  while (parent[s] != s) s = parent[s] = parent[parent[s]];
  return s;
}

// Stars joined by transitions, components ordered by their smallest star;
// transitions joining no star go to orphans.
std::vector<component> components_of(const znt_tpen_fichier &chart,
                                     std::vector<int> &orphans) {
  const int n = chart.nbr_etats();
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_transition_ends e = transition_ends(chart, chart.ma_table_transitions()[i]);
    if (!e.source || !e.target) continue;
    const int a = root(parent, static_cast<int>(e.source - chart.ma_table_etats()));
    const int b = root(parent, static_cast<int>(e.target - chart.ma_table_etats()));
    parent[std::max(a, b)] = std::min(a, b);
  }
  std::vector<component> components;
  std::vector<int> index(n, -1);  // component of each root
  std::vector<int> of_star(n);
  for (int s = 0; s < n; ++s) {
    const int r = root(parent, s);
    if (index[r] < 0) {
      index[r] = static_cast<int>(components.size());
      components.emplace_back();
    }
    of_star[s] = index[r];
    components[index[r]].stars.push_back(s);
  }
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_transition_ends e = transition_ends(chart, chart.ma_table_transitions()[i]);
    const znt_tpen_etat *star = e.source ? e.source : e.target;
    if (!star) {
      orphans.push_back(i);
      continue;
    }
    components[of_star[star - chart.ma_table_etats()]].transitions.push_back(i);
  }
  return components;
}

// A point of a spline, in units, y downwards.
znt_vertex point_on_cubic(const pointf *p, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
          a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

// Points along an edge's spline, from its tail to its head, in Graphviz's
// coordinates.
std::vector<znt_vertex> spline_samples(Agedge_t *e) {
  std::vector<znt_vertex> out;
  const splines *s = ED_spl(e);
  if (!s) return out;
  for (int i = 0; i < s->size; ++i) {
    const bezier &b = s->list[i];
    for (int k = 0; k + 3 < b.size; k += 3)
      for (int j = out.empty() ? 0 : 1; j <= samples_per_piece; ++j)
        out.push_back(point_on_cubic(b.list + k, static_cast<double>(j) / samples_per_piece));
  }
  return out;
}

double distance_to_segment(const znt_vertex &p, const znt_vertex &a, const znt_vertex &b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The vertices of v between first and last that a polyline through them
// needs to stay within tolerance of v (Douglas-Peucker), in order.
void bends(const std::vector<znt_vertex> &v, size_t first, size_t last,
           std::vector<znt_vertex> &out) {
  if (last <= first + 1) return;
  size_t far = first;
  double worst = bend_tolerance;
  for (size_t i = first + 1; i < last; ++i) {
    const double d = distance_to_segment(v[i], v[first], v[last]);
    if (d > worst) {
      worst = d;
      far = i;
    }
  }
  if (far == first) return;
  bends(v, first, far, out);
  out.push_back(v[far]);
  bends(v, far, last, out);
}

// The vertex at a fraction of a polyline's length.
znt_vertex along(const std::vector<znt_vertex> &v, double fraction) {
  double total = 0;
  for (size_t i = 1; i < v.size(); ++i) total += std::hypot(v[i].x - v[i - 1].x, v[i].y - v[i - 1].y);
  double left = total * fraction;
  for (size_t i = 1; i < v.size(); ++i) {
    const double l = std::hypot(v[i].x - v[i - 1].x, v[i].y - v[i - 1].y);
    if (l >= left && l > 0) {
      const double t = left / l;
      return {v[i - 1].x + t * (v[i].x - v[i - 1].x), v[i - 1].y + t * (v[i].y - v[i - 1].y)};
    }
    left -= l;
  }
  return v.back();
}

// An HTML label of a fixed size in points: Graphviz gives it exactly that
// room without measuring any text.
char *sized_label(Agraph_t *g, double width_units, double height_units) {
  const long w = std::lround(width_units * points_per_unit);
  const long h = std::lround(height_units * points_per_unit);
  const std::string html =
      "<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR><TD "
      "FIXEDSIZE=\"TRUE\" WIDTH=\"" +
      std::to_string(w) + "\" HEIGHT=\"" + std::to_string(h) + "\"></TD></TR></TABLE>";
  return agstrdup_html(g, text(html.c_str()));
}

std::string inches(double units) { return std::to_string(units); }

// The attributes of every graph, and those of large charts: straight
// transitions, no spline routing (most of dot's time), fewer network simplex
// and crossing-reduction rounds. Fewer rounds when placing nodes along the
// ranks can leave them closer than their room; such a component is laid out
// again without that limit.
struct graph_attribute {
  int kind;
  const char *name, *value;
  bool large_charts_only;
  bool limits_positions;
};
const graph_attribute attributes[] = {
    {AGRAPH, "rankdir", "TB", false, false},     {AGRAPH, "nodesep", "0.6", false, false},
    {AGRAPH, "ranksep", "0.6", false, false},    {AGRAPH, "splines", "line", true, false},
    {AGRAPH, "nslimit", "1", true, true},       {AGRAPH, "nslimit1", "1", true, false},
    {AGRAPH, "mclimit", "0.1", true, false},     {AGRAPH, "remincross", "false", true, false},
    {AGNODE, "shape", "box", false, false},      {AGNODE, "fixedsize", "true", false, false},
    {AGNODE, "label", "", false, false},         {AGNODE, "width", "1", false, false},
    {AGNODE, "height", "1", false, false},       {AGNODE, "group", "", false, false},
    {AGEDGE, "arrowhead", "none", false, false}, {AGEDGE, "label", "", false, false}};

// Whether any two of a laid-out component's star rooms and label rooms
// overlap.
bool crowded(const znt_tpen_fichier &chart, const component &c,
             const std::vector<star_room> &rooms, const znt_layout &layout) {
  std::vector<znt_box> boxes;
  for (int s : c.stars) {
    const znt_layout::star_place &p = layout.stars[s];
    const star_room &r = rooms[s];
    boxes.push_back({p.x - r.left, p.y - r.up, p.x + r.right, p.y + r.down});
  }
  for (int i : c.transitions) {
    const znt_tpen_transition &t = chart.ma_table_transitions()[i];
    const znt_transition_ends e = transition_ends(chart, t);
    if (attached_to_star(e)) continue;  // within its star's room
    const size_t characters = label_characters(chart, t);
    const znt_layout::transition_shape &shape = layout.transitions[i];
    if (characters > 0) boxes.push_back(label_room_at(shape.label_x, shape.label_y, characters));
  }
  for (size_t a = 0; a < boxes.size(); ++a)
    for (size_t b = 0; b < a; ++b)
      if (boxes[a].x0 < boxes[b].x1 && boxes[b].x0 < boxes[a].x1 && boxes[a].y0 < boxes[b].y1 &&
          boxes[b].y0 < boxes[a].y1)
        return true;
  return false;
}

// What dot is given for one transition, and what comes back.
struct edge_entry {
  int transition;
  Agedge_t *edge;
  Agnode_t *end;  // point node where a transition without target ends
  int source, target;  // star idents, target -1 for none
  size_t label_characters;
};

// Lays one component out with dot, in units with y downwards and its own
// origin; the places go into layout, and the extent of what the component
// draws (frames included) into extent.
bool lay_out_component(GVC_t *gvc, const znt_tpen_fichier &chart, const component &c, bool routed,
                       bool limited, znt_layout &layout, extent_box &extent, String &error) {
  gv_graph graph(gvc, "chart");
  Agraph_t *g = graph.get();
  for (const graph_attribute &a : attributes)
    if ((!routed || !a.large_charts_only) && (limited || !a.limits_positions))
      agattr(g, a.kind, text(a.name), text(a.value));

  const znt_tpen_etat *states = chart.ma_table_etats();
  const znt_tpen_transition *transitions = chart.ma_table_transitions();
  const attached_transitions attached = attached_to_stars(chart, c);
  // Each star a box as large as its room, name included; the star stands
  // off the box's centre by as much as its room is uneven. A plain star is a
  // circle.
  std::vector<Agnode_t *> node(chart.nbr_etats(), nullptr);
  std::vector<star_room> rooms(chart.nbr_etats());
  for (int s : c.stars) {
    Agnode_t *n = agnode(g, text(("s" + std::to_string(s)).c_str()), 1);
    const star_room &room = rooms[s] =
        room_of(chart, states[s], attached.loops[s], attached.initials[s]);
    const double r = laid_out_diameter(states[s]) / 2;
    if (room.left > r || room.right > r || room.up > r || room.down > r) {
      const std::string w = inches(room.left + room.right), h = inches(room.up + room.down);
      agset(n, text("width"), text(w.c_str()));
      agset(n, text("height"), text(h.c_str()));
    } else {
      const std::string d = inches(2 * r);
      agset(n, text("shape"), text("circle"));
      agset(n, text("width"), text(d.c_str()));
      agset(n, text("height"), text(d.c_str()));
    }
    node[s] = n;
  }
  std::vector<edge_entry> edges;
  for (int i : c.transitions) {
    const znt_tpen_transition &t = transitions[i];
    const znt_transition_ends e = transition_ends(chart, t);
    if (attached_to_star(e)) continue;  // placed with its star
    edge_entry entry{i, nullptr, nullptr, static_cast<int>(e.source - states),
                     e.target ? static_cast<int>(e.target - states) : -1, 0};
    Agnode_t *tail = node[e.source - states], *head;
    const std::string id = std::to_string(i);
    if (e.target) {
      head = node[e.target - states];
    } else {
      head = entry.end = agnode(g, text(("f" + id).c_str()), 1);
      agset(head, text("shape"), text("point"));
      agset(head, text("width"), text("0.05"));
      agset(head, text("height"), text("0.05"));
    }
    entry.edge = agedge(g, tail, head, text(("t" + id).c_str()), 1);
    entry.label_characters = label_characters(chart, t);
    if (entry.label_characters > 0) {
      const znt_box b = label_room_at(0, 0, entry.label_characters);
      agset(entry.edge, text("label"),
            sized_label(g, b.x1 - b.x0 + 2 * label_padding, b.y1 - b.y0 + 2 * label_padding));
    }
    edges.push_back(entry);
  }

  if (!graph.lay_out()) {
    error = "Graphviz could not lay the chart out";
    const size_t end = graphviz_errors.find_last_not_of("\n");
    if (end != String::npos) error += ": " + graphviz_errors.substr(0, end + 1);
    return false;
  }
  const double top = GD_bb(g).UR.y;
  auto unit = [&](pointf p) { return znt_vertex{p.x / points_per_unit, (top - p.y) / points_per_unit}; };
  auto centre = [&](Agnode_t *n) { return unit(ND_coord(n)); };

  for (int s : c.stars) {
    const star_room &room = rooms[s];
    const znt_vertex box = centre(node[s]);
    const znt_vertex p{box.x + (room.left - room.right) / 2, box.y + (room.up - room.down) / 2};
    layout.stars[s] = {p.x, p.y};
    place_attached(chart, states[s], rooms[s], p.x, p.y, layout);
    add_star(chart, rooms[s], p.x, p.y, layout, extent);
  }
  for (const edge_entry &entry : edges) {
    auto star_or_node = [&](int star, Agnode_t *n) {
      return star >= 0 ? znt_vertex{layout.stars[star].x, layout.stars[star].y} : centre(n);
    };
    std::vector<znt_vertex> v;
    v.push_back(star_or_node(entry.source, agtail(entry.edge)));
    if (routed) {
      // The route joins the centres of the boxes; it is moved gradually to
      // join the stars, which stand off those centres.
      const znt_vertex tail = centre(agtail(entry.edge)), head = centre(aghead(entry.edge));
      const znt_vertex to = star_or_node(entry.target, aghead(entry.edge));
      const double from_dx = v[0].x - tail.x, from_dy = v[0].y - tail.y;
      const double to_dx = to.x - head.x, to_dy = to.y - head.y;
      const std::vector<znt_vertex> samples = spline_samples(entry.edge);
      for (size_t k = 0; k < samples.size(); ++k) {
        const double t = samples.size() > 1 ? static_cast<double>(k) / (samples.size() - 1) : 0.5;
        const znt_vertex p = unit({samples[k].x, samples[k].y});
        v.push_back({p.x + (1 - t) * from_dx + t * to_dx, p.y + (1 - t) * from_dy + t * to_dy});
      }
    }
    v.push_back(star_or_node(entry.target, aghead(entry.edge)));

    // Through the bends of its route.
    std::vector<znt_vertex> points;
    bends(v, 0, v.size() - 1, points);
    if (entry.end) points.push_back(v.back());

    znt_layout::transition_shape &shape = layout.transitions[entry.transition];
    shape.points.clear();
    for (const znt_vertex &p : points) {
      shape.points.push_back(p.x);
      shape.points.push_back(p.y);
    }
    // The label's room centred where dot put the label; an empty label sits
    // on the middle of its line.
    const textlabel_t *label = ED_label(entry.edge);
    if (entry.label_characters > 0 && label && label->set) {
      const znt_vertex at = unit(label->pos);
      const znt_vertex p = label_position_centred_on(at.x, at.y, entry.label_characters);
      shape.label_x = p.x;
      shape.label_y = p.y;
    } else {
      const znt_vertex at = along(v, 0.5);
      shape.label_x = at.x;
      shape.label_y = at.y - 0.5;
    }
    add_transition(chart, entry.transition, layout, extent);
  }
  enter_beside_names(chart, c, layout);  // within the rooms, inside the extent
  if (limited && crowded(chart, c, rooms, layout)) {
    extent = extent_box();
    return lay_out_component(gvc, chart, c, routed, false, layout, extent, error);
  }
  return true;
}

// Shifts the places of a component's stars and transitions.
void shift(znt_layout &layout, const component &c, double dx, double dy) {
  for (int s : c.stars) {
    layout.stars[s].x += dx;
    layout.stars[s].y += dy;
  }
  for (int i : c.transitions) {
    znt_layout::transition_shape &shape = layout.transitions[i];
    for (size_t k = 0; k + 1 < shape.points.size(); k += 2) {
      shape.points[k] += dx;
      shape.points[k + 1] += dy;
    }
    shape.label_x += dx;
    shape.label_y += dy;
  }
}

}  // namespace

bool compute_layout(const znt_tpen_fichier &chart, znt_layout &layout, String &error) {
  layout.stars.assign(chart.nbr_etats(), {0, 0});
  layout.transitions.assign(chart.nbr_transitions(), {{}, 0, 0});
  std::vector<int> orphans;
  const std::vector<component> components = components_of(chart, orphans);

  const quiet_graphviz quiet;
  gv_context context;
  if (!context.get()) {
    error = "Graphviz could not start";
    return false;
  }
  std::vector<extent_box> extents(components.size());
  double area = 0, widest = 0;
  for (size_t k = 0; k < components.size(); ++k) {
    const size_t stars = components[k].stars.size();
    const bool routed = chart.nbr_etats() <= routed_chart_stars && stars <= routed_component_stars;
    if (stars > dot_component_stars)
      lay_out_layered(chart, components[k], layout, extents[k]);
    else if (!lay_out_component(context.get(), chart, components[k], routed, true, layout, extents[k],
                                error))
      return false;
    const extent_box &b = extents[k];
    area += (b.x1 - b.x0) * (b.y1 - b.y0);
    widest = std::max(widest, b.x1 - b.x0);
  }

  // Rows of components, left to right, the drawing some six times as wide
  // as high when the components are alike (screens are wider than high).
  const double row_width = std::max(widest, 2.5 * std::sqrt(area));
  double x = 0, y = 0, row_height = 0;
  for (size_t k = 0; k < components.size(); ++k) {
    const extent_box &b = extents[k];
    if (x > 0 && x + (b.x1 - b.x0) > row_width) {
      x = 0;
      y += row_height + component_gap;
      row_height = 0;
    }
    shift(layout, components[k], x - b.x0, y - b.y0);
    x += b.x1 - b.x0 + component_gap;
    row_height = std::max(row_height, b.y1 - b.y0);
  }

  // Transitions joined to no star, one row each below the components: their
  // points a unit apart, their label above them.
  y += row_height + component_gap;
  for (int i : orphans) {
    znt_layout::transition_shape &shape = layout.transitions[i];
    const size_t pairs = chart.ma_table_transitions()[i].liste_positions().size() / 2;
    shape.points.clear();
    for (size_t k = 0; k < pairs; ++k) {
      shape.points.push_back(frame_margin + static_cast<double>(k));
      shape.points.push_back(y + 1);
    }
    shape.label_x = frame_margin;
    shape.label_y = y;
    y += 1.5;
  }

  for (znt_layout::star_place &p : layout.stars) p = {on_grid(p.x), on_grid(p.y)};
  for (znt_layout::transition_shape &shape : layout.transitions) {
    for (double &v : shape.points) v = on_grid(v);
    shape.label_x = on_grid(shape.label_x);
    shape.label_y = on_grid(shape.label_y);
  }
  return true;
}

void apply_layout(znt_tpen_fichier &chart, const znt_layout &layout) {
  znt_tpen_etat *states = chart.ma_table_etats();
  for (int s = 0; s < chart.nbr_etats() && s < static_cast<int>(layout.stars.size()); ++s) {
    states[s].change_ma_posx(layout.stars[s].x);
    states[s].change_ma_posy(layout.stars[s].y);
  }
  znt_tpen_transition *transitions = chart.ma_table_transitions();
  for (int i = 0; i < chart.nbr_transitions() && i < static_cast<int>(layout.transitions.size());
       ++i) {
    const znt_tpen_transition &t = transitions[i];
    const znt_layout::transition_shape &shape = layout.transitions[i];
    transitions[i] = znt_tpen_transition(t.mon_ident_etat_amont(), t.mon_ident_etat_aval(),
                                         t.mon_type_trans(), shape.points, shape.label_x,
                                         shape.label_y, t.ma_priorite(), t.ma_receptivite(),
                                         t.mes_actions());
  }
  chart.change_modif_signature();
}

bool lay_out_chart(znt_tpen_fichier &chart, String &error) {
  znt_layout layout;
  if (!compute_layout(chart, layout, error)) return false;
  apply_layout(chart, layout);
  return true;
}
