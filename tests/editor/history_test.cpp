// The edit history: a bounded stack of chart snapshots, newest first.
#include <gtest/gtest.h>

#include <memory>

#include "editor/zentix_int_lien.h"

namespace {

// A view told apart by its module name.
std::unique_ptr<visusynccharts> named_view(const String &name) {
  // Each call builds a fresh view held by a temporary pointer that is freed at the end of the
  // calling statement, so memorize has to keep its own copy for any later previous() to return it.
  auto view = std::make_unique<visusynccharts>();
  view->def_nom_module(name);
  return view;
}

String name_of(const std::unique_ptr<visusynccharts> &view) {
  return view ? view->mon_nom_module() : String("<none>");
}

TEST(History, NewHistoryIsEmpty) {
  enregvisusynccharts history;
  EXPECT_EQ(history.previous(), nullptr);
}

TEST(History, ReturnsSnapshotsNewestFirstThenNothing) {
  enregvisusynccharts history;
  // Stored A, B, C come back as C, B, A; once empty, previous() keeps giving null instead of
  // wrapping around to old snapshots.
  for (const char *name : {"A", "B", "C"}) history.memorize(named_view(name).get());
  EXPECT_EQ(name_of(history.previous()), "C");
  EXPECT_EQ(name_of(history.previous()), "B");
  EXPECT_EQ(name_of(history.previous()), "A");
  EXPECT_EQ(history.previous(), nullptr);
  EXPECT_EQ(history.previous(), nullptr);
}

TEST(History, StoresACopyNotTheViewItself) {
  enregvisusynccharts history;
  auto view = named_view("before");
  history.memorize(view.get());
  view->def_nom_module("after");
  EXPECT_EQ(name_of(history.previous()), "before");
}

// Of 1000 stores only 999 survive: previous() returns 999 down to 1, and the oldest, 0, has been
// pushed out.
TEST(History, KeepsTheLast999Of1000) {
  enregvisusynccharts history;
  for (int i = 0; i < 1000; ++i) history.memorize(named_view(std::to_string(i)).get());
  for (int i = 999; i >= 1; --i) ASSERT_EQ(name_of(history.previous()), std::to_string(i));
  EXPECT_EQ(history.previous(), nullptr);  // snapshot 0 was dropped
}

// 2500 stores go past the end of the ring more than once; the 999 newest, 2499 down to 1501, still
// come back in order, and storing after emptying works again.
TEST(History, KeepsWorkingAroundTheRing) {
  enregvisusynccharts history;
  for (int i = 0; i < 2500; ++i) history.memorize(named_view(std::to_string(i)).get());
  for (int i = 2499; i >= 1501; --i) ASSERT_EQ(name_of(history.previous()), std::to_string(i));
  EXPECT_EQ(history.previous(), nullptr);
  history.memorize(named_view("fresh").get());
  EXPECT_EQ(name_of(history.previous()), "fresh");
  EXPECT_EQ(history.previous(), nullptr);
}

// Taking B out and then storing C puts C where B was, so the order becomes C then A and B is gone.
TEST(History, StoringAfterTakingOutReplacesTheTakenSnapshot) {
  enregvisusynccharts history;
  history.memorize(named_view("A").get());
  history.memorize(named_view("B").get());
  EXPECT_EQ(name_of(history.previous()), "B");
  history.memorize(named_view("C").get());
  EXPECT_EQ(name_of(history.previous()), "C");
  EXPECT_EQ(name_of(history.previous()), "A");
  EXPECT_EQ(history.previous(), nullptr);
}

// A null view is ignored: A stays the only snapshot.
TEST(History, StoringNothingChangesNothing) {
  enregvisusynccharts history;
  history.memorize(named_view("A").get());
  history.memorize(nullptr);
  EXPECT_EQ(name_of(history.previous()), "A");
  EXPECT_EQ(history.previous(), nullptr);
}

}  // namespace
