// The modal edit dialogs: the star and transition dialogs opened from the
// sheet in Edit mode, and the declaration dialogs of the I/O and Types menus.
//
// Every dialog works on a copy: the constructor builds the window from the
// edited element or table, activation() runs a polling loop until "OK"/"Ok"
// or "cancel"/"Cancel" (closing the window counts as cancel), writes back on
// OK and returns 1 for OK and 0 otherwise; value() gives the edited copy.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>

#include "model/znt_norm.h"

// Messages and file choices of the dialogs go through formspp.h, whose
// hooks (fl_dialog_hooks) let tests answer them.

// Appends an item labelled exactly text to a menu or choice (the toolkit's
// add() would read "/", "|", "&" and a leading "_" as menu syntax).
void add_plain_item(Fl_Menu_ *menu, const String &text);
// The text of an input, never null.
String input_text(const Fl_Input *input);

class OFD_dialog;
// Called at the start of every pass of a dialog's polling loop, with the
// running dialog (none by default).
using dialog_pass_function = std::function<void(OFD_dialog &dialog)>;
dialog_pass_function set_dialog_pass_function(dialog_pass_function f);

// ---------------------------------------------------------------------------
// The common part of every dialog: its window and its polling loop.
class OFD_dialog {
 public:
  OFD_dialog(const OFD_dialog &) = delete;
  OFD_dialog &operator=(const OFD_dialog &) = delete;
  virtual ~OFD_dialog();

  // The dialog window; null when the dialog refused to open.
  Fl_Window *form() const { return form_.get(); }

 protected:
  explicit OFD_dialog(Fl_Window *parent) : parent_(parent) {}

  // Deactivates the parent, shows the form at the mouse pointer and polls
  // until ok or cancel fires or the form is closed; every other widget that
  // fires goes to on_fired. Hides the form, reactivates the parent and
  // returns 1 for ok, 0 otherwise.
  int run_loop(Fl_Widget *ok, Fl_Widget *cancel);
  virtual void on_fired(Fl_Widget *) {}

  Fl_Window *parent_;
  std::unique_ptr<Fl_Window> form_;
};

// ---------------------------------------------------------------------------
// Star and transition dialogs.

class OFD_star_form : public OFD_dialog {
 public:
  static const int nb_action_inputs = 14;

  OFD_star_form(Fl_Window *parent, const znt_tpen_etat &star, int nb_runs,
                const znt_declaration_progs *runs);

  // Runs the dialog for chart; new action texts are appended to its action
  // table. 1 on "Ok", 0 otherwise.
  int activation(znt_tpen_fichier &chart);
  znt_tpen_etat value() const { return star_; }

  Fl_Input *label_input() const { return label_; }
  Fl_Choice *run_choice() const { return run_; }
  Fl_Input *run_parameters_input() const { return run_parameters_; }
  Fl_Round_Button *normal_button() const { return normal_; }
  Fl_Round_Button *final_button() const { return final_; }
  Fl_Input *action_input(int i) const { return actions_[i]; }
  Fl_Button *ok_button() const { return ok_; }
  Fl_Button *cancel_button() const { return cancel_; }

 private:
  void fill(const znt_tpen_fichier &chart);
  void write_back(znt_tpen_fichier &chart);

  Fl_Box *actions_text_ = nullptr;
  Fl_Input *label_ = nullptr;
  Fl_Choice *run_ = nullptr;
  Fl_Input *run_parameters_ = nullptr;
  Fl_Round_Button *normal_ = nullptr;
  Fl_Round_Button *final_ = nullptr;
  Fl_Button *ok_ = nullptr;
  Fl_Button *cancel_ = nullptr;
  Fl_Input *actions_[nb_action_inputs] = {};
  int nb_runs_;
  const znt_declaration_progs *runs_;
  znt_tpen_etat star_;
  // What the widgets showed when the dialog opened: a field the user left
  // as shown keeps the star's own value.
  String shown_label_;
  int shown_type_ = 0;
  int shown_run_ = 0;
  String shown_run_parameters_;
  std::vector<String> shown_actions_;
};

