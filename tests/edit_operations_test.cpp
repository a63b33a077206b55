// The edit operations one by one: what each does to the chart and that its
// undo gives the chart file back; moving stars takes the transitions'
// labels and control points along; copy and paste through chart-file text.
#include <gtest/gtest.h>

#include <sstream>

#include "edit/clipboard.h"

namespace {

String file_text(const znt_tpen_fichier &chart) {
  std::ostringstream out;
  chart.put_znt(out, chart.mon_nom_module());
  return out.str();
}

// A SyncCharts chart: stars A (2, 2), B (8, 2), C (8, 6); transitions
// 0: A -> B with a control point and the condition "go and not stop",
// 1: B -> C with action 1, 2: initial into A, 3: a loop on C.
znt_tpen_fichier lights() {
  znt_tpen_fichier c("lights", 3, {"boolean", "integer"},
                     {{"boolean", "go"}, {"boolean", "stop"}, {"integer", "unused"}}, {},
                     {{"boolean", "red"}}, {}, {}, {}, {}, {}, {}, {"emit red", "emit green"});
  c.install_etats({znt_tpen_etat(1, "A", 2, 2, znt_run_instance(-1, ""), list_int{0}),
                   znt_tpen_etat(1, "B", 8, 2, znt_run_instance(-1, "")),
                   znt_tpen_etat(2, "C", 8, 6, znt_run_instance(-1, ""))});
  c.install_transitions({znt_tpen_transition(0, 1, 1, {5, 0}, 5, 1, 0, "go and not stop", {}),
                         znt_tpen_transition(1, 2, 0, {}, 9, 4, 2, "stop", list_int{1}),
                         znt_tpen_transition(-1, 0, 1, {0, 2}, 1, 1, 0, "", {}),
                         znt_tpen_transition(2, 2, 1, {9, 7, 9, 5}, 10, 6, 0, "", {})});
  c.raj_pre_post_transitions();
  c.update_simple_connexite();
  return c;
}

TEST(EditOperations, DeletingAStarTakesItsTransitionsAndUndoGivesAllBack) {
  znt_tpen_fichier c = lights();
  const String before = file_text(c);
  edit_history h;
  ASSERT_TRUE(delete_elements(c, h, {1}, {}));
  ASSERT_EQ(c.nbr_etats(), 2);
  ASSERT_EQ(c.nbr_transitions(), 2);  // the initial transition and C's loop
  EXPECT_EQ(c.ma_table_transitions()[1].mon_ident_etat_amont(), 1);  // C is star 1 now
  EXPECT_EQ(c.ma_table_etats()[1].mes_transitions_post(), list_int{1});
  ASSERT_TRUE(h.undo(c));
  EXPECT_EQ(file_text(c), before);
  EXPECT_EQ(c.ma_table_etats()[2].mes_transitions_pre(), (list_int{1, 3}));
  ASSERT_TRUE(h.redo(c));
  EXPECT_EQ(c.nbr_etats(), 2);
  EXPECT_FALSE(delete_elements(c, h, {7}, {-1, 9}));  // nothing there
}

TEST(EditOperations, InsertionsAndFieldChangesAreOneStepEach) {
  znt_tpen_fichier c = lights();
  const String before = file_text(c);
  edit_history h;
  EXPECT_EQ(insert_star(c, h, znt_tpen_etat(1, "D", 4, 8, znt_run_instance(-1, ""))), 3);
  EXPECT_EQ(insert_transition(c, h, znt_tpen_transition(3, 0, 1, {}, 3, 5)), 4);
  // A star's dialog: a new action text appended while it ran, the old one
  // no longer used and purged, in the same step.
  edit_checkpoint checkpoint(c);
  c.add_fin_action("emit blue");
  znt_tpen_etat a = c.ma_table_etats()[0];
  a.replace_nom("Amber");
  a.efface_actions();
  a.add_action(2);
  ASSERT_TRUE(replace_star(c, h, checkpoint, 0, a));
  EXPECT_EQ(c.nbr_actions(), 2);
  EXPECT_EQ(c.ma_table_actions()[0], "emit green");
  EXPECT_EQ(c.ma_table_etats()[0].mes_actions(), list_int{1});
  EXPECT_EQ(c.ma_table_transitions()[1].mes_actions(), list_int{0});
  EXPECT_EQ(h.undo_steps(), 3u);
  while (h.undo(c)) {
  }
  EXPECT_EQ(file_text(c), before);
}

TEST(EditOperations, ArrangeIsOneStep) {
  znt_tpen_fichier c = lights();
  const String before = file_text(c);
  edit_history h;
  ASSERT_TRUE(arrange(c, h, {{{0, 1, 1}, {2, 5, 5}}, {{0, {3, 3, 4, 4}, 2, 2}}}));
  EXPECT_EQ(c.ma_table_etats()[2].ma_posx(), 5);
  EXPECT_EQ(c.ma_table_transitions()[0].liste_positions(), (std::vector<double>{3, 3, 4, 4}));
  EXPECT_EQ(c.ma_table_transitions()[0].ma_receptivite(), "go and not stop");
  EXPECT_EQ(h.undo_steps(), 1u);
  h.undo(c);
  EXPECT_EQ(file_text(c), before);
}

// Star A moves by (2, 4); what each transition does.
TEST(EditOperations, TransitionsFollowTheirMovingStars) {
  const struct {
    std::vector<int> stars;
    int transition;
    std::vector<double> points;
    double label_x, label_y;
  } cases[] = {
      // One end moves: the label half the way, the point by its share.
      {{0}, 0, {6, 2}, 6, 3},
      // Both ends move: all of it.
      {{0, 1}, 0, {7, 4}, 7, 5},
      // The initial transition of a moving star: all of it.
      {{0}, 2, {2, 6}, 3, 5},
      // A transition between stars that stay: nothing.
      {{0}, 1, {}, 9, 4},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.transition);
    znt_tpen_fichier c = lights();
    edit_history h;
    star_move move(c, k.stars);
    move.to(c, 1, 1);
    move.to(c, 2, 4);
    ASSERT_TRUE(move.finish(c, h));
    EXPECT_EQ(c.ma_table_etats()[0].ma_posx(), 4);
    EXPECT_EQ(c.ma_table_etats()[0].ma_posy(), 6);
    const znt_tpen_transition &t = c.ma_table_transitions()[k.transition];
    EXPECT_EQ(t.liste_positions(), k.points);
    EXPECT_DOUBLE_EQ(t.posx_receptivite(), k.label_x);
    EXPECT_DOUBLE_EQ(t.posy_receptivite(), k.label_y);
    EXPECT_EQ(h.undo_steps(), 1u);
  }
}

