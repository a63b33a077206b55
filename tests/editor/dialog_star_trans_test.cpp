// The star and transition dialogs, driven through their widgets: each step of
// a script runs at the start of one pass of the dialog's loop, typing into
// inputs, picking items and pressing buttons as a user would.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <sstream>

#include <functional>
#include <vector>

#include "editor/formspp.h"
#include "editor/visu.h"
#include "editor/visu_dialogs.h"
#include "dialog_script.h"

namespace {

OFD_star_form &star_form(OFD_dialog &d) { return dynamic_cast<OFD_star_form &>(d); }
OFD_trans_form &trans_form(OFD_dialog &d) { return dynamic_cast<OFD_trans_form &>(d); }

void pick(Fl_Menu_Button *menu, int item) { menu->picked(&menu->menu()[item]); }

znt_declaration_progs run_named(const String &module) {
  return znt_declaration_progs(".", module, module, {}, {}, {});
}

// A chart of a given kind with two runs and the action texts A and B.
znt_tpen_fichier chart_of_kind(int kind) {
  znt_tpen_fichier chart("m", kind, {"boolean"}, {}, {}, {}, {}, {},
                         {run_named("SHORT"), run_named("ABCDEFGHIJKLMNOPQ")}, {}, {}, {},
                         {"A", "B"});
  return chart;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    fl_dialog_hooks().message = [this](const String &text) { messages.push_back(text); };
  }
  void TearDown() override { fl_reset_dialog_hooks(); }
  std::vector<String> messages;
};

// ---------------------------------------------------------------------------
// Star dialog

using StarDialog = Dialogs;

TEST_F(StarDialog, FillsItsFieldsFromTheStar) {
  znt_tpen_fichier chart = chart_of_kind(3);
  znt_tpen_etat star(2, "idle", 0, 0, znt_run_instance(1, "a\\x"), {1, 9, 0});
  OFD_star_form form(nullptr, star, chart.nbr_progs_externes(), chart.ma_table_progs_externes());
  Script script({[](OFD_dialog &d) {
    OFD_star_form &f = star_form(d);
    EXPECT_STREQ(f.label_input()->value(), "idle");
    EXPECT_FALSE(f.normal_button()->value());
    EXPECT_TRUE(f.final_button()->value());
    EXPECT_TRUE(f.run_choice()->visible());
    EXPECT_EQ(f.run_choice()->value(), 2);
    EXPECT_STREQ(f.run_choice()->text(0), "none");
    EXPECT_STREQ(f.run_parameters_input()->value(), "a\\x");
    // Action 9 does not exist: its input stays empty.
    EXPECT_STREQ(f.action_input(0)->value(), "B");
    EXPECT_STREQ(f.action_input(1)->value(), "");
    EXPECT_STREQ(f.action_input(2)->value(), "A");
    EXPECT_STREQ(f.action_input(3)->value(), "");
    press(f.cancel_button());
  }});
  EXPECT_EQ(form.activation(chart), 0);
  EXPECT_TRUE(script.done());
}

TEST_F(StarDialog, OkStoresTheLabelAsAnIdentifierAndTheType) {
  znt_tpen_fichier chart = chart_of_kind(0);
  znt_tpen_etat star(1, "old", 0, 0, znt_run_instance(-1, ""));
  OFD_star_form form(nullptr, star, chart.nbr_progs_externes(), chart.ma_table_progs_externes());
  Script script({[](OFD_dialog &d) {
    OFD_star_form &f = star_form(d);
    f.label_input()->value("  my  star ");
    f.final_button()->setonly();
    press(f.ok_button());
  }});
  ASSERT_EQ(form.activation(chart), 1);
  EXPECT_EQ(form.value().mon_nom(), "my__star");
  EXPECT_EQ(form.value().mon_type(), 2);
}