// Menu labels of the transition dialog: " Weak transition " for kind 0 and so
// on; " Default ", " No priority ", " Priority n ". Empty for an unknown code.
String transition_kind_label(int kind);
String transition_priority_label(int priority);

class OFD_trans_form : public OFD_dialog {
 public:
  static const int nb_action_inputs = 14;

  OFD_trans_form(Fl_Window *parent, const znt_tpen_transition &transition, int model_kind);

  // Runs the dialog, its fields filled from transition; new action texts are
  // appended to chart's action table. 1 on "Ok", 0 otherwise.
  int activation(znt_tpen_fichier &chart, const znt_tpen_transition &transition);
  znt_tpen_transition value() const { return transition_; }

  Fl_Menu_Button *kind_menu() const { return kind_menu_; }
  Fl_Menu_Button *priority_menu() const { return priority_menu_; }
  Fl_Input *condition_input() const { return condition_; }
  Fl_Input *action_input(int i) const { return actions_[i]; }
  Fl_Button *ok_button() const { return ok_; }
  Fl_Button *cancel_button() const { return cancel_; }
  // Current choices, 1-based: kind + 1 and priority + 2.
  int kind_choice() const { return kind_choice_; }
  int priority_choice() const { return priority_choice_; }

 private:
  void on_fired(Fl_Widget *w) override;
  void show_kind(int choice);
  void show_priority(int choice);

  Fl_Menu_Button *priority_menu_ = nullptr;
  Fl_Input *condition_ = nullptr;
  Fl_Menu_Button *kind_menu_ = nullptr;
  Fl_Box *actions_text_ = nullptr;
  Fl_Button *ok_ = nullptr;
  Fl_Button *cancel_ = nullptr;
  Fl_Input *actions_[nb_action_inputs] = {};
  int kind_choice_ = 2;
  int priority_choice_ = 2;
  znt_tpen_transition transition_;
  String shown_condition_;
  std::vector<String> shown_actions_;
};

// Every field equal (derived lists included).
bool same_star(const znt_tpen_etat &a, const znt_tpen_etat &b);
bool same_transition(const znt_tpen_transition &a, const znt_tpen_transition &b);

// ---------------------------------------------------------------------------
// Declaration dialogs: the table is shown as text lines in a list on the
// right; lines are added and deleted on the left and parsed back on "OK".

class OFD_table_form : public OFD_dialog {
 public:
  // 1 on "OK" (value() then holds the lines parsed back), 0 otherwise; 0 at
  // once when the dialog refused to open.
  int activation();

  Fl_Box *title_box() const { return title_; }
  Fl_Hold_Browser *list() const { return list_; }
  Fl_Button *ok_button() const { return ok_; }
  Fl_Button *cancel_button() const { return cancel_; }
  // The list lines, top to bottom.
  std::vector<String> lines() const;
  // After "OK": the result differs from the table the dialog was opened on.
  virtual bool changed() const { return lines_at_ok_ != initial_lines_; }

 protected:
  explicit OFD_table_form(Fl_Window *parent) : OFD_dialog(parent) {}

  // Opens a w x h window whose left part (up to list_x) keeps its layout,
  // with the title box at (tx, ty); the caller then adds the left widgets.
  void begin_form(int w, int h, int list_x, const String &title, int tx, int ty);
  // Adds "OK" and "cancel" (each given as x, y, w, h) and the list, and
  // closes the window.
  void end_form(const int ok[4], const int cancel[4], const int list[4]);

