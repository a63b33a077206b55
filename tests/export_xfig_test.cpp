// Xfig export: header, state circles and texts, transition polylines and
// labels, truncation to Xfig units, and the files fig2dev must accept.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "export/export_paths.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;

// Fixed header the export writes before any object; a chart with no states and no transitions
// produces exactly this text and nothing more.
const std::string header =
    "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n";
// Xfig ellipse fields for a circle given by its radius, up to the centre. Each expectation appends
// the centre, both radii, the centre again and an end point on the circle to the right of the
// centre.
const std::string circle = " 1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 ";
// Text objects up to their height (always 330) and length fields.
const std::string centred = "4 1 0 50 -1 0 24 0.0000 4 330 ";
// Same text fields as centred but with justification 0 (left). These are used for the action
// column and for transition labels.
const std::string left = "4 0 0 50 -1 0 24 0.0000 4 330 ";
// Xfig open-polyline fields ending with join 0, cap 0, radius -1, forward arrow 1 and backward
// arrow 0. The vertex count follows on the same line, then the arrow line and the vertices.
const std::string arrow_polyline = "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 1 0 ";
// Arrowhead line written only after a polyline header whose forward-arrow flag is 1.
const std::string arrow = "        1 1 1.00 120.00 240.00\n";

// Type 1 gives a plain circle and type 2 a final state with an inner circle, as the tests below
// show. A run of -1 gives no run text.
znt_tpen_etat star(const String &name, double x, double y, int type = 1, int run = -1,
                   const list_int &actions = {}) {
  // The run instance is built from the ident, with an empty second argument.
  return znt_tpen_etat(type, name, x, y, znt_run_instance(run, ""), actions);
}

// Points are flat x,y pairs between the ends. -1 as source or target stands for no star, which
// gives an initial or final transition. (lx, ly) places the label.
znt_tpen_transition arc(int source, int target, const std::vector<double> &points, double lx,
                        double ly, int priority = 0, const String &condition = "",
                        const list_int &actions = {}) {
  // The third constructor argument is 1 in every transition these tests build.
  return znt_tpen_transition(source, target, 1, points, lx, ly, priority, condition, actions);
}

// A chart of the parallel-automata model with the given tables.
znt_tpen_fichier chart(const std::list<znt_tpen_etat> &states,
                       const std::list<znt_tpen_transition> &transitions,
                       const list_String &actions = {},
                       const std::list<znt_declaration_progs> &runs = {}) {
  // Module M of kind 1, with only the run and action tables filled in.
  znt_tpen_fichier d("M", 1, {}, {}, {}, {}, {}, {}, runs, {}, {}, {}, actions);
  // Stars go in before transitions because transitions name stars by their index in the star
  // table.
  d.parse_etats(states);
  d.parse_transitions(transitions);
  // Components and pre/post lists are not built by the two parse calls, so they are computed here
  // in the same order the loader uses.
  d.update_simple_connexite();
  d.raj_pre_post_transitions();
  return d;
}

// Exports the chart into dir and returns the file's text.
std::string xfig_of(const znt_tpen_fichier &d, const TempDir &dir) {
  const std::string path = dir.file("chart.fig");
  // A failed write is recorded, but the file is still read so the comparison reports what was
  // written.
  EXPECT_TRUE(d.put_xfig(path, "M"));
  return read_file(path);
}

// fig2dev renders the file without a complaint.
void expect_fig2dev_accepts(const TempDir &dir) {
  // Relative names are used with dir as the working directory, so the PNG lands beside the figure.
  const test_support::RunResult r = run_command("fig2dev -L png chart.fig chart.png", dir.path());
  // The status alone is not enough: fig2dev can warn on stderr and still exit 0, so stderr must
  // also be empty.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(XfigExportPath, DropsChartExtensionAndAddsFig) {
  const struct {
    const char *name, *path;
  } cases[] = {{"x.znt", "x.fig"}, {"x.fig", "x.fig"}, {"x", "x.fig"},
               {"demo.txt", "demo.txt.fig"}, {"dir.znt/x", "dir.znt/x.fig"}};
  // Only a trailing .znt is replaced. A .fig name is kept, any other extension gets .fig appended,
  // and a .znt inside a directory name is left alone.
  for (const auto &c : cases) EXPECT_EQ(xfig_export_path(c.name), c.path) << c.name;
}

TEST(XfigExport, EmptyChartIsTheHeaderAlone) {
  TempDir dir;
  // fig2dev refuses a figure without objects, so it is not asked here.
  EXPECT_EQ(xfig_of(chart({}, {}), dir), header);
}