TEST_F(StarDialog, RunChoiceSetsRunDiameterAndRenamings) {
  const struct {
    int item;
    int run;
    double diameter;
    const char *renaming;
  } cases[] = {
      {2, 1, 5.0, "go\\start"},       // a 17-character module name
      {1, 0, 5.0 / 3.4, "go\\start"},  // "SHORT"
      {0, -1, 1.0, ""},                // "none"
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    znt_tpen_fichier chart = chart_of_kind(2);
    znt_tpen_etat star(1, "s", 0, 0, znt_run_instance(0, "old\\x"));
    star.change_mon_diametre(3.0);
    OFD_star_form form(nullptr, star, chart.nbr_progs_externes(), chart.ma_table_progs_externes());
    Script script({[&](OFD_dialog &d) {
      OFD_star_form &f = star_form(d);
      f.run_choice()->value(c.item);
      f.run_parameters_input()->value("go\\start");
      press(f.ok_button());
    }});
    ASSERT_EQ(form.activation(chart), 1);
    EXPECT_EQ(form.value().mon_ident_run(), c.run);
    EXPECT_DOUBLE_EQ(form.value().mon_diametre(), c.diameter);
    EXPECT_EQ(form.value().mes_renomages_param_run(), c.renaming);
  }
}

// The run is hidden, not edited: "Ok" keeps it (a chart may change kind).
TEST_F(StarDialog, BasicAutomatonHidesRunsAndKeepsTheStarsRun) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    znt_tpen_fichier chart = chart_of_kind(kind);
    znt_tpen_etat star(1, "s", 0, 0, znt_run_instance(1, "a\\b"));
    star.change_mon_diametre(5.0);
    OFD_star_form form(nullptr, star, chart.nbr_progs_externes(), chart.ma_table_progs_externes());
    Script script({[](OFD_dialog &d) {
      OFD_star_form &f = star_form(d);
      EXPECT_FALSE(f.run_choice()->visible());
      EXPECT_FALSE(f.run_parameters_input()->visible());
      press(f.ok_button());
    }});
    ASSERT_EQ(form.activation(chart), 1);
    EXPECT_TRUE(same_star(form.value(), star));
  }
}

TEST_F(StarDialog, ActionTextsReuseTheLastEqualEntryAndNewOnesAreAppendedOnce) {
  znt_tpen_fichier chart("m", 3, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {"A", "B", "A"});
  znt_tpen_etat star(1, "s", 0, 0, znt_run_instance(-1, ""), {0});
  OFD_star_form form(nullptr, star, 0, chart.ma_table_progs_externes());
  Script script({[](OFD_dialog &d) {
    OFD_star_form &f = star_form(d);
    f.action_input(0)->value("");
    f.action_input(1)->value("NEW");
    f.action_input(4)->value("A");
    f.action_input(9)->value("NEW");
    f.action_input(13)->value("B");
    press(f.ok_button());
  }});
  ASSERT_EQ(form.activation(chart), 1);
  EXPECT_EQ(form.value().mes_actions(), (list_int{3, 2, 3, 1}));
  ASSERT_EQ(chart.nbr_actions(), 4);
  EXPECT_EQ(chart.ma_table_actions()[3], "NEW");
}

TEST_F(StarDialog, RunTableOtherThanTheChartsIsReportedAndTheDialogStillOpens) {
  znt_tpen_fichier chart = chart_of_kind(3);
  std::vector<znt_declaration_progs> other = {run_named("X")};
  znt_tpen_etat star(1, "s", 0, 0, znt_run_instance(-1, ""));
  OFD_star_form form(nullptr, star, 1, other.data());
  Script script({[](OFD_dialog &d) { press(star_form(d).cancel_button()); }});
  testing::internal::CaptureStderr();
  EXPECT_EQ(form.activation(chart), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "nb_runs internal error about OFD_star_form::activation() \n"
            "table_runs internal error about OFD_star_form::activation() \n");
}

