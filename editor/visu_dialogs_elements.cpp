// The star and transition dialogs.
#include <FL/Enumerations.H>
#include <FL/Fl_Group.H>

#include <iostream>

#include "edit/chart_change.h"
#include "editor/formspp.h"
#include "editor/visu_dialogs.h"

namespace {

// Fills the action inputs with the texts of the first entries of actions; an
// entry that names no action leaves its input empty.
void fill_action_inputs(Fl_Input *const *inputs, int nb_inputs, const list_int &actions,
                        const znt_tpen_fichier &chart) {
  // The counter i pairs each entry with an input, so entries past the nb_inputs-th are not shown
  // at all. An entry that is negative or not below nbr_actions() gets an empty input.
  int i = 0;
  for (int a : actions) {
    if (i >= nb_inputs) break;
    bool valid = a >= 0 && a < chart.nbr_actions();
    fl_set_Sinput(inputs[i], valid ? chart.ma_table_actions()[a] : String());
    ++i;
  }
}

// One text per input, empty ones included, so two snapshots compare position by position.
std::vector<String> action_texts(Fl_Input *const *inputs, int nb_inputs) {
  std::vector<String> texts;
  for (int i = 0; i < nb_inputs; ++i) texts.push_back(input_text(inputs[i]));
  return texts;
}

// The action idents of the non-empty inputs, in order: the last equal text of
// the chart's action table, or a newly appended one.
list_int read_action_inputs(Fl_Input *const *inputs, int nb_inputs, znt_tpen_fichier &chart) {
  list_int result;
  for (int i = 0; i < nb_inputs; ++i) {
    String text = input_text(inputs[i]);
    if (text.empty()) continue;
    int found = -1;
    // The search runs from the end of the table, so the last equal text wins: a table "a", "b",
    // "a" and the text "a" give ident 2.
    for (int a = chart.nbr_actions() - 1; a >= 0; --a) {
      if (chart.ma_table_actions()[a] == text) {
        found = a;
        break;
      }
    }
    // An unknown text is appended, so its ident is the new last index, nbr_actions() minus one
    // after the append.
    if (found < 0) {
      chart.add_fin_action(text);
      found = chart.nbr_actions() - 1;
    }
    result.push_back(found);
  }
  return result;
}

// The action list after the dialog: the list as it was when the inputs were
// left as shown; else the actions of the inputs followed by those beyond the
// inputs, which the dialog does not show.
list_int edited_actions(Fl_Input *const *inputs, int nb_inputs, const std::vector<String> &shown,
                        const list_int &actions, znt_tpen_fichier &chart) {
  // When every input still holds the text fill showed, the original list is returned as it was. No
  // text is then appended to the chart's table, and entries whose ident was out of range (shown
  // empty) are kept.
  if (action_texts(inputs, nb_inputs) == shown) return actions;
  list_int result = read_action_inputs(inputs, nb_inputs, chart);
  // Entries from position nb_inputs on were never shown, so they are appended after the read ones.
  // With 10 inputs and 12 entries, entries 11 and 12 follow. Emptied inputs are skipped by
  // read_action_inputs, so the list can get shorter.
  int position = 0;
  for (int a : actions)
    if (position++ >= nb_inputs) result.push_back(a);
  return result;
}

Fl_Box *add_actions_text(int x, int y, int w, int h) {
  Fl_Box *box = new Fl_Box(FL_NO_BOX, x, y, w, h, "Actions");
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  box->labelfont(FL_HELVETICA_BOLD);
  return box;
}

// Run widgets and the transition kind menu are shown only for model kinds 2 and 3; other kinds
// hide them.
bool shows_runs(int model_kind) { return model_kind == 2 || model_kind == 3; }

}  // namespace

// ---------------------------------------------------------------------------
// Star dialog.

