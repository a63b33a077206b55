// Selection in move mode (click, shift-click, rubber band, select all),
// Delete and moves of the selection as one step each, the double click that
// opens an item's dialog in every mode, and the context menu, which creates
// nothing unless an entry is picked.
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <vector>

#include "dialog_script.h"
#include "editor/formspp.h"
#include "editor/visu.h"

namespace {

struct null_recorder : ofl_recorder {
  void record(const ofl_call &) override {}
};

// A SyncCharts chart: stars A (2, 2), B (6, 2), C (12, 8); A -> B labelled
// at (4, 3), B -> C labelled at (9, 5). Sheet point (u, v) is the window
// pixel (10 + 30u, 60 + 30v).
class ViewSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    fl_dialog_hooks().message = [this](const String &text) { messages.push_back(text); };
    view.def_modele(3);
    view.def_nom_module("m");
    view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
    view.ma_vision().set_recorder(&recorder);
    view.add_fin_etat(znt_tpen_etat(1, "A", 2, 2, znt_run_instance(-1, "")));
    view.add_fin_etat(znt_tpen_etat(1, "B", 6, 2, znt_run_instance(-1, "")));
    view.add_fin_etat(znt_tpen_etat(1, "C", 12, 8, znt_run_instance(-1, "")));
    view.add_fin_transition(znt_tpen_transition(0, 1, 1, {}, 4, 3));
    view.add_fin_transition(znt_tpen_transition(1, 2, 1, {}, 9, 5));
    view.change_mode(visusynccharts::mode_move);
  }
  void TearDown() override {
    fl_reset_dialog_hooks();
    visusynccharts::context_menu_hook = nullptr;
  }
  static int px(double u) { return static_cast<int>(10 + 30 * u); }
  static int py(double v) { return static_cast<int>(60 + 30 * v); }
  void click(double u, double v, bool shift = false) {
    view.push(px(u), py(v), shift, false);
    view.release(px(u), py(v));
  }
  void drag(double u1, double v1, double u2, double v2) {
    view.push(px(u1), py(v1), false, false);
    view.drag(px(u2), py(v2), 0, 0);
    view.release(px(u2), py(v2));
  }
  std::vector<int> stars() const {
    return {view.selected_stars().begin(), view.selected_stars().end()};
  }
  std::vector<int> transitions() const {
    return {view.selected_transitions().begin(), view.selected_transitions().end()};
  }
  const znt_tpen_etat &st(int i) { return view.ma_table_etats()[i]; }

  Fl_Window window{1000, 600};
  null_recorder recorder;
  visusynccharts view;
  std::vector<String> messages;
};

TEST_F(ViewSelection, ClickSelectsShiftClickTogglesEmptyClickClears) {
  click(2, 2);
  EXPECT_EQ(stars(), std::vector<int>{0});
  click(6, 2, true);
  EXPECT_EQ(stars(), (std::vector<int>{0, 1}));
  click(2, 2, true);
  EXPECT_EQ(stars(), std::vector<int>{1});
  click(8, 4);  // on the transition B -> C
  EXPECT_EQ(stars(), std::vector<int>{});
  EXPECT_EQ(transitions(), std::vector<int>{1});
  click(15, 15);
  EXPECT_TRUE(stars().empty());
  EXPECT_TRUE(transitions().empty());
  EXPECT_FALSE(view.history().can_undo());  // selecting is no edit
}