  // Rebuilds the result from the lines on "OK".
  virtual void take_lines() = 0;
  // Called when the dialog is shown.
  virtual void on_show() {}
  // Removes the selected line, if any.
  void delete_selected();
  // Appends line unless an equal line is there; true when appended.
  bool add_line_if_new(const String &line);
  // The name typed in input, trimmed; empty when nothing was typed or when
  // it is no identifier, in which case the user is told: the quoted name
  // followed by refusal; or when the chart file cannot store it (a keyword,
  // digits alone), with the rule.
  String typed_name(Fl_Input *input, const char *refusal) const;
  // The position of line among the lines shown at opening that are not yet
  // in used (marked then); -1 when it is a new line. A line left as shown
  // gives back its record unchanged, with what the line does not show.
  int shown_index(const String &line, std::vector<bool> &used) const;

  std::vector<String> initial_lines_;
  std::vector<String> lines_at_ok_;

  Fl_Box *title_ = nullptr;
  Fl_Hold_Browser *list_ = nullptr;
  Fl_Button *ok_ = nullptr;
  Fl_Button *cancel_ = nullptr;
};

// Inputs, outputs, locals, variables and sensors: lines "type: name".
class OFD_IO_form : public OFD_table_form {
 public:
  OFD_IO_form(Fl_Window *parent, int model_kind, const String &title, int nb,
              const znt_declaration_variables *table, int nb_types, const String *types);

  std::list<znt_declaration_variables> value() const { return result_; }
  // Text of item i of the type choice; empty for a negative i.
  String nom_type_signal(int i) const;

  Fl_Input *name_input() const { return name_; }
  Fl_Choice *type_choice() const { return type_; }
  Fl_Button *add_button() const { return add_; }
  Fl_Button *del_button() const { return del_; }

 private:
  void on_fired(Fl_Widget *w) override;
  void take_lines() override;

  Fl_Input *name_ = nullptr;
  Fl_Choice *type_ = nullptr;
  Fl_Button *add_ = nullptr;
  Fl_Button *del_ = nullptr;
  std::list<znt_declaration_variables> result_;
  std::vector<znt_declaration_variables> original_;
};

// Types: one name a line.
class OFD_TYPE_form : public OFD_table_form {
 public:
  OFD_TYPE_form(Fl_Window *parent, int nb_types, const String *types);

  list_String value() const { return result_; }

  Fl_Input *name_input() const { return name_; }
  Fl_Button *add_button() const { return add_; }
  Fl_Button *del_button() const { return del_; }

 private:
  void on_fired(Fl_Widget *w) override;
  void take_lines() override;

  Fl_Input *name_ = nullptr;
  Fl_Button *add_ = nullptr;
  Fl_Button *del_ = nullptr;
  list_String result_;
};

// Functions: lines "result name(arg,arg)". Refuses to open without types.
class OFD_FUNCTION_form : public OFD_table_form {
 public:
  OFD_FUNCTION_form(Fl_Window *parent, int model_kind, int nb, const znt_declaration_functions *table,
                    int nb_types, const String *types);

  std::list<znt_declaration_functions> value() const { return result_; }
  String nom_type_signal(int i) const;

  Fl_Input *name_input() const { return name_; }
  Fl_Choice *return_type_choice() const { return return_type_; }
  Fl_Choice *param_type_choice() const { return param_type_; }
  Fl_Button *add_function_button() const { return add_function_; }
  Fl_Button *del_function_button() const { return del_function_; }
  Fl_Button *add_param_button() const { return add_param_; }
  Fl_Button *del_param_button() const { return del_param_; }

 private:
  void on_fired(Fl_Widget *w) override;
  void take_lines() override;
  void add_function();
  void add_param();
  void del_param();

  Fl_Input *name_ = nullptr;
  Fl_Choice *return_type_ = nullptr;
  Fl_Choice *param_type_ = nullptr;
  Fl_Button *add_function_ = nullptr;
  Fl_Button *del_function_ = nullptr;
  Fl_Button *add_param_ = nullptr;
  Fl_Button *del_param_ = nullptr;
  std::list<znt_declaration_functions> result_;
  std::vector<znt_declaration_functions> original_;
};