OFD_star_form::OFD_star_form(Fl_Window *parent, const znt_tpen_etat &star, int nb_runs,
                             const znt_declaration_progs *runs)
    : OFD_dialog(parent), nb_runs_(nb_runs), runs_(runs), star_(star) {
  form_.reset(new Fl_Window(350, 570));
  // The two round buttons share this group, so choosing N or F turns the other off.
  Fl_Group *type_group = new Fl_Group(0, 0, 350, 50);
  Fl_Box *type_box = new Fl_Box(FL_NO_BOX, 70, 25, 50, 20, "Type");
  type_box->labelfont(FL_TIMES_BOLD);
  type_box->labelsize(12);
  type_box->align(FL_ALIGN_INSIDE);
  normal_ = new Fl_Round_Button(140, 20, 30, 30, "N");
  normal_->type(FL_RADIO_BUTTON);
  final_ = new Fl_Round_Button(180, 20, 30, 30, "F");
  final_->type(FL_RADIO_BUTTON);
  type_group->end();

  label_ = new Fl_Input(140, 70, 180, 30, "Label");
  label_->labelfont(FL_HELVETICA_BOLD);
  run_ = new Fl_Choice(140, 110, 180, 30, "Run");
  run_->labelfont(FL_TIMES_BOLD);
  run_->labelsize(12);
  // "none" is item 0, so item r + 1 stands for runs_[r]; fill and write_back both use this offset.
  add_plain_item(run_, "none");
  for (int i = 0; i < nb_runs_; ++i) add_plain_item(run_, runs_[i].nom_module());
  run_->value(0);
  run_parameters_ = new Fl_Input(140, 140, 180, 30, "Run parameters");
  run_parameters_->labelfont(FL_HELVETICA_BOLD);

  actions_text_ = add_actions_text(100, 190, 80, 20);
  // The action inputs are stacked 20 pixels apart, from y 210 down.
  for (int i = 0; i < nb_action_inputs; ++i) actions_[i] = new Fl_Input(20, 210 + 20 * i, 300, 20);

  Fl_Group *buttons = new Fl_Group(0, 510, 350, 40);
  ok_ = new Fl_Button(90, 510, 50, 40, "Ok");
  cancel_ = new Fl_Button(170, 510, 80, 40, "Cancel");
  buttons->end();
  form_->end();
  form_->resizable(form_.get());
}

void OFD_star_form::fill(const znt_tpen_fichier &chart) {
  fl_set_Sinput(label_, star_.mon_nom());
  // A type other than 1 or 2 leaves both buttons off, and shown_type_ is then 0.
  normal_->value(star_.mon_type() == 1);
  final_->value(star_.mon_type() == 2);
  if (shows_runs(chart.mon_modele())) {
    run_->show();
    run_parameters_->show();
    int r = star_.mon_ident_run();
    // An ident outside the runs table shows "none".
    if (r < 0 || r >= nb_runs_) {
      run_->value(0);
    } else {
      run_->value(r + 1);
      fl_set_Sinput(run_parameters_, star_.mes_renomages_param_run());
    }
  } else {
    run_->value(0);
    run_->hide();
    run_parameters_->hide();
  }
  fill_action_inputs(actions_, nb_action_inputs, star_.mes_actions(), chart);
  // These snapshots record what the widgets showed. write_back compares against them to find what
  // the user changed.
  shown_label_ = input_text(label_);
  // Type code as the buttons show it: N gives 1, F gives 2, neither gives 0.
  shown_type_ = normal_->value() + 2 * final_->value();
  shown_run_ = run_->value();
  shown_run_parameters_ = input_text(run_parameters_);
  shown_actions_ = action_texts(actions_, nb_action_inputs);
}