TEST(XfigExport, NormalStateIsCircleThenNameThenEmptyLine) {
  TempDir dir;
  // The star at (2, 3) lands at (2000, 3000) because coordinates are scaled by 1000. The radius
  // 500 is half a chart unit, and the end point 2500 lies one radius right of the centre. The
  // empty line after the name text ends the state.
  EXPECT_EQ(xfig_of(chart({star("S", 2, 3)}, {}), dir),
            header + circle + "2000 3000 500 500 2000 3000 2500 3000\n" + centred +
                "201 2000 2420 S\\001\n\n");
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, FinalStateAddsInnerCircleWithOuterEndPoint) {
  TempDir dir;
  // The inner circle has radius 400 but reuses the outer end point 2500. The empty name still gets
  // a text object, with length field 0.
  EXPECT_EQ(xfig_of(chart({star("", 2, 3, 2)}, {}), dir),
            header + circle + "2000 3000 500 500 2000 3000 2500 3000\n" + circle +
                "2000 3000 400 400 2000 3000 2500 3000\n" + centred + "0 2000 2420 \\001\n\n");
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, RunModuleCentredAndActionsInColumnToTheRight) {
  TempDir dir;
  // The third field, SubModule, is the text the export centres under the state name.
  const znt_declaration_progs run("sub", "subfile", "SubModule", {}, {}, {});
  const std::string text =
      xfig_of(chart({star("S", 2, 3, 1, 0, {1, 0})}, {}, {"A", "B"}, {run}), dir);
  EXPECT_EQ(text, header + circle + "2000 3000 500 500 2000 3000 2500 3000\n" + centred +
                      "201 2000 2420 S\\001\n" + centred + "1681 2000 3100 SubModule\\001\n" + left +
                      "241 2900 3100 B\\001\n" + left + "260 2900 3400 A\\001\n\n");
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, TransitionBetweenStatesIsCutAtBothCircles) {
  TempDir dir;
  const std::string text = xfig_of(
      chart({star("A", 1, 1), star("B", 3, 1)}, {arc(0, 1, {}, 2, 1.5, 0, "go")}), dir);
  const std::string states = circle + "1000 1000 500 500 1000 1000 1500 1000\n" + centred +
                             "260 1000 420 A\\001\n\n" + circle +
                             "3000 1000 500 500 3000 1000 3500 1000\n" + centred +
                             "241 3000 420 B\\001\n\n";
  EXPECT_EQ(text, header + states + arrow_polyline + "2\n" + arrow +
                      "         1500 1000 2500 1000 \n" + left + "360 2000 2000 go\\001\n");
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, TransitionLabelCarriesPriorityConditionAndActions) {
  const struct {
    int priority;
    const char *condition;
    list_int actions;
    const char *label;  // length field, then the text
  } cases[] = {
      {2, "a", {0, 1}, "1746 2000 2000 <2> a/o1,o2"},
      {-1, "b", {}, "1416 2000 2000 <other> b"},
      {0, "c and d", {1}, "1500 2000 2000 c and d/o2"},
      {10, "", {}, "857 2000 2000 <10> "},
  };
  for (const auto &c : cases) {
    TempDir dir;
    const std::string text = xfig_of(
        chart({star("A", 1, 1), star("B", 3, 1)}, {arc(0, 1, {}, 2, 1.5, c.priority, c.condition, c.actions)},
              {"o1", "o2"}),
        dir);
    // The label is the last object written, so the last left-aligned text prefix starts it.
    const std::string last_line = text.substr(text.rfind("4 0 0"));
    EXPECT_EQ(last_line, left + c.label + "\\001\n") << c.label;
    expect_fig2dev_accepts(dir);
  }
}

// Texts are written as Xfig strings: backslashes doubled, control bytes and
// the upper half as octal escapes, UTF-8 converted to Latin-1; the length
// field measures the text as drawn.
TEST(XfigExport, TextsAreEscapedAndLatin1) {
  // Each case holds the name given to the state and what follows the centred-text prefix: length
  // field, position, then the escaped text.
  const struct {
    const char *what;
    std::string name, written;
  } cases[] = {
      {"backslash", "back\\slash", "1500 2000 2420 back\\\\slash"},
      {"terminator and line feed", "x\\001\n2 1 0", "1631 2000 2420 x\\\\001\\0122 1 0"},
      {"Latin-1", "\xe9t\xe9", "461 2000 2420 \\351t\\351"},
      {"UTF-8", "\xc3\xa9t\xc3\xa9", "461 2000 2420 \\351t\\351"},
      {"beyond Latin-1", "\xe2\x82\xac", "160 2000 2420 ?"},
      {"byte 1 would end the string", "a\x01" "b", "500 2000 2420 a?b"},
      {"tab and delete", "\t\x7f", "180 2000 2420 \\011\\177"},
      {"invalid UTF-8 is Latin-1", "\xc3(", "380 2000 2420 \\303("},
  };
  for (const auto &c : cases) {
    // A fresh directory per case means fig2dev checks each file on its own.
    TempDir dir;
    const std::string text = xfig_of(chart({star(c.name, 2, 3)}, {}), dir);
    EXPECT_EQ(text, header + circle + "2000 3000 500 500 2000 3000 2500 3000\n" + centred +
                        c.written + "\\001\n\n")
        << c.what;
    expect_fig2dev_accepts(dir);
  }
}

