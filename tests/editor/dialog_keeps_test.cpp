// Dialogs keep what they do not show and refuse what the chart file cannot
// store: "OK" without an edit leaves the chart as it was (every table, the
// signature), names that are keywords are refused with the rule, a pre needs
// a signal.
#include <FL/Fl.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "dialog_script.h"
#include "editor/formspp.h"
#include "editor/visu.h"
#include "editor/visu_dialogs.h"
#include "model/znt_names.h"
#include "test_support.h"

namespace {

template <class Form>
Form &as(OFD_dialog &d) {
  return dynamic_cast<Form &>(d);
}

String chart_file_text(const znt_tpen_fichier &chart) {
  std::ostringstream os;
  chart.put_znt(os, chart.mon_nom_module());
  return os.str();
}

list_int sixteen_actions() {
  list_int actions;
  for (int a = 0; a < 16; ++a) actions.push_back(a);
  return actions;
}

list_String action_texts() {
  list_String texts;
  for (int a = 0; a < 16; ++a) texts.push_back("act" + std::to_string(a));
  return texts;
}

// Every table filled with what the dialogs show awkwardly or not at all: a
// function without arguments, a run with sensors, a run whose chart is gone,
// a star with 16 actions, its own diameter and a run, a transition with 16
// actions.
class KeepWhatIsNotShown : public ::testing::Test {
 protected:
  void SetUp() override {
    fl_dialog_hooks().message = [this](const String &text) { messages.push_back(text); };
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    test_support::write_file(
        "SUB.znt",
        "Name: SUB : synccharts_model:;\n\nType:\nboolean\n;\n\nInput:\na: boolean\n;\n\n"
        "Sensor:\n;\n\nOutput:\nb: boolean\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\n"
        "Function:\n;\n\nConstant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n;\n\nTransition:\n;\n");
    znt_declaration_constants n("integer", "N");
    n.value(0, "3");
    n.value(4, "3");
    znt_tpen_fichier doc(
        "m", 3, {"boolean", "integer"}, {{"boolean", "I"}}, {{"integer", "S"}}, {{"pure", "O"}},
        {{"boolean", "L"}}, {{"integer", "V"}},
        {{".", "SUB", "SUB", {{"boolean", "a"}}, {{"boolean", "sensed"}}, {{"boolean", "b"}}},
         {".", "GONE", "GONE", {{"boolean", "g"}}, {}, {}}},
        {{"integer", "f", {}}, {"boolean", "g", {"integer", ""}}}, {n}, {{"P", "I", "N"}},
        action_texts());
    znt_tpen_etat busy(1, "busy", 2, 2, znt_run_instance(0, "a\\x"), sixteen_actions());
    busy.change_mon_diametre(7.5);
    doc.parse_etats({busy, znt_tpen_etat(2, "done", 6, 2, znt_run_instance(1, ""), {3})});
    doc.parse_transitions({znt_tpen_transition(0, 1, 1, {4, 1}, 4, 2.5, 3, "I and not L",
                                               sixteen_actions())});
    view = std::make_unique<visusynccharts>(doc);
  }
  void TearDown() override {
    view.reset();
    if (chdir(old_dir) != 0) ADD_FAILURE() << "cannot go back to " << old_dir;
    fl_reset_dialog_hooks();
  }
  test_support::TempDir dir;
  char old_dir[4096] = {};
  std::vector<String> messages;
  std::unique_ptr<visusynccharts> view;
};

TEST_F(KeepWhatIsNotShown, OkWithoutAnEditChangesNothingInAnyDialog) {
  const struct {
    const char *name;
    std::function<void(visusynccharts &)> open;
  } dialogs[] = {
      {"inputs", &visusynccharts::inputs_handling},
      {"outputs", &visusynccharts::outputs_handling},
      {"locals", &visusynccharts::locals_handling},
      {"variables", &visusynccharts::variables_handling},
      {"sensors", &visusynccharts::sensors_handling},
      {"types", &visusynccharts::types_handling},
      {"functions", &visusynccharts::functions_handling},
      {"constants", &visusynccharts::constants_handling},
      {"pres", &visusynccharts::pres_handling},
      {"runs", &visusynccharts::progs_handling},
      {"star", [](visusynccharts &v) { v.edit_star(0); }},
      {"transition", [](visusynccharts &v) { v.edit_transition(0); }},
  };
  for (const auto &c : dialogs) {
    SCOPED_TRACE(c.name);
    const String before = chart_file_text(*view);
    const int signature = view->modif_signature();
    const znt_tpen_etat star = view->ma_table_etats()[0];
    Script script({[](OFD_dialog &d) {
      Fl_Widget *ok = nullptr;
      if (auto *t = dynamic_cast<OFD_table_form *>(&d)) ok = t->ok_button();
      if (auto *s = dynamic_cast<OFD_star_form *>(&d)) ok = s->ok_button();
      if (auto *t = dynamic_cast<OFD_trans_form *>(&d)) ok = t->ok_button();
      ASSERT_NE(ok, nullptr);
      press(ok);
    }});
    c.open(*view);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(view->modif_signature(), signature);
    EXPECT_EQ(chart_file_text(*view), before);
    EXPECT_TRUE(same_star(view->ma_table_etats()[0], star));
    EXPECT_EQ(view->ma_table_progs_externes()[0].my_sensors_list().size(), 1u);
    EXPECT_EQ(view->ma_table_functions()[0].arguments().size(), 0u);
  }
  EXPECT_TRUE(messages.empty());
}

// The star dialog shows fourteen actions: editing one keeps the ones after.
TEST_F(KeepWhatIsNotShown, StarAndTransitionKeepActionsBeyondTheirInputs) {
  Script star_script({[](OFD_dialog &d) {
    auto &f = as<OFD_star_form>(d);
    EXPECT_STREQ(f.action_input(13)->value(), "act13");
    f.action_input(0)->value("first");
    press(f.ok_button());
  }});
  view->edit_star(0);
  const list_int &actions = view->ma_table_etats()[0].mes_actions();
  std::vector<String> texts;
  for (int a : actions) texts.push_back(view->ma_table_actions()[a]);
  ASSERT_EQ(texts.size(), 16u);
  EXPECT_EQ(texts.front(), "first");
  EXPECT_EQ(texts[14], "act14");
  EXPECT_EQ(texts[15], "act15");
  // The run and diameter were not touched.
  EXPECT_EQ(view->ma_table_etats()[0].mon_ident_run(), 0);
  EXPECT_DOUBLE_EQ(view->ma_table_etats()[0].mon_diametre(), 7.5);

  Script trans_script({[](OFD_dialog &d) {
    auto &f = as<OFD_trans_form>(d);
    f.condition_input()->value("I");
    press(f.ok_button());
  }});
  view->edit_transition(0);
  EXPECT_EQ(view->ma_table_transitions()[0].ma_receptivite(), "I");
  EXPECT_EQ(view->ma_table_transitions()[0].mes_actions().size(), 16u);
}

// ---------------------------------------------------------------------------
// Names at the door

class NamesAtTheDoor : public ::testing::Test {
 protected:
  void SetUp() override {
    fl_dialog_hooks().message = [this](const String &text) { messages.push_back(text); };
  }
  void TearDown() override { fl_reset_dialog_hooks(); }
  std::vector<String> messages;
};

// Keywords pass the identifier test but read back as keywords: every dialog
// that takes a name refuses them with the rule, and adds no line.
TEST_F(NamesAtTheDoor, KeywordNamesAreRefusedWithTheRule) {
  const String types[] = {"boolean"};
  const znt_declaration_variables inputs[] = {{"boolean", "I"}};
  const znt_declaration_constants constants[] = {{"boolean", "C"}};
  const struct {
    const char *name;
    std::function<OFD_table_form *()> make;
    std::function<void(OFD_dialog &, const String &)> add;
  } cases[] = {
      {"Run",
       [&] { return new OFD_IO_form(nullptr, 3, "INPUTS", 0, nullptr, 1, types); },
       [](OFD_dialog &d, const String &n) {
         as<OFD_IO_form>(d).name_input()->value(n.c_str());
         press(as<OFD_IO_form>(d).add_button());
       }},
      {"Type", [] { return new OFD_TYPE_form(nullptr, 0, nullptr); },
       [](OFD_dialog &d, const String &n) {
         as<OFD_TYPE_form>(d).name_input()->value(n.c_str());
         press(as<OFD_TYPE_form>(d).add_button());
       }},
      {"Star", [&] { return new OFD_FUNCTION_form(nullptr, 3, 0, nullptr, 1, types); },
       [](OFD_dialog &d, const String &n) {
         as<OFD_FUNCTION_form>(d).name_input()->value(n.c_str());
         press(as<OFD_FUNCTION_form>(d).add_function_button());
       }},
      {"To", [&] { return new OFD_CONSTANT_form(nullptr, 3, 0, nullptr, 1, types); },
       [](OFD_dialog &d, const String &n) {
         as<OFD_CONSTANT_form>(d).name_input()->value(n.c_str());
         press(as<OFD_CONSTANT_form>(d).add_button());
       }},
      {"Pre",
       [&] {
         return new OFD_PRE_form(nullptr, 0, nullptr, 1, inputs, 0, nullptr, 0, nullptr, 1,
                                 constants);
       },
       [](OFD_dialog &d, const String &n) {
         as<OFD_PRE_form>(d).name_input()->value(n.c_str());
         press(as<OFD_PRE_form>(d).add_button());
       }},
      {"NS", [&] { return new OFD_PROG_form(nullptr, "EXTERNAL RUNS", 0, nullptr); },
       [](OFD_dialog &d, const String &n) {
         as<OFD_PROG_form>(d).module_input()->value(n.c_str());
         press(as<OFD_PROG_form>(d).add_button());
       }},
      {"By", [&] { return new OFD_PROG_form(nullptr, "EXTERNAL RUNS", 0, nullptr); },
       [](OFD_dialog &d, const String &n) {
         as<OFD_PROG_form>(d).module_input()->value("SUB");
         as<OFD_PROG_form>(d).file_input()->value(n.c_str());
         press(as<OFD_PROG_form>(d).add_button());
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    std::unique_ptr<OFD_table_form> form(c.make());
    const String name = c.name;
    std::vector<String> lines;
    Script script({[&](OFD_dialog &d) { c.add(d, name); },
                   [&](OFD_dialog &d) {
                     lines = as<OFD_table_form>(d).lines();
                     press(as<OFD_table_form>(d).cancel_button());
                   }});
    EXPECT_EQ(form->activation(), 0);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(messages, std::vector<String>{znt_name_problem(name)});
  }
}

// Without a declared signal the pre dialog adds nothing; with one it does.
TEST_F(NamesAtTheDoor, APreNeedsASignal) {
  const znt_declaration_variables inputs[] = {{"boolean", "I"}};
  for (int nb_inputs : {0, 1}) {
    SCOPED_TRACE(nb_inputs);
    messages.clear();
    OFD_PRE_form form(nullptr, 0, nullptr, nb_inputs, inputs, 0, nullptr, 0, nullptr, 0, nullptr);
    Script script({[](OFD_dialog &d) {
                     as<OFD_PRE_form>(d).name_input()->value("P");
                     press(as<OFD_PRE_form>(d).add_button());
                   },
                   [](OFD_dialog &d) { press(as<OFD_PRE_form>(d).ok_button()); }});
    ASSERT_EQ(form.activation(), 1);
    if (nb_inputs == 0) {
      EXPECT_TRUE(form.value().empty());
      EXPECT_EQ(messages, std::vector<String>{"\"P\"\n needs a signal: declare an input, output "
                                              "or local signal first"});
    } else {
      ASSERT_EQ(form.value().size(), 1u);
      EXPECT_EQ(form.value().front().actualname(), "I");
      EXPECT_TRUE(messages.empty());
    }
  }
}

// A chart without types (a loaded one keeps its table as read) offers no
// type for a signal: adding one is refused instead of storing an empty type.
TEST_F(NamesAtTheDoor, ASignalNeedsATypeWhereNoneIsPredefined) {
  OFD_IO_form form(nullptr, 0, "INPUTS", 0, nullptr, 0, nullptr);
  Script script({[](OFD_dialog &d) {
                   as<OFD_IO_form>(d).name_input()->value("x");
                   press(as<OFD_IO_form>(d).add_button());
                 },
                 [](OFD_dialog &d) { press(as<OFD_IO_form>(d).ok_button()); }});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_TRUE(form.value().empty());
  EXPECT_EQ(messages, std::vector<String>{"\nDEFINE TYPES FIRST!\n"});
}

}  // namespace