// Only what the user changed is written: a field left as shown keeps the
// star's value, also what the widgets cannot show (an unknown type or run,
// a diameter of its own, actions beyond the inputs).
void OFD_star_form::write_back(znt_tpen_fichier &chart) {
  // Only a changed type is written. The star takes whichever button is on.
  if (normal_->value() + 2 * final_->value() != shown_type_) {
    if (normal_->value()) star_.normal();
    if (final_->value()) star_.final();
  }
  if (input_text(label_) != shown_label_)
    star_.replace_nom(clever_substitute_space(input_text(label_), '_'));
  // Any change to the run or its parameters first clears the ident, the parameters and the
  // diameter, and then sets them again from the widgets.
  if (run_->value() != shown_run_ || input_text(run_parameters_) != shown_run_parameters_) {
    star_.change_ident_run(-1);
    star_.change_renomages_param_run("");
    star_.change_mon_diametre(1.0);
    // When runs are hidden, v is forced to 0, so the star ends with no run.
    int v = shows_runs(chart.mon_modele()) ? run_->value() : 0;
    if (v > 0 && v <= nb_runs_) {
      star_.change_ident_run(v - 1);
      // The diameter grows with the module name: a 17-character name gives 17 / 3.4 = 5.0.
      star_.change_mon_diametre(static_cast<double>(runs_[v - 1].nom_module().size()) / 3.4);
      star_.change_renomages_param_run(input_text(run_parameters_));
    }
  }
  // The star's actions are cleared and added again every time. When the inputs are untouched,
  // edited_actions returns the same list.
  const list_int actions =
      edited_actions(actions_, nb_action_inputs, shown_actions_, star_.mes_actions(), chart);
  star_.efface_actions();
  for (int a : actions) star_.add_action(a);
}

// These consistency checks only print to the error stream; the dialog still opens.
int OFD_star_form::activation(znt_tpen_fichier &chart) {
  if (nb_runs_ != chart.nbr_progs_externes())
    std::cerr << "nb_runs internal error about OFD_star_form::activation() " << std::endl;
  if (runs_ != chart.ma_table_progs_externes())
    std::cerr << "table_runs internal error about OFD_star_form::activation() " << std::endl;
  fill(chart);
  // Only a result of 1 writes the widgets back into the star.
  int result = run_loop(ok_, cancel_);
  if (result == 1) write_back(chart);
  return result;
}

// ---------------------------------------------------------------------------
// Transition dialog.

namespace {

// The index in this array is the transition kind code, 0 to 3, and also the item index in the kind
// menu.
const char *const kind_labels[] = {" Weak transition ", " Strong transition ",
                                   " Suspend transition ", " Normal Term. transition "};

}  // namespace

String transition_kind_label(int kind) {
  // Kinds outside 0 to 3 get an empty label.
  if (kind < 0 || kind > 3) return "";
  return kind_labels[kind];
}

// The codes are -1 for default, 0 for no priority, and 1 to 10 for numbered priorities. Anything
// else gives an empty label.
String transition_priority_label(int priority) {
  if (priority == -1) return " Default ";
  if (priority == 0) return " No priority ";
  if (priority >= 1 && priority <= 10) return " Priority " + std::to_string(priority) + " ";
  return "";
}