TEST(XfigExport, InitialTransitionStartsAtItsPointAndFinalEndsAtItsPoint) {
  TempDir dir;
  // Initial into A from (1, 3): only the end at A is moved onto the circle.
  // Final from A towards (3, 1): only the start at A is moved.
  const std::string text = xfig_of(
      chart({star("A", 1, 1)}, {arc(-1, 0, {1, 3}, 0.5, 2), arc(0, -1, {3, 1}, 2, 0.5)}), dir);
  const std::string states = circle + "1000 1000 500 500 1000 1000 1500 1000\n" + centred +
                             "260 1000 420 A\\001\n\n";
  EXPECT_EQ(text, header + states + arrow_polyline + "2\n" + arrow +
                      "         1000 3000 1000 1500 \n" + left + "0 500 2500 \\001\n" +
                      arrow_polyline + "2\n" + arrow + "         1500 1000 3000 1000 \n" + left +
                      "0 2000 1000 \\001\n");
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, TwoControlPointsAreKeptInOrder) {
  TempDir dir;
  // There are four vertices: the start cut on A towards (1, 3), the two points, then the end cut
  // on B coming from (3, 3), at (3000, 1500).
  const std::string text = xfig_of(
      chart({star("A", 1, 1), star("B", 3, 1)}, {arc(0, 1, {1, 3, 3, 3}, 2, 3)}), dir);
  EXPECT_NE(text.find(arrow_polyline + "4\n" + arrow +
                      "         1000 1500 1000 3000 3000 3000 3000 1500 \n"),
            std::string::npos)
      << text;
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, SingleVertexIsAPointWithoutArrow) {
  TempDir dir;
  // An initial transition without any point: its only vertex is the target centre.
  const std::string text = xfig_of(chart({star("A", 1, 1)}, {arc(-1, 0, {}, 0.5, 0.5, 0, "x")}), dir);
  // With one vertex the forward-arrow flag is 0, the count is 1 and no arrow line is written. The
  // vertex stays at the centre because there is no other point to aim the cut at.
  EXPECT_EQ(text.substr(text.find("2 1 0")), "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 1\n"
                                             "         1000 1000 \n" +
                                                 left + "180 500 1000 x\\001\n");
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, TransitionWithoutAnyVertexLeavesOnlyAnEmptyLine) {
  TempDir dir;
  const std::string text =
      xfig_of(chart({star("A", 1, 1)}, {arc(-1, -1, {}, 0.5, 0.5, 0, "lost")}), dir);
  // Both ends are -1 and there are no points, so neither a polyline nor a label is written, only
  // the empty line.
  EXPECT_EQ(text, header + circle + "1000 1000 500 500 1000 1000 1500 1000\n" + centred +
                      "260 1000 420 A\\001\n\n\n");
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, CoordinatesAreTruncatedTowardsZero) {
  TempDir dir;
  // 1.005 * 1000 is 1004.99999... and -0.0015 * 1000 is -1.5: truncation
  // gives 1004 and -1 where rounding or flooring would not.
  const std::string text =
      xfig_of(chart({star("A", 1, 1)}, {arc(-1, -1, {1.005, -0.0015}, -0.0015, 0)}), dir);
  EXPECT_NE(text.find("\n         1004 -1 \n" + left + "0 -1 500 \\001\n"), std::string::npos) << text;
  expect_fig2dev_accepts(dir);
}

TEST(XfigExport, UnwritablePathReportsFailureAndWritesNothing) {
  TempDir dir;
  const std::string path = dir.file("missing/chart.fig");
  // The directory missing does not exist, so the write fails and put_xfig returns false.
  EXPECT_FALSE(chart({star("S", 2, 3)}, {}).put_xfig(path, "M"));
  EXPECT_FALSE(test_support::file_exists(path));
}

}  // namespace
