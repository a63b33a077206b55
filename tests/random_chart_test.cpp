// The random chart generator: one seed gives one chart and one trace, and
// what it writes loads back as the chart it drew.
#include "random_chart.h"

#include <gtest/gtest.h>

#include <sstream>

#include "chartfile/parse_znt.h"
#include "test_support.h"

namespace {

using random_chart::Chart;
using random_chart::Options;

String chart_file_text(const Chart &c) {
  std::ostringstream out;
  random_chart::build(c)->put_znt(out, c.module);
  return out.str();
}

TEST(RandomChart, OneSeedOneChartAndTrace) {
  Options o;
  o.runs = 2;
  for (unsigned seed = 0; seed < 20; ++seed) {
    std::mt19937 first(seed), second(seed);
    const Chart a = random_chart::random_chart(first, o), b = random_chart::random_chart(second, o);
    EXPECT_EQ(chart_file_text(a), chart_file_text(b)) << seed;
    EXPECT_EQ(random_chart::trace_text(a, random_chart::random_trace(first, a, 10)),
              random_chart::trace_text(b, random_chart::random_trace(second, b, 10)));
  }
}

// Written charts reload to the same file text, runs included; the drawn
// shape holds (every star in a component with an initial transition,
// priorities from the whole range).
TEST(RandomChart, WrittenChartsReloadAsDrawn) {
  Options o;
  o.runs = 2;
  std::mt19937 rng(5);
  bool big_priority = false, default_priority = false;
  for (int round = 0; round < 40; ++round) {
    const Chart c = random_chart::random_chart(rng, o);
    test_support::TempDir dir;
    const String path = random_chart::write(c, dir.path());
    ASSERT_FALSE(path.empty());
    auto loaded = parse_silently(path);
    ASSERT_TRUE(loaded) << round;
    std::ostringstream again;
    loaded->put_znt(again, c.module);
    EXPECT_EQ(again.str(), chart_file_text(c)) << round;
    for (const Chart &r : c.runs) EXPECT_TRUE(parse_silently(dir.file(r.file + ".znt")));
    for (const auto &t : c.transitions) {
      big_priority |= t.priority >= 1000;
      default_priority |= t.priority == -1;
    }
    auto doc = random_chart::build(c);
    for (const list_int &component : doc->mes_composantes()) {
      bool initial = false;
      for (const auto &t : c.transitions)
        for (int s : component) initial |= t.source == -1 && t.target == s;
      EXPECT_TRUE(initial) << round;
    }
  }
  EXPECT_TRUE(big_priority);
  EXPECT_TRUE(default_priority);
}

}  // namespace