// Constants: lines "type name = generic = C = VHDL = NuSMV = Lustre = Esterel".
// Refuses to open without types.
class OFD_CONSTANT_form : public OFD_table_form {
 public:
  OFD_CONSTANT_form(Fl_Window *parent, int model_kind, int nb, const znt_declaration_constants *table,
                    int nb_types, const String *types);

  std::list<znt_declaration_constants> value() const { return result_; }
  String nom_type_signal(int i) const;

  Fl_Choice *type_choice() const { return type_; }
  Fl_Input *name_input() const { return name_; }
  // Value input of a language slot, 0 (generic) to 5 (Esterel).
  Fl_Input *value_input(int slot) const { return values_[slot]; }
  Fl_Button *add_button() const { return add_; }
  Fl_Button *del_button() const { return del_; }

 private:
  void on_fired(Fl_Widget *w) override;
  void take_lines() override;
  void add_constant();

  Fl_Choice *type_ = nullptr;
  Fl_Input *name_ = nullptr;
  Fl_Input *values_[znt_declaration_constants::nb_slots] = {};
  Fl_Button *add_ = nullptr;
  Fl_Button *del_ = nullptr;
  std::list<znt_declaration_constants> result_;
  std::vector<znt_declaration_constants> original_;
};

// Pre signals: lines "pre : signal $ initial".
class OFD_PRE_form : public OFD_table_form {
 public:
  OFD_PRE_form(Fl_Window *parent, int nb, const znt_declaration_pres *table, int nb_inputs,
               const znt_declaration_variables *inputs, int nb_outputs,
               const znt_declaration_variables *outputs, int nb_locals,
               const znt_declaration_variables *locals, int nb_constants,
               const znt_declaration_constants *constants);

  std::list<znt_declaration_pres> value() const { return result_; }
  // Texts of item i of the signal and constant choices; empty for a negative i.
  String nom_signal_select(int i) const;
  String nom_constant_select(int i) const;

  Fl_Input *name_input() const { return name_; }
  Fl_Choice *signal_choice() const { return signal_; }
  Fl_Choice *constant_choice() const { return constant_; }
  Fl_Button *add_button() const { return add_; }
  Fl_Button *del_button() const { return del_; }

 private:
  void on_fired(Fl_Widget *w) override;
  void on_show() override;
  void take_lines() override;
  void add_pre();

  Fl_Input *name_ = nullptr;
  Fl_Choice *signal_ = nullptr;
  Fl_Choice *constant_ = nullptr;
  Fl_Button *add_ = nullptr;
  Fl_Button *del_ = nullptr;
  std::list<znt_declaration_pres> result_;
  std::vector<znt_declaration_pres> original_;
};

// Runs: lines "module --> path:file", followed by missing_mark when the
// run's chart file does not load now. On "OK" every run's interface is read
// again from its chart file; a run of the table whose file does not load is
// kept as it was, a new one is left out with a message.
class OFD_PROG_form : public OFD_table_form {
 public:
  static const char *const missing_mark;

  OFD_PROG_form(Fl_Window *parent, const String &title, int nb, const znt_declaration_progs *table);
  bool changed() const override { return OFD_table_form::changed() || refreshed_; }

  std::list<znt_declaration_progs> value() const { return result_; }

  Fl_Input *module_input() const { return module_; }
  Fl_Input *file_input() const { return file_; }
  Fl_Input *path_input() const { return path_; }
  Fl_Button *browse_button() const { return browse_; }
  Fl_Button *add_button() const { return add_; }
  Fl_Button *del_button() const { return del_; }

 private:
  void on_fired(Fl_Widget *w) override;
  void take_lines() override;
  void browse();
  void add_run();

  Fl_Input *module_ = nullptr;
  Fl_Input *file_ = nullptr;
  Fl_Input *path_ = nullptr;
  Fl_Button *browse_ = nullptr;
  Fl_Button *add_ = nullptr;
  Fl_Button *del_ = nullptr;
  std::list<znt_declaration_progs> result_;
  std::vector<znt_declaration_progs> original_;
  // A run's interface read again differs from the one in the table.
  bool refreshed_ = false;
};