TEST(EditOperations, StarsThatStartOnTheSheetStayOnIt) {
  znt_tpen_fichier c = lights();
  edit_history h;
  star_move move(c, {0, 1});
  move.to(c, -5, -1);
  EXPECT_EQ(move.dx(), -2);
  EXPECT_EQ(c.ma_table_etats()[0].ma_posx(), 0);
  EXPECT_EQ(c.ma_table_etats()[1].ma_posx(), 6);
  move.to(c, 0, 0);
  EXPECT_FALSE(move.finish(c, h));  // back where they were: no step
}

// Stars B and A: the transition between them and A's initial one, not the
// one to C; the inputs the condition names and the output the action names,
// with their type; no "unused", no "integer", no "emit green".
TEST(Clipboard, CopiesTheStarsTheirTransitionsAndWhatTheyName) {
  const znt_tpen_fichier c = lights();
  EXPECT_EQ(copy_fragment(c, {1, 0}),
            "Name: lights : synccharts_model:;\n\nType:\nboolean\n;\n\n"
            "Input:\ngo: boolean,\nstop: boolean\n;\n\nSensor:\n;\n\nOutput:\nred: boolean\n;\n\n"
            "Local:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\nConstant:\n;\n\nPre:\n;\n\n"
            "Action:\n\"emit red\"\n;\n\n"
            "Star:\nNS: \"A\" 2 2 : -1 : 0  ,\nNS: \"B\" 8 2 : -1 :  \n;\n\n"
            "Transition:\nFrom: 0 To: 1 Type: 1 By: 5,0 : 5 1 0 \"go and not stop\" / ,\n"
            "From: -1 To: 0 Type: 1 By: 0,2 : 1 1 0 \"\" / \n;\n");
  EXPECT_EQ(copy_fragment(c, {}), "");
}

// Into a chart that declares "go" as an output: "stop" and "red" are added,
// "go" is not, and a note says so; the action text the chart has is reused.
TEST(Clipboard, PasteAddsWhatIsMissingAndNotesClashesAsOneStep) {
  const znt_tpen_fichier from = lights();
  znt_tpen_fichier into("other", 3, {"boolean"}, {}, {}, {{"boolean", "go"}}, {}, {}, {}, {},
                        {}, {}, {"emit red"});
  into.install_etats({znt_tpen_etat(1, "X", 1, 1, znt_run_instance(-1, ""))});
  into.raj_pre_post_transitions();
  into.update_simple_connexite();
  std::ostringstream before;
  into.put_znt(before, "other");
  edit_history h;
  const paste_result r = paste_fragment(into, h, copy_fragment(from, {0, 1}), 1, 2);
  ASSERT_TRUE(r.pasted);
  EXPECT_EQ(r.stars, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.transitions, (std::vector<int>{0, 1}));
  EXPECT_EQ(r.notes, std::vector<String>{
                         "Paste: input go: boolean not added: the chart declares output go: boolean."});
  ASSERT_EQ(into.nbr_inputs(), 1);
  EXPECT_EQ(into.ma_table_inputs()[0].nom(), "stop");
  ASSERT_EQ(into.nbr_outputs(), 2);
  EXPECT_EQ(into.ma_table_outputs()[1].nom(), "red");
  EXPECT_EQ(into.nbr_actions(), 1);
  EXPECT_EQ(into.ma_table_etats()[1].mes_actions(), list_int{0});
  EXPECT_EQ(into.ma_table_etats()[1].ma_posx(), 3);
  EXPECT_EQ(into.ma_table_etats()[1].ma_posy(), 4);
  const znt_tpen_transition &t = into.ma_table_transitions()[0];
  EXPECT_EQ(t.mon_ident_etat_amont(), 1);
  EXPECT_EQ(t.mon_ident_etat_aval(), 2);
  EXPECT_EQ(t.liste_positions(), (std::vector<double>{6, 2}));
  EXPECT_EQ(h.undo_steps(), 1u);
  h.undo(into);
  EXPECT_EQ(file_text(into), before.str());
}

TEST(Clipboard, TextThatIsNoChartPastesNothing) {
  znt_tpen_fichier c = lights();
  edit_history h;
  for (const char *text : {"", "hello", "Name: x : synccharts_model:;\nType:\n"}) {
    EXPECT_FALSE(paste_fragment(c, h, text, 1, 1).pasted);
    EXPECT_FALSE(h.can_undo());
  }
}

}  // namespace