// Cancel and a close request both leave the copy and the action table as they were.
TEST_F(StarDialog, CancelAndCloseChangeNothing) {
  const std::function<void(OFD_dialog &)> endings[] = {
      [](OFD_dialog &d) { press(star_form(d).cancel_button()); }, close_window};
  for (const auto &end : endings) {
    znt_tpen_fichier chart = chart_of_kind(3);
    znt_tpen_etat star(1, "s", 0, 0, znt_run_instance(-1, ""), {0});
    OFD_star_form form(nullptr, star, chart.nbr_progs_externes(), chart.ma_table_progs_externes());
    Script script({[](OFD_dialog &d) {
                     OFD_star_form &f = star_form(d);
                     f.label_input()->value("changed");
                     f.action_input(1)->value("NEW");
                     f.final_button()->setonly();
                   },
                   end});
    EXPECT_EQ(form.activation(chart), 0);
    EXPECT_EQ(form.value().mon_nom(), "s");
    EXPECT_EQ(form.value().mon_type(), 1);
    EXPECT_EQ(form.value().mes_actions(), list_int{0});
    EXPECT_EQ(chart.nbr_actions(), 2);
    EXPECT_FALSE(form.form()->shown());
  }
}

// ---------------------------------------------------------------------------
// Transition dialog

using TransDialog = Dialogs;

