// SVG export: document skeleton and page size, component frames, states with
// their texts, transition arrows and kind marks per model kind, zigzags,
// XML escapes; every file must be well formed and render.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_paths.h"
#include "export/svg.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;

// Closes the layer group opened at the end of head, then the svg root.
const std::string tail = "  </g>\n</svg>\n";

// The document up to the layer's start tag; origin is the view box's top left.
std::string head(const std::string &width, const std::string &height, const std::string &docname,
                 const std::string &origin = "0 0") {
  // Width and height are written both as the mm size and as the view box size, so every expected
  // page has equal numbers in both places.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<!-- Created with Inkscape -->\n"
         "\n"
         "<svg\n"
         "   width=\"" + width + "mm\"\n"
         "   height=\"" + height + "mm\"\n"
         "   viewBox=\"" + origin + " " + width + " " + height + "\"\n"
         "   version=\"1.1\"\n"
         "   id=\"svg2\"\n"
         "   sodipodi:docname=\"" + docname + "\"\n"
         "   inkscape:version=\"1.4.3 (0d15f75, 2025-12-25)\"\n"
         "   xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
         "   xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
         "   xmlns=\"http://www.w3.org/2000/svg\"\n"
         "   xmlns:svg=\"http://www.w3.org/2000/svg\">\n"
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
         "      <polyline points=\"5,4 10,6 5,8\"                 fill=\"none\" stroke=\"black\" "
         "stroke-width=\"1\" />\n"
         "    </marker>\n"
         "  </defs>\n"
         "\n"
         "  <g id=\"layer1\" inkscape:groupmode=\"layer\" inkscape:label=\"Layer 1\">\n";
}

// Chart coordinates are in units of 20 SVG units. A star at (2, 3) is drawn at translate(40,60).
// The run index and an empty string go into znt_run_instance.
znt_tpen_etat star(const String &name, double x, double y, int type = 1, int run = -1,
                   const list_int &actions = {}) {
  return znt_tpen_etat(type, name, x, y, znt_run_instance(run, ""), actions);
}

// A source of -1 makes an initial transition that starts from its first control point. Priority -1
// prefixes the label with <other>, and actions are appended after a slash.
znt_tpen_transition arc(int source, int target, int kind, const std::vector<double> &points,
                        double lx, double ly, int priority = 0, const String &condition = "",
                        const list_int &actions = {}) {
  return znt_tpen_transition(source, target, kind, points, lx, ly, priority, condition, actions);
}

// States and transitions are loaded first, and the derived data is computed afterwards, in the
// same sequence the rendering tests use.
znt_tpen_fichier chart(int kind, const std::list<znt_tpen_etat> &states,
                       const std::list<znt_tpen_transition> &transitions,
                       const list_String &actions = {},
                       const std::list<znt_declaration_progs> &runs = {}) {
  znt_tpen_fichier d("M", kind, {}, {}, {}, {}, {}, {}, runs, {}, {}, {}, actions);
  d.parse_etats(states);
  d.parse_transitions(transitions);
  d.update_simple_connexite();
  d.raj_pre_post_transitions();
  return d;
}

// Exports into dir, checks that the file is well-formed XML and renders, and
// returns its text.
std::string svg_of(const znt_tpen_fichier &d, const TempDir &dir) {
  // It uses EXPECT rather than ASSERT, so a lint or render failure is reported and the text is
  // still returned for the caller's own comparison.
  const std::string path = dir.file("chart.svg");
  EXPECT_TRUE(d.put_inkscape(path, "M"));
  const test_support::RunResult lint = run_command("xmllint --noout 'chart.svg'", dir.path());
  EXPECT_EQ(lint.status, 0) << lint.err;
  const test_support::RunResult render =
      run_command("rsvg-convert 'chart.svg' -o chart.png", dir.path());
  EXPECT_EQ(render.status, 0) << render.err;
  return read_file(path);
}

// The elements of a chart's last transition, between its <g> and </g> lines.
std::string transition_elements(const std::string &svg) {
  // rfind picks the last opening group, which holds the chart's last transition. The +4 skips
  // "<g>\n", and end drops that group's closing line plus the tail. If start passes end, the whole
  // text is returned, so the failure message shows everything.
  const size_t start = svg.rfind("<g>\n") + 4;
  const size_t end = svg.size() - std::string("</g>\n" + tail).size();
  return start <= end ? svg.substr(start, end - start) : svg;
}