OFD_trans_form::OFD_trans_form(Fl_Window *parent, const znt_tpen_transition &transition,
                               int model_kind)
    : OFD_dialog(parent), transition_(transition) {
  // With runs shown, the kind menu sits at y 20, so the priority menu and the condition input move
  // down to y 70.
  int y1 = shows_runs(model_kind) ? 70 : 40;
  form_.reset(new Fl_Window(580, 360));
  new Fl_Box(FL_UP_BOX, 0, 0, 580, 360, nullptr);

  kind_menu_ = new Fl_Menu_Button(160, 20, 160, 30);
  kind_menu_->labelfont(FL_TIMES);
  kind_menu_->labelsize(12);
  for (const char *label : kind_labels) add_plain_item(kind_menu_, label);
  // Item 2, the suspend kind, is greyed out for model kind 2.
  if (model_kind == 2) kind_menu_->mode(2, kind_menu_->mode(2) | FL_MENU_INACTIVE);
  if (!shows_runs(model_kind)) kind_menu_->hide();

  priority_menu_ = new Fl_Menu_Button(10, y1, 120, 30);
  priority_menu_->labelfont(FL_TIMES);
  priority_menu_->labelsize(12);
  add_plain_item(priority_menu_, " Default ");
  add_plain_item(priority_menu_, " No priority ");
  // The item index is priority + 1: item 0 is default (-1), item 1 is no priority (0), item n + 1
  // is priority n.
  for (int n = 1; n <= 10; ++n) add_plain_item(priority_menu_, " " + std::to_string(n) + " ");

  condition_ = new Fl_Input(220, y1, 330, 30, "Condition");
  actions_text_ = add_actions_text(80, 120, 80, 20);
  // The first seven inputs fill the left column from y 150. The rest form a right column at y 10 +
  // 20 * i, so input 7 sits at y 150, level with input 0.
  for (int i = 0; i < 7; ++i) actions_[i] = new Fl_Input(20, 150 + 20 * i, 260, 20);
  for (int i = 7; i < nb_action_inputs; ++i) actions_[i] = new Fl_Input(290, 10 + 20 * i, 260, 20);
  ok_ = new Fl_Button(170, 310, 50, 40, "Ok");
  cancel_ = new Fl_Button(230, 310, 80, 40, "Cancel");
  form_->end();
}

// choice is kind + 1: choice 1 shows the weak label, and choice 0 shows an empty label.
void OFD_trans_form::show_kind(int choice) {
  kind_choice_ = choice;
  kind_menu_->copy_label(transition_kind_label(choice - 1).c_str());
}

// choice is priority + 2: priority 3 gives choice 5 and the label " Priority 3 ".
void OFD_trans_form::show_priority(int choice) {
  priority_choice_ = choice;
  priority_menu_->copy_label(transition_priority_label(choice - 2).c_str());
}

void OFD_trans_form::on_fired(Fl_Widget *w) {
  // value() is negative when no item was picked, so only a real pick updates the label. Adding one
  // gives the same offsets as show_kind and show_priority.
  if (w == kind_menu_ && kind_menu_->value() >= 0) show_kind(kind_menu_->value() + 1);
  if (w == priority_menu_ && priority_menu_->value() >= 0)
    show_priority(priority_menu_->value() + 1);
}

int OFD_trans_form::activation(znt_tpen_fichier &chart, const znt_tpen_transition &transition) {
  // The menus start from the given transition's values with their offsets. Untouched menus
  // therefore write back the same kind and priority.
  show_kind(transition.mon_type_trans() + 1);
  show_priority(transition.ma_priorite() + 2);
  fl_set_Sinput(condition_, transition.ma_receptivite());
  fill_action_inputs(actions_, nb_action_inputs, transition.mes_actions(), chart);
  shown_condition_ = input_text(condition_);
  shown_actions_ = action_texts(actions_, nb_action_inputs);
  int result = run_loop(ok_, cancel_);
  if (result == 1) {
    // Kind and priority are written back on every OK, undoing the offsets used by show_kind and
    // show_priority.
    transition_.modif_type_trans(kind_choice_ - 1);
    transition_.modif_priorite(priority_choice_ - 2);
    if (input_text(condition_) != shown_condition_)
      transition_.modif_receptivite(input_text(condition_));
    // Actions are compared with the given transition's list, as fill_action_inputs showed it.
    transition_.modif_actions(edited_actions(actions_, nb_action_inputs, shown_actions_,
                                             transition.mes_actions(), chart));
  }
  return result;
}

// Both functions only delegate to the matching value comparison.
bool same_star(const znt_tpen_etat &a, const znt_tpen_etat &b) { return same_star_value(a, b); }

bool same_transition(const znt_tpen_transition &a, const znt_tpen_transition &b) {
  return same_transition_value(a, b);
}