TEST_F(TransDialog, KindMenuDependsOnTheModelKind) {
  const struct {
    int kind;
    bool shown;
    bool suspend_active;
  } cases[] = {{0, false, true}, {1, false, true}, {2, true, false}, {3, true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    znt_tpen_fichier chart = chart_of_kind(c.kind);
    znt_tpen_transition t(0, 1, 1, {}, 0, 0);
    OFD_trans_form form(nullptr, t, c.kind);
    EXPECT_EQ(form.kind_menu()->visible() != 0, c.shown);
    EXPECT_EQ(form.kind_menu()->menu()[2].active() != 0, c.suspend_active);
    EXPECT_STREQ(form.kind_menu()->menu()[2].label(), " Suspend transition ");
    EXPECT_EQ(form.condition_input()->y(), c.shown ? 70 : 40);
    Script script({[](OFD_dialog &d) {
      OFD_trans_form &f = trans_form(d);
      EXPECT_STREQ(f.kind_menu()->label(), " Strong transition ");
      press(f.ok_button());
    }});
    ASSERT_EQ(form.activation(chart, t), 1);
    EXPECT_EQ(form.value().mon_type_trans(), 1);
  }
}

TEST_F(TransDialog, PickingAKindShowsItsLabelAndStoresIt) {
  znt_tpen_fichier chart = chart_of_kind(3);
  znt_tpen_transition t(0, 1, 0, {}, 0, 0);
  OFD_trans_form form(nullptr, t, 3);
  Script script({[](OFD_dialog &d) {
                   EXPECT_STREQ(trans_form(d).kind_menu()->label(), " Weak transition ");
                   pick(trans_form(d).kind_menu(), 3);
                 },
                 [](OFD_dialog &d) {
                   OFD_trans_form &f = trans_form(d);
                   EXPECT_EQ(f.kind_choice(), 4);
                   EXPECT_STREQ(f.kind_menu()->label(), " Normal Term. transition ");
                   press(f.ok_button());
                 }});
  ASSERT_EQ(form.activation(chart, t), 1);
  EXPECT_EQ(form.value().mon_type_trans(), 3);
}

TEST_F(TransDialog, PriorityItemsGiveTheirCodesAndLabels) {
  const struct {
    int item;
    int priority;
    const char *label;
  } cases[] = {{0, -1, " Default "}, {1, 0, " No priority "}, {4, 3, " Priority 3 "},
               {11, 10, " Priority 10 "}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    znt_tpen_fichier chart = chart_of_kind(0);
    znt_tpen_transition t(0, 1, 1, {}, 0, 0, 5, "a", {});
    OFD_trans_form form(nullptr, t, 0);
    Script script({[](OFD_dialog &d) {
                     EXPECT_STREQ(trans_form(d).priority_menu()->label(), " Priority 5 ");
                     EXPECT_EQ(trans_form(d).priority_choice(), 7);
                   },
                   [&](OFD_dialog &d) { pick(trans_form(d).priority_menu(), c.item); },
                   [&](OFD_dialog &d) {
                     EXPECT_STREQ(trans_form(d).priority_menu()->label(), c.label);
                     press(trans_form(d).ok_button());
                   }});
    ASSERT_EQ(form.activation(chart, t), 1);
    EXPECT_EQ(form.value().ma_priorite(), c.priority);
  }
}

TEST_F(TransDialog, OkStoresConditionAsTypedAndActions) {
  znt_tpen_fichier chart = chart_of_kind(3);
  znt_tpen_transition t(0, 1, 1, {}, 0, 0, 0, "old", {1, 7});
  OFD_trans_form form(nullptr, t, 3);
  Script script({[](OFD_dialog &d) {
    OFD_trans_form &f = trans_form(d);
    EXPECT_STREQ(f.condition_input()->value(), "old");
    EXPECT_STREQ(f.action_input(0)->value(), "B");
    EXPECT_STREQ(f.action_input(1)->value(), "");
    // The second column starts at the eighth input.
    EXPECT_EQ(f.action_input(7)->x(), 290);
    EXPECT_EQ(f.action_input(7)->y(), 150);
    f.condition_input()->value("a and (b");  // not checked here
    f.action_input(0)->value("emit x");
    f.action_input(7)->value("emit x");
    f.action_input(13)->value("A");
    press(f.ok_button());
  }});
  ASSERT_EQ(form.activation(chart, t), 1);
  EXPECT_EQ(form.value().ma_receptivite(), "a and (b");
  EXPECT_EQ(form.value().mes_actions(), (list_int{2, 2, 0}));
  ASSERT_EQ(chart.nbr_actions(), 3);
  EXPECT_EQ(chart.ma_table_actions()[2], "emit x");
}

TEST_F(TransDialog, CancelAndCloseChangeNothing) {
  const std::function<void(OFD_dialog &)> endings[] = {
      [](OFD_dialog &d) { press(trans_form(d).cancel_button()); }, close_window};
  for (const auto &end : endings) {
    znt_tpen_fichier chart = chart_of_kind(3);
    znt_tpen_transition t(0, 1, 1, {}, 0, 0, 0, "a", {0});
    OFD_trans_form form(nullptr, t, 3);
    Script script({[](OFD_dialog &d) {
                     trans_form(d).condition_input()->value("b");
                     trans_form(d).action_input(2)->value("NEW");
                     pick(trans_form(d).priority_menu(), 4);
                   },
                   end});
    EXPECT_EQ(form.activation(chart, t), 0);
    EXPECT_EQ(form.value().ma_receptivite(), "a");
    EXPECT_EQ(form.value().ma_priorite(), 0);
    EXPECT_EQ(chart.nbr_actions(), 2);
  }
}

// ---------------------------------------------------------------------------
// Edit mode of the view

class EditMode : public Dialogs {
 protected:
  // A SyncCharts chart "m" with one star "s" (action "OLD") carrying a
  // self-loop, and a transition from it to a second star.
  void SetUp() override {
    Dialogs::SetUp();
    view.def_modele(3);
    view.def_nom_module("m");
    view.add_fin_action("OLD");
    view.add_fin_etat(znt_tpen_etat(1, "s", 2, 2, znt_run_instance(-1, ""), {0}));
    view.add_fin_etat(znt_tpen_etat(1, "t", 6, 2, znt_run_instance(-1, "")));
    view.add_fin_transition(znt_tpen_transition(0, 0, 1, {9, 9, 9, 8}, 9, 9));
    view.add_fin_transition(znt_tpen_transition(0, 1, 1, {}, 4, 2.5));
  }
  visusynccharts view;
};

// The change is one undo step: the star, its loop and the action table come
// back as they were, and a redo makes them so again.
TEST_F(EditMode, AcceptedStarReplacesTheStarLaysOutItsLoopAndPurgesActions) {
  std::ostringstream file_before;
  view.put_znt(file_before, "m");
  int before = view.modif_signature();
  Script script({[](OFD_dialog &d) {
    OFD_star_form &f = star_form(d);
    f.label_input()->value("renamed");
    f.action_input(0)->value("NEW");
    press(f.ok_button());
  }});
  view.edit_star(0);
  EXPECT_NE(view.modif_signature(), before);
  const znt_tpen_etat &s = view.ma_table_etats()[0];
  EXPECT_EQ(s.mon_nom(), "renamed");
  EXPECT_EQ(s.mes_transitions_post(), (list_int{0, 1}));
  // "OLD" is no longer used: the table holds only "NEW".
  ASSERT_EQ(view.nbr_actions(), 1);
  EXPECT_EQ(view.ma_table_actions()[0], "NEW");
  EXPECT_EQ(s.mes_actions(), list_int{0});
  // The self-loop was laid out around the star (one loop: label at 1.2 d).
  EXPECT_DOUBLE_EQ(view.ma_table_transitions()[0].posx_receptivite(), 2 + 1.2);
  EXPECT_DOUBLE_EQ(view.ma_table_transitions()[0].posy_receptivite(), 2);
  ASSERT_TRUE(view.undo());
  std::ostringstream file_after;
  view.put_znt(file_after, "m");
  EXPECT_EQ(file_after.str(), file_before.str());
  ASSERT_TRUE(view.redo());
  EXPECT_EQ(view.ma_table_etats()[0].mon_nom(), "renamed");
  EXPECT_EQ(view.ma_table_actions()[0], "NEW");
  EXPECT_FALSE(view.redo());
}

TEST_F(EditMode, AcceptedTransitionIsReplaced) {
  int before = view.modif_signature();
  Script script({[](OFD_dialog &d) {
                   trans_form(d).condition_input()->value("a and b");
                   pick(trans_form(d).kind_menu(), 0);
                 },
                 [](OFD_dialog &d) { press(trans_form(d).ok_button()); }});
  view.edit_transition(1);
  EXPECT_NE(view.modif_signature(), before);
  const znt_tpen_transition &t = view.ma_table_transitions()[1];
  EXPECT_EQ(t.ma_receptivite(), "a and b");
  EXPECT_EQ(t.mon_type_trans(), 0);
  EXPECT_EQ(t.mon_ident_etat_amont(), 0);
  EXPECT_EQ(t.mon_ident_etat_aval(), 1);
  // Star 0 still uses "OLD": the purge keeps it.
  ASSERT_EQ(view.nbr_actions(), 1);
  EXPECT_EQ(view.ma_table_actions()[0], "OLD");
}

TEST_F(EditMode, CancelOrCloseLeaveChartAndSignatureUntouched) {
  const std::function<void(OFD_dialog &)> endings[] = {
      [](OFD_dialog &d) {
        if (auto *s = dynamic_cast<OFD_star_form *>(&d)) press(s->cancel_button());
        if (auto *t = dynamic_cast<OFD_trans_form *>(&d)) press(t->cancel_button());
      },
      close_window};
  for (const auto &end : endings) {
    int before = view.modif_signature();
    {
      Script script({[](OFD_dialog &d) { star_form(d).action_input(0)->value("NEW"); }, end});
      view.edit_star(0);
    }
    {
      Script script({[](OFD_dialog &d) { trans_form(d).condition_input()->value("x"); }, end});
      view.edit_transition(1);
    }
    EXPECT_EQ(view.modif_signature(), before);
    EXPECT_EQ(view.ma_table_etats()[0].mon_nom(), "s");
    EXPECT_EQ(view.ma_table_transitions()[1].ma_receptivite(), "");
    ASSERT_EQ(view.nbr_actions(), 1);
    EXPECT_EQ(view.ma_table_actions()[0], "OLD");
  }
}

// With the view on its sheet in the main window: the window is inactive while
// the dialog runs and active again after it, and the accepted star is drawn.
TEST_F(EditMode, MainWindowIsInactiveWhileTheDialogRuns) {
  Fl_Window window(1000, 600);
  window.end();
  view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
  window.show();
  Script script({[&](OFD_dialog &d) {
    EXPECT_FALSE(window.active());
    press(star_form(d).ok_button());
  }});
  view.edit_star(1);
  EXPECT_TRUE(window.active());
  EXPECT_TRUE(script.done());
  window.hide();
  view.fl_sup_visusynccharts();
}

}  // namespace