// Stars at x 1 and 3 sit at 20 and 60. Trimming by the radius of 10 at each end gives 30 to 50, on
// row y 1 = 20.
const std::string arrow_1_to_3 =
    "  <polyline points=\"30,20 50,20\" stroke=\"#000\" stroke-width=\"1\" fill=\"none\" "
    "marker-end=\"url(#arrowhead)\" />\n";

TEST(SvgExportPath, DropsChartExtensionAndAddsSvg) {
  const struct {
    const char *name, *path;
  } cases[] = {{"x.znt", "x.svg"}, {"x.svg", "x.svg"}, {"x", "x.svg"}, {"x.znt.znt", "x.znt.svg"}};
  // Only the last .znt is dropped. A name with no extension, or one already ending in .svg, ends
  // in .svg.
  for (const auto &c : cases) EXPECT_EQ(inkscape_export_path(c.name), c.path) << c.name;
}

TEST(SvgExport, EmptyChartIsTheSkeletonWithAnEmptyLayer) {
  TempDir dir;
  // The page keeps half a unit of height, so that even an empty chart renders.
  EXPECT_EQ(svg_of(chart(1, {}, {}), dir), head("200", "10", dir.file("chart.svg")) + tail);
}

// The page keeps the width of ten units beyond the rightmost star and the
// height below the lowest drawn part, and grows (up and left too, the view
// box then starting above or left of 0) to hold everything drawn, with 2
// units of margin; width and height in mm are those of the view box.
TEST(SvgExport, PageEnclosesEverythingDrawn) {
  // All cases pass these six actions, but only the lowest-star case's star refers to them.
  const list_String six = {"emit a", "emit b", "emit c", "emit d", "emit e", "emit f"};
  const struct {
    const char *what;
    int kind;
    std::list<znt_tpen_etat> states;
    std::list<znt_tpen_transition> transitions;
    const char *view_box;
  } cases[] = {
      // Name of A (top row) from y -3; frame of B from x 0 (stroke from -0.5);
      // lowest frame line at 80, page height as before: 90.
      {"top-row name and frame at the left edge", 1, {star("A", 5, 1), star("B", 1, 3)}, {},
       "-2.5 -5 302.5 95"},
      // A label at y 5 is drawn half a unit lower; its frame ends at 6.
      {"label", 1, {star("A", 5, 1), star("B", 1, 3)}, {arc(0, 1, 0, {}, 3, 5)},
       "-2.5 -5 302.5 135"},
      // A control point at y 7; its frame ends at 7.5.
      {"control point", 1, {star("A", 5, 1), star("B", 1, 3)}, {arc(1, 0, 0, {4, 7}, 3, 2)},
       "-2.5 -5 302.5 165"},
      // Circle from -10.5, name from -23.
      {"star at the origin", 0, {star("S", 0, 0)}, {}, "-12.5 -25 212.5 55"},
      // The sixth action is centred at y 98: its text reaches 102.8.
      {"six actions on the lowest star", 0, {star("S", 2, 3, 1, -1, {0, 1, 2, 3, 4, 5})}, {},
       "0 0 240 104.8"},
      // 42 characters centred at x 250: 126 units each side.
      {"long label near the right edge", 0, {star("A", 1, 1), star("B", 3, 1)},
       {arc(0, 1, 0, {}, 12, 1, 0, "request and not (busy or error or timeout)")},
       "0 -5 378 55"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    const std::vector<std::string> lines =
        test_support::split_lines(svg_of(chart(c.kind, c.states, c.transitions, six), dir));
    ASSERT_GT(lines.size(), 6u);
    std::string x, y, width, height;
    // The view box holds four space-separated tokens. Width and height are compared as text, so
    // "302.5" must be written exactly so.
    std::istringstream(c.view_box) >> x >> y >> width >> height;
    EXPECT_EQ(lines[4], "   width=\"" + width + "mm\"") << c.what;
    EXPECT_EQ(lines[5], "   height=\"" + height + "mm\"") << c.what;
    EXPECT_EQ(lines[6], "   viewBox=\"" + std::string(c.view_box) + "\"") << c.what;
  }
}

TEST(SvgExport, StateCircleNameRunAndActions) {
  TempDir dir;
  const znt_declaration_progs run("d", "f", "Sub", {}, {}, {});
  // Star at (2, 3): the name is 15 above the centre, and the circle has radius 10.
  const std::string circle_group =
      "    <g transform=\"translate(40,60)\">\n"
      "      <text x=\"0\" y=\"-15\" font-size=\"8px\" text-anchor=\"middle\">S</text>\n"
      "      <circle cx=\"0\" cy=\"0\" r=\"10\" stroke=\"#000000\" fill=\"none\" />\n"
      "</g>\n";
  // Kind 0 keeps the loader's empty component list: no frame.
  EXPECT_EQ(svg_of(chart(0, {star("S", 2, 3)}, {}), dir),
            head("240", "90", dir.file("chart.svg")) + "<g>\n" + circle_group + "</g>\n" + tail);

  // Type 2 adds an inner circle of radius 7. Run 0 names the first run declaration, whose "Sub" is
  // written at the centre. Actions {1, 0} are listed in that order, B then A, 25 units right of
  // the centre at y 58 and 66, 8 apart.
  const std::string svg =
      svg_of(chart(0, {star("S", 2, 3, 2, 0, {1, 0})}, {}, {"A", "B"}, {run}), dir);
  EXPECT_EQ(svg.substr(svg.find("<g>\n")),
            "<g>\n" + circle_group +
                "    <g transform=\"translate(40,60)\">\n"
                "      <circle cx=\"0\" cy=\"0\" r=\"7\" stroke=\"#000000\" fill=\"none\" />\n"
                "</g>\n"
                "  <text x=\"40\" y=\"60\" font-size=\"8px\" text-anchor=\"middle\" "
                "dominant-baseline=\"middle\">Sub</text>\n"
                "  <text x=\"65\" y=\"58\" font-size=\"8\" text-anchor=\"start\" "
                "dominant-baseline=\"middle\">B</text>\n"
                "  <text x=\"65\" y=\"66\" font-size=\"8\" text-anchor=\"start\" "
                "dominant-baseline=\"middle\">A</text>\n"
                "</g>\n" +
                tail);
}

TEST(SvgExport, OneDashedFramePerComponent) {
  TempDir dir;
  const std::string svg = svg_of(
      chart(1, {star("A", 1, 1), star("B", 3, 1), star("C", 7, 4)}, {arc(0, 1, 0, {}, 2, 1.5)}),
      dir);
  const std::string layer =
      "  <g id=\"layer1\" inkscape:groupmode=\"layer\" inkscape:label=\"Layer 1\">\n";
  const size_t frames = svg.find(layer) + layer.size();
  // A (20, 20) and B (60, 20) share one frame spanning x 0 to 80, 20 units either side of their
  // centres. C alone, at (140, 80), gets 120 to 160 and 60 to 100.
  EXPECT_EQ(svg.substr(frames, svg.find("<g>\n") - frames),
            "<rect x=\"0\" y=\"0\" width=\"80\" height=\"50\" fill=\"none\" stroke=\"black\" "
            "stroke-width=\"1\" stroke-dasharray=\"4,4\" />\n"
            "<rect x=\"120\" y=\"60\" width=\"40\" height=\"40\" fill=\"none\" stroke=\"black\" "
            "stroke-width=\"1\" stroke-dasharray=\"4,4\" />\n");
}

TEST(SvgExport, TransitionDrawingDependsOnKindAndModel) {
  const std::string nothing;
  // The red dot sits 3 units past the start (33), and the yellow dot 3 units before the end (47)
  // on a line without an arrowhead. The triangle's tip is 6 units past the start.
  const std::string red_dot =
      arrow_1_to_3 + "  <circle cx=\"33\" cy=\"20\" r=\"3\" fill=\"#ff1414\" stroke=\"none\" />\n";
  const std::string yellow_dot =
      "  <polyline points=\"30,20 50,20\" stroke=\"#000\" stroke-width=\"1\" fill=\"none\"/>\n"
      "  <circle cx=\"47\" cy=\"20\" r=\"3\" fill=\"#ffff00\" stroke=\"none\" />\n";
  const std::string triangle =
      arrow_1_to_3 +
      "  <polygon points=\"36,20 30,23.2 30,16.8\" fill=\"#65f200\" stroke=\"none\" />\n";
  // Zigzag offsets (+5,+5), (+5,-10), (+5,+5) from 30 reach 45. An arrowed line covers the last 5
  // units.
  const std::string zigzag =
      "  <polyline points=\"30,20 35,25 40,15 45,20 \" stroke=\"#000\" stroke-width=\"1\" "
      "fill=\"none\" />\n"
      "  <line x1=\"45\" y1=\"20\" x2=\"50\" y2=\"20\" stroke=\"#000\" stroke-width=\"1\" "
      "marker-end=\"url(#arrowhead)\" />\n";
  // [transition kind][model kind]
  const std::string expected[4][4] = {
      {arrow_1_to_3, arrow_1_to_3, zigzag, arrow_1_to_3},
      {arrow_1_to_3, arrow_1_to_3, arrow_1_to_3, red_dot},
      {nothing, nothing, nothing, yellow_dot},
      {nothing, nothing, triangle, triangle},
  };
  for (int kind = 0; kind < 4; ++kind) {
    for (int model = 0; model < 4; ++model) {
      TempDir dir;
      const std::string svg =
          svg_of(chart(model, {star("A", 1, 1), star("B", 3, 1)}, {arc(0, 1, kind, {}, 2, 0.5)}), dir);
      EXPECT_EQ(transition_elements(svg), expected[kind][model])
          << "transition kind " << kind << ", model kind " << model;
    }
  }
}

TEST(SvgExport, InitialTransitionHasArrowWhateverItsKind) {
  TempDir dir;
  // Transition kind 3 draws nothing for model 0 in the table above, but an initial one still gets
  // an arrow. It runs from the control point (1, 3) = (20, 60) to A's circle at (20, 20 + 10) =
  // (20, 30).
  const std::string svg =
      svg_of(chart(0, {star("A", 1, 1)}, {arc(-1, 0, 3, {1, 3}, 1.5, 2.5)}), dir);
  EXPECT_EQ(transition_elements(svg),
            "  <polyline points=\"20,60 20,30\" stroke=\"#000\" stroke-width=\"1\" fill=\"none\" "
            "marker-end=\"url(#arrowhead)\" />\n");
}

TEST(SvgExport, ZigzagFollowsFirstToLastDirectionThenControlPoints) {
  TempDir dir;
  const std::string svg = svg_of(
      chart(2, {star("A", 1, 1), star("B", 3, 1)}, {arc(0, 1, 0, {2, 2}, 2, 2.5)}), dir);
  // A (20, 20), control point (40, 40), B (60, 20). The start 27.0711 is 20 + 10·0.7071, trimmed
  // along the diagonal. The zigzag offsets are those of the horizontal case. The polyline then
  // runs to (40, 40), and the arrowed line ends 10·0.7071 from B's centre.
  EXPECT_EQ(transition_elements(svg),
            "  <polyline points=\"27.0711,27.0711 32.0711,32.0711 37.0711,22.0711 "
            "42.0711,27.0711 40,40 \" stroke=\"#000\" stroke-width=\"1\" fill=\"none\" />\n"
            "  <line x1=\"40\" y1=\"40\" x2=\"52.9289\" y2=\"27.0711\" stroke=\"#000\" "
            "stroke-width=\"1\" marker-end=\"url(#arrowhead)\" />\n");
}

TEST(SvgExport, TransitionWithFewerThanTwoVerticesWritesOnlyItsLabel) {
  TempDir dir;
  // Source and target -1 leave only the control point as a vertex. The label at (1, 2) = (20, 40)
  // is written at (30, 50).
  const std::string svg =
      svg_of(chart(3, {star("A", 1, 1)}, {arc(-1, -1, 1, {1.5, 2}, 1, 2, 0, "a")}), dir);
  EXPECT_EQ(transition_elements(svg),
            "  <text x=\"30\" y=\"50\" font-size=\"8\" text-anchor=\"middle\" "
            "dominant-baseline=\"middle\">a</text>\n");
}

TEST(SvgExport, LabelIsEscapedAndShiftedByTenUnits) {
  TempDir dir;
  // Priority -1 adds <other>, and action 0 adds /o. The label (2, 0.5) = (40, 10) moves to (50,
  // 20). The text precedes the arrow.
  const std::string svg = svg_of(chart(1, {star("A", 1, 1), star("B", 3, 1)},
                                       {arc(0, 1, 0, {}, 2, 0.5, -1, "a & b", {0})}, {"o"}),
                                 dir);
  EXPECT_EQ(transition_elements(svg),
            "  <text x=\"50\" y=\"20\" font-size=\"8\" text-anchor=\"middle\" "
            "dominant-baseline=\"middle\">&lt;other&gt; a &amp; b/o</text>\n" +
                arrow_1_to_3);
}

TEST(SvgExport, NamesAndDocnameAreEscaped) {
  TempDir dir;
  const std::string subdir = dir.file("a&\"b\"");
  // Single quotes around the name keep the shell from reading its & and double quotes.
  ASSERT_EQ(run_command("mkdir '" + subdir + "'", dir.path()).status, 0);
  const znt_tpen_fichier d = chart(0, {star("<S&T>", 1, 1), star("\xe9t\xe9", 3, 1)}, {});
  const std::string path = subdir + "/chart.svg";
  ASSERT_TRUE(d.put_inkscape(path, "M"));
  const std::string svg = read_file(path);
  // The docname attribute holds the full path with & and " escaped. The Latin-1 byte 0xE9 of the
  // second name comes out as its two-byte UTF-8 form.
  EXPECT_NE(svg.find("sodipodi:docname=\"" + dir.path() + "/a&amp;&quot;b&quot;/chart.svg\""),
            std::string::npos);
  EXPECT_NE(svg.find(">&lt;S&amp;T&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find(">\xc3\xa9t\xc3\xa9</text>"), std::string::npos);
  const test_support::RunResult lint = run_command("xmllint --noout chart.svg", subdir);
  EXPECT_EQ(lint.status, 0) << lint.err;
  const test_support::RunResult render = run_command("rsvg-convert chart.svg -o c.png", subdir);
  EXPECT_EQ(render.status, 0) << render.err;
}

TEST(SvgExport, XmlEscape) {
  const struct {
    const char *text, *escaped;
  } cases[] = {
      {"<other> a", "&lt;other&gt; a"},
      {"a & \"b\"", "a &amp; &quot;b&quot;"},
      {"plain 'quoted'", "plain 'quoted'"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},             // UTF-8 kept
      {"caf\xe9", "caf\xc3\xa9"},                 // Latin-1 re-encoded
      {"\xe0\x80\x80", "\xc3\xa0\xc2\x80\xc2\x80"},  // overlong form is not UTF-8
      {"a\x01" "b", "a\xef\xbf\xbd" "b"},         // control character replaced
      {"tab\tline\n", "tab\tline\n"},
  };
  for (const auto &c : cases) EXPECT_EQ(xml_escape(c.text), c.escaped) << c.text;
}

TEST(SvgExport, UnitVector) {
  const std::vector<znt_vertex> v = {{0, 0}, {3, 4}, {3, 4.00005}, {-2, 0}};
  znt_vertex u{7, 7};
  // From v[0] to v[1]: (3, 4) / 5 = (0.6, 0.8).
  ASSERT_TRUE(unit_vector(v, 0, 1, u));
  EXPECT_DOUBLE_EQ(u.x, 0.6);
  EXPECT_DOUBLE_EQ(u.y, 0.8);
  ASSERT_TRUE(unit_vector(v, 0, 3, u));
  EXPECT_DOUBLE_EQ(u.x, -1);
  EXPECT_DOUBLE_EQ(u.y, 0);
  // Reset so the failing calls can be shown to leave u untouched.
  u = {7, 7};
  EXPECT_FALSE(unit_vector(v, 1, 2, u));  // closer than 0.0001
  EXPECT_FALSE(unit_vector(v, 1, 1, u));
  EXPECT_EQ(u.x, 7);
  EXPECT_EQ(u.y, 7);
}

TEST(SvgExport, UnwritablePathReportsFailure) {
  TempDir dir;
  // The missing subdirectory is not created: put_inkscape reports false.
  EXPECT_FALSE(chart(1, {star("S", 1, 1)}, {}).put_inkscape(dir.file("missing/chart.svg"), "M"));
}

}  // namespace