TEST_F(ViewSelection, RubberBandSelectsStarsAndTheTransitionsAmongThem) {
  drag(1, 1, 7, 4);
  EXPECT_FALSE(view.band_active());
  EXPECT_EQ(stars(), (std::vector<int>{0, 1}));
  EXPECT_EQ(transitions(), std::vector<int>{0});
  view.select_all();
  EXPECT_EQ(stars(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(transitions(), (std::vector<int>{0, 1}));
}

TEST_F(ViewSelection, DeleteRemovesTheSelectionAsOneStep) {
  drag(1, 1, 7, 4);
  ASSERT_TRUE(view.delete_selection());
  ASSERT_EQ(view.nbr_etats(), 1);
  EXPECT_EQ(view.nbr_transitions(), 0);  // B -> C went with B
  EXPECT_TRUE(stars().empty());
  ASSERT_TRUE(view.undo());
  EXPECT_EQ(view.nbr_etats(), 3);
  EXPECT_EQ(view.nbr_transitions(), 2);
  EXPECT_FALSE(view.undo());
}

// Text that holds no chart fragment pastes nothing and says so; the chart
// and its history are untouched.
TEST_F(ViewSelection, PastingTextThatIsNoChartSaysSo) {
  for (const char *text : {"", "hello", "Star:\n;\n", "Name: m : synccharts_model:;\n"}) {
    SCOPED_TRACE(text);
    messages.clear();
    EXPECT_FALSE(view.paste_text(text));
    EXPECT_EQ(messages,
              std::vector<String>({"Paste: the clipboard holds no stars or transitions of a chart."}));
    EXPECT_EQ(view.nbr_etats(), 3);
    EXPECT_EQ(view.nbr_transitions(), 2);
    EXPECT_FALSE(view.undo());
  }
  click(2, 2);
  const String copied = view.copy_selection();
  messages.clear();
  EXPECT_TRUE(view.paste_text(copied));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(view.nbr_etats(), 4);
}

// Dragging one selected star moves the whole selection; the transition
// between moving stars moves whole, the one to C takes its label half way.
TEST_F(ViewSelection, DraggingASelectedStarMovesTheSelectionAsOneStep) {
  drag(1, 1, 7, 4);
  drag(2, 2, 4, 5);
  EXPECT_EQ(st(0).ma_posx(), 4);
  EXPECT_EQ(st(0).ma_posy(), 5);
  EXPECT_EQ(st(1).ma_posx(), 8);
  EXPECT_EQ(st(1).ma_posy(), 5);
  EXPECT_EQ(st(2).ma_posx(), 12);
  EXPECT_EQ(view.ma_table_transitions()[0].posx_receptivite(), 6);
  EXPECT_EQ(view.ma_table_transitions()[0].posy_receptivite(), 6);
  EXPECT_EQ(view.ma_table_transitions()[1].posx_receptivite(), 10);
  EXPECT_EQ(view.ma_table_transitions()[1].posy_receptivite(), 6.5);
  EXPECT_EQ(view.history().undo_steps(), 1u);
  view.undo();
  EXPECT_EQ(st(0).ma_posx(), 2);
  EXPECT_EQ(st(1).ma_posy(), 2);
}

// An undo in the middle of a drag undoes what the drag did so far; the rest
// of the drag changes nothing.
TEST_F(ViewSelection, UndoInTheMiddleOfADragUndoesItSoFar) {
  view.push(px(2), py(2), false, false);
  view.drag(px(4), py(3), 0, 0);
  ASSERT_TRUE(view.undo());
  EXPECT_EQ(st(0).ma_posx(), 2);
  view.drag(px(7), py(7), 0, 0);
  view.release(px(7), py(7));
  EXPECT_EQ(st(0).ma_posx(), 2);
  EXPECT_TRUE(view.history().can_redo());
}

// In every mode: the dialog opens, and in insert mode the second click of a
// double click adds neither a star nor a loop.
TEST_F(ViewSelection, DoubleClickOpensTheDialogInEveryMode) {
  for (int mode : {visusynccharts::mode_insert, visusynccharts::mode_edit,
                   visusynccharts::mode_move, visusynccharts::mode_delete}) {
    SCOPED_TRACE(mode);
    view.change_mode(mode);
    bool opened = false;
    Script script({[&](OFD_dialog &d) {
      opened = dynamic_cast<OFD_star_form *>(&d) != nullptr;
      d.form()->hide();
    }});
    view.push(px(2), py(2), false, true);
    view.release(px(2), py(2));
    EXPECT_TRUE(opened);
    EXPECT_EQ(view.nbr_etats(), 3);
    EXPECT_EQ(view.nbr_transitions(), 2);
  }
}

TEST_F(ViewSelection, ContextMenuEntriesByItem) {
  auto labels = [&](int kind, int index) {
    std::vector<String> out;
    for (const view_context_item &i : view.context_items(kind, index)) out.push_back(i.label);
    return out;
  };
  EXPECT_EQ(labels(visusynccharts::hl_star, 0),
            (std::vector<String>{"Edit...", "Delete", "Add transition from here", "Run/none"}));
  const std::vector<String> transition = labels(visusynccharts::hl_transition, 1);
  ASSERT_EQ(transition.size(), 14u);
  EXPECT_EQ(transition[2], "Priority/Default");
  EXPECT_EQ(transition[13], "Priority/10");
  EXPECT_EQ(labels(visusynccharts::hl_none, 0), (std::vector<String>{"Paste", "Select all"}));
}

// A right click (the menu dismissed) creates nothing in insert mode; its
// entries delete, connect and set the priority, each one step.
TEST_F(ViewSelection, ContextMenuActsOnlyThroughItsEntries) {
  view.change_mode(visusynccharts::mode_insert);
  visusynccharts::context_menu_hook = [](const std::vector<view_context_item> &) { return -1; };
  view.context_menu(px(15), py(12));
  view.context_menu(px(2), py(2));
  EXPECT_EQ(view.nbr_etats(), 3);
  EXPECT_EQ(view.nbr_transitions(), 2);

  using item = view_context_item;
  view.context_command({"Priority/3", item::priority, 3}, visusynccharts::hl_transition, 1);
  EXPECT_EQ(view.ma_table_transitions()[1].ma_priorite(), 3);
  view.context_command({"Add transition from here", item::connect}, visusynccharts::hl_star, 2);
  EXPECT_EQ(view.connect_source(), 2);
  view.push(px(2), py(2), false, false);  // ends on A
  view.release(px(2), py(2));
  ASSERT_EQ(view.nbr_transitions(), 3);
  EXPECT_EQ(view.ma_table_transitions()[2].mon_ident_etat_amont(), 2);
  EXPECT_EQ(view.ma_table_transitions()[2].mon_ident_etat_aval(), 0);
  EXPECT_EQ(view.nbr_etats(), 3);  // the press made no star
  view.context_command({"Delete", item::remove}, visusynccharts::hl_star, 1);
  EXPECT_EQ(view.nbr_etats(), 2);
  EXPECT_EQ(view.history().undo_steps(), 3u);
  while (view.undo()) {
  }
  EXPECT_EQ(view.nbr_etats(), 3);
  EXPECT_EQ(view.nbr_transitions(), 2);
  EXPECT_EQ(view.ma_table_transitions()[1].ma_priorite(), 0);
}

}  // namespace
