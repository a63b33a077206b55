// The chart view drawn in a real window (under a virtual display), read back
// pixel by pixel: star discs, kind markers and background where they belong.
// Each screenshot is kept as screenshots/view_kind<k>.png in the test folder.
// Google Test comes before the toolkit, whose X11 headers define None.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>

#include "editor/visu.h"

namespace {

// A minimal PNG encoder: 8-bit RGB, unfiltered rows, stored deflate blocks.
class png_writer {
 public:
  static bool write(const String &path, const unsigned char *rgb, int w, int h) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
      raw.push_back('\0');
      raw.append(reinterpret_cast<const char *>(rgb + size_t(y) * w * 3), size_t(w) * 3);
    }
    std::string z = "\x78\x01";
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
      size_t n = std::min<size_t>(65535, raw.size() - pos);
      bool last = pos + n == raw.size();
      z.push_back(last ? 1 : 0);
      z.push_back(char(n & 0xff));
      z.push_back(char(n >> 8));
      z.push_back(char(~n & 0xff));
      z.push_back(char((~n >> 8) & 0xff));
      z.append(raw, pos, n);
      pos += n;
      if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
      a = (a + c) % 65521;
      b = (b + a) % 65521;
    }
    append32(z, (b << 16) | a);
    std::string header;
    append32(header, uint32_t(w));
    append32(header, uint32_t(h));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return bool(out);
  }

 private:
  static void append32(std::string &s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xff));
  }
  static uint32_t crc(const std::string &data) {
    uint32_t c = 0xffffffffu;
    for (unsigned char byte : data) {
      c ^= byte;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
  }
  static void chunk(std::ofstream &out, const char *type, const std::string &data) {
    std::string len, body = std::string(type) + data, sum;
    append32(len, uint32_t(data.size()));
    append32(sum, crc(body));
    out << len << body << sum;
  }
};

enum class colour { white, black, red, green, yellow, grey, other };

const char *name(colour c) {
  const char *names[] = {"white", "black", "red", "green", "yellow", "grey", "other"};
  return names[int(c)];
}

// Tolerant enough for a display with few colours.
colour classify(const unsigned char *p) {
  int r = p[0], g = p[1], b = p[2];
  auto hi = [](int v) { return v > 200; };
  auto lo = [](int v) { return v < 60; };
  if (hi(r) && hi(g) && hi(b) && r > 240 && g > 240 && b > 240) return colour::white;
  if (lo(r) && lo(g) && lo(b)) return colour::black;
  if (hi(r) && lo(g) && lo(b)) return colour::red;
  if (lo(r) && hi(g) && lo(b)) return colour::green;
  if (hi(r) && hi(g) && lo(b)) return colour::yellow;
  if (std::abs(r - g) < 20 && std::abs(g - b) < 20 && r >= 100 && r <= 240) return colour::grey;
  return colour::other;
}

// Four stars at units (2, 2) A, (6, 2) B, (2, 6) C, (6, 6) D, at scale 50 on
// a sheet at (10, 60): A's centre is the window pixel (110, 160). Transitions:
// A -> B strong, A -> C normal termination, B -> D suspension, C -> D weak.
class ViewScreenshot : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    window = std::make_unique<Fl_Window>(1000, 600, "view screenshot");
    window->end();
    view = std::make_unique<visusynccharts>();
    view->def_modele(GetParam());
    view->def_nom_module("m");
    const char *names[] = {"A", "B", "C", "D"};
    const double xy[][2] = {{2, 2}, {6, 2}, {2, 6}, {6, 6}};
    for (int i = 0; i < 4; ++i)
      view->add_fin_etat(znt_tpen_etat(1, names[i], xy[i][0], xy[i][1], znt_run_instance(-1, "")));
    view->add_fin_transition(znt_tpen_transition(0, 1, 1, {}, 4, 1.2));
    view->add_fin_transition(znt_tpen_transition(0, 2, 3, {}, 0.5, 4));
    view->add_fin_transition(znt_tpen_transition(1, 3, 2, {}, 6.5, 4));
    view->add_fin_transition(znt_tpen_transition(2, 3, 0, {}, 4, 6.6));
    view->fl_add_visusynccharts(window.get(), 10, 60, 950, 500, 50, 50);
    window->show();
    for (int i = 0; i < 50 && !window->shown(); ++i) Fl::wait(0.05);
    for (int i = 0; i < 10; ++i) {
      Fl::check();
      Fl::flush();
      usleep(10000);
    }
    window->make_current();
    pixels.reset(fl_read_image(nullptr, 0, 0, window->w(), window->h()));
    ASSERT_NE(pixels, nullptr);
    mkdir("screenshots", 0755);
    png_writer::write("screenshots/view_kind" + std::to_string(GetParam()) + ".png", pixels.get(),
                      window->w(), window->h());
  }
  void TearDown() override {
    view.reset();
    window->hide();
    Fl::check();
  }
  colour at(int x, int y) const {
    return classify(pixels.get() + (size_t(y) * window->w() + x) * 3);
  }
  bool black_near(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(x + dx, y + dy) == colour::black) return true;
    return false;
  }

  std::unique_ptr<Fl_Window> window;
  std::unique_ptr<visusynccharts> view;
  std::unique_ptr<unsigned char[]> pixels;
};

TEST_P(ViewScreenshot, StarsAreWhiteDiscsWithBlackOutlines) {
  const int centres[][2] = {{110, 160}, {310, 160}, {110, 360}, {310, 360}};
  for (const auto &c : centres) {
    EXPECT_EQ(name(at(c[0], c[1])), name(colour::white)) << c[0] << "," << c[1];
    EXPECT_EQ(name(at(c[0] - 15, c[1] + 10)), name(colour::white));
    EXPECT_TRUE(black_near(c[0] - 25, c[1])) << "outline left of " << c[0] << "," << c[1];
  }
  EXPECT_EQ(name(at(700, 500)), name(colour::grey));
  EXPECT_EQ(name(at(10, 59)), name(colour::grey));  // window background, above the sheet
}

TEST_P(ViewScreenshot, RedStartDotOnlyInSyncCharts) {
  // The dot is centred 35 pixels right of A's centre, 20 pixels wide.
  colour expected = GetParam() == 3 ? colour::red : colour::grey;
  EXPECT_EQ(name(at(145, 165)), name(expected));
  EXPECT_EQ(name(at(140, 157)), name(expected));
}

TEST_P(ViewScreenshot, GreenWedgeInEveryKind) {
  // The wedge stands on A's circle below it, apex 45 pixels below A's centre.
  EXPECT_EQ(name(at(110, 195)), name(colour::green));
  EXPECT_EQ(name(at(110, 190)), name(colour::green));
}

TEST_P(ViewScreenshot, YellowDotEndsTheSuspension) {
  // Centred on D's circle on the way to B; the line stops at its centre.
  EXPECT_EQ(name(at(315, 338)), name(colour::yellow));
  EXPECT_EQ(name(at(305, 331)), name(colour::yellow));
}

TEST_P(ViewScreenshot, ZigzagOnlyInOrvane) {
  // The zigzag leaves C's circle through (140, 370) and (150, 350).
  EXPECT_EQ(black_near(139, 368), GetParam() == 2);
  EXPECT_EQ(black_near(149, 352), GetParam() == 2);
}

INSTANTIATE_TEST_SUITE_P(EveryModelKind, ViewScreenshot, ::testing::Values(0, 1, 2, 3));

}  // namespace
