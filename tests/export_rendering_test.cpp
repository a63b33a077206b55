// What real readers draw from the exports: Xfig files through fig2dev, SVG
// files through rsvg-convert and Inkscape, for charts whose texts and shapes
// reach the edges of the drawing. Every picture must hold the whole drawing
// (no drawn pixel on its outermost rows and columns, where a cut would
// leave one) and nothing but the drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::RunResult;
using test_support::TempDir;

// A grey picture read from a binary PGM file.
struct Picture {
  int width = 0, height = 0;
  std::string pixels;
  bool dark(int x, int y) const {
    return static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]) < 128;
  }
};

// Converts a PNG on a white background to grey levels and reads it.
Picture read_png(const TempDir &dir, const std::string &png) {
  Picture p;
  const RunResult r = run_command("convert '" + png +
                                      "' -background white -flatten -colorspace Gray -depth 8 "
                                      "pgm:picture.pgm",
                                  dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string data = read_file(dir.file("picture.pgm"));
  size_t at = 0;
  std::vector<long> fields;
  while (fields.size() < 4 && at < data.size()) {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    const size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    const std::string field = data.substr(start, at - start);
    fields.push_back(field == "P5" ? 5 : std::strtol(field.c_str(), nullptr, 10));
  }
  if (fields.size() < 4 || fields[0] != 5) return p;
  p.width = static_cast<int>(fields[1]);
  p.height = static_cast<int>(fields[2]);
  p.pixels = data.substr(at + 1);
  if (p.pixels.size() != static_cast<size_t>(p.width) * p.height) p = Picture();
  return p;
}

// Drawn pixels on the outermost rows and columns, or -1 for no picture.
int border_ink(const Picture &p) {
  if (p.width < 3 || p.height < 3) return -1;
  int n = 0;
  for (int x = 0; x < p.width; ++x) n += p.dark(x, 0) + p.dark(x, p.height - 1);
  for (int y = 1; y + 1 < p.height; ++y) n += p.dark(0, y) + p.dark(p.width - 1, y);
  return n;
}

int ink(const Picture &p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.dark(x, y);
  return n;
}

znt_tpen_etat star(const String &name, double x, double y, const list_int &actions = {}) {
  return znt_tpen_etat(1, name, x, y, znt_run_instance(), actions);
}

znt_tpen_transition arc(int source, int target, const std::vector<double> &points, double lx,
                        double ly, const String &condition = "", int kind = 0) {
  return znt_tpen_transition(source, target, kind, points, lx, ly, 0, condition, {});
}

znt_tpen_fichier chart(int kind, const std::list<znt_tpen_etat> &states,
                       const std::list<znt_tpen_transition> &transitions,
                       const list_String &actions = {}) {
  znt_tpen_fichier d("M", kind, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, actions);
  d.parse_etats(states);
  d.parse_transitions(transitions);
  d.update_simple_connexite();
  d.raj_pre_post_transitions();
  return d;
}

// A name that would end its text object early and draw a polyline to
// (30000, 30000) and a text "INJECTED" if it were written unescaped.
const String injection =
    "x\\001\n2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 2\n         0 0 30000 30000\n"
    "4 0 0 50 -1 0 24 0.0000 4 135 780 0 0 INJECTED\\001";

struct Case {
  const char *name;
  znt_tpen_fichier chart;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::vector<Case> cases() {
  return {
      {"long_label_near_the_right_edge",
       chart(1, {star("A", 1, 1), star("B", 3, 1)},
             {arc(0, 1, {}, 2.2, 1.4, "request and not (busy or error or timeout) and WWWWMMMM")})},
      {"top_row_names",
       chart(1, {star("TopRowStarWithALongName", 1, 1), star("MMMMWWWW", 4, 1)},
             {arc(0, 1, {}, 2.5, 0.5, "go")})},
      {"star_at_the_origin",
       chart(3, {star("Origin", 0, 0), star("Next", 2, 0)},
             {arc(-1, 0, {-0.5, -0.5}, -0.5, -0.5), arc(0, 1, {}, 1, 0.2, "a", 1)})},
      {"six_actions_in_the_bottom_row",
       chart(0, {star("up", 1, 1), star("Bottom", 2, 3, {0, 1, 2, 3, 4, 5})},
             {arc(0, 1, {}, 1.5, 2, "a")},
             {"emit alarm", "emit WARNING", "count := count + 1", "emit done", "emit MMMM",
              "emit y"})},
      {"backslashes",
       chart(1, {star("back\\slash", 1, 1), star("x\\y", 3, 1)}, {arc(0, 1, {}, 2, 1.5, "a\\b")})},
      {"terminator_with_line_feeds", chart(1, {star(injection, 1, 1)}, {})},
      {"latin1", chart(1, {star("\xe9t\xe9 \xe0 la plage", 2, 1)}, {})},
      {"utf8", chart(1, {star("\xc3\xa9t\xc3\xa9 \xc3\xa0 la plage", 2, 1)}, {})},
  };
}

class ExportRendering : public testing::TestWithParam<Case> {
 protected:
  // Renders with the reader's command; the picture, checked for a clean
  // border.
  Picture render(const std::string &command, const std::string &png) {
    const RunResult r = run_command(command, dir.path());
    EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
    const Picture p = read_png(dir, png);
    EXPECT_GT(ink(p), 0) << png;
    EXPECT_EQ(border_ink(p), 0) << png;
    return p;
  }
  TempDir dir;
};

TEST_P(ExportRendering, Fig2devDrawsTheWholeXfigFigure) {
  const Case &c = GetParam();
  ASSERT_TRUE(c.chart.put_xfig(dir.file("chart.fig"), "M"));
  // 10 points of border around the figure's box: a text longer than its
  // length field would be cut at the picture's edge.
  const Picture p = render("fig2dev -L png -b 10 chart.fig chart.png", "chart.png");
  // The injected polyline would stretch the picture over 2000 pixels.
  EXPECT_LT(p.height, 400) << c.name;
  const std::string fig = read_file(dir.file("chart.fig"));
  EXPECT_EQ(fig.find("\n2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 2\n"), std::string::npos);
  EXPECT_EQ(fig.find("\n4 0 0 50 -1 0 24 0.0000 4 135 780 0 0 INJECTED"), std::string::npos);
}

TEST_P(ExportRendering, RsvgDrawsTheWholeSvgPage) {
  const Case &c = GetParam();
  ASSERT_TRUE(c.chart.put_inkscape(dir.file("chart.svg"), "M"));
  render("rsvg-convert chart.svg -o chart.png", "chart.png");
}

TEST_P(ExportRendering, InkscapeDrawsTheWholeSvgPage) {
  const Case &c = GetParam();
  ASSERT_TRUE(c.chart.put_inkscape(dir.file("chart.svg"), "M"));
  render("env -u DISPLAY inkscape --export-type=png --export-filename=chart.png "
         "--export-background=white --export-background-opacity=1 chart.svg",
         "chart.png");
}

INSTANTIATE_TEST_SUITE_P(Charts, ExportRendering, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// A Latin-1 chart and the same chart in UTF-8 draw the same picture, in every
// reader; the accented letters are drawn as such (Latin-1 is what fig2dev's
// PostScript fonts use).
TEST(ExportRenderingText, Latin1AndUtf8ChartsDrawTheSame) {
  const znt_tpen_fichier latin1 = chart(1, {star("\xe9t\xe9 \xe0 la plage", 2, 1)}, {});
  const znt_tpen_fichier utf8 = chart(1, {star("\xc3\xa9t\xc3\xa9 \xc3\xa0 la plage", 2, 1)}, {});
  TempDir dir;
  ASSERT_TRUE(latin1.put_xfig(dir.file("l.fig"), "M"));
  ASSERT_TRUE(utf8.put_xfig(dir.file("u.fig"), "M"));
  ASSERT_TRUE(latin1.put_inkscape(dir.file("l.svg"), "M"));
  ASSERT_TRUE(utf8.put_inkscape(dir.file("u.svg"), "M"));
  const char *const commands[] = {
      "fig2dev -L png -b 10 l.fig l.png && fig2dev -L png -b 10 u.fig u.png",
      "rsvg-convert l.svg -o l.png && rsvg-convert u.svg -o u.png",
  };
  for (const char *command : commands) {
    const RunResult r = run_command(command, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture l = read_png(dir, "l.png"), u = read_png(dir, "u.png");
    EXPECT_GT(ink(l), 0) << command;
    EXPECT_EQ(l.width, u.width) << command;
    EXPECT_EQ(l.pixels, u.pixels) << command;
  }
}

}  // namespace
