// The declaration dialogs of signals, types, functions, constants and pres:
// their common frame, the adding and deleting of lines, and the parsing of
// the lines back into records on "OK".
#include <FL/Enumerations.H>
#include <FL/Fl_Group.H>

#include <algorithm>
#include <iostream>

#include "editor/formspp.h"
#include "editor/visu_dialogs.h"
#include "model/znt_names.h"

namespace {

// Tail shared by the duplicate messages of every dialog here.
const char *const already_defined = " is already defined...";

// A name between double quotes, then a line break and the rest.
String quoted_message(const String &name, const String &rest) {
  // quoted_message("x", " is already defined...") gives the name in quotes, a line break, then "
  // is already defined...".
  return "\"" + name + "\"\n" + rest;
}

// Plain serif font for the left part's buttons, inputs and choices.
template <class W>
W *plain(W *w);

// Enter in a name field fires it (its dialog then adds the line), and
// leaves the focus there for the next name.
Fl_Input *adds_on_enter(Fl_Input *input) {
  // FL_WHEN_ENTER_KEY_ALWAYS fires the callback on Enter even when the text did not change.
  input->when(FL_WHEN_ENTER_KEY_ALWAYS);
  return input;
}

template <class W>
W *plain(W *w) {
  w->labelfont(FL_TIMES);
  w->labelsize(12);
  return w;
}

// Text of item i of a choice; empty when there is no such item.
String choice_text(const Fl_Choice *choice, int i) {
  // FLTK's size() also counts the menu's closing null item, so valid indices run from 0 to size()
  // - 2. An empty choice therefore gives "".
  if (i < 0 || i >= choice->size() - 1) return "";
  const char *t = choice->text(i);
  return t ? String(t) : String();
}

void fill_choice(Fl_Choice *choice, int nb, const String *texts) {
  for (int i = 0; i < nb; ++i) add_plain_item(choice, texts[i]);
  // An item is selected only when one exists; an empty choice keeps no selection.
  if (choice->size() > 1) choice->value(0);
}

// Splits text at every occurrence of separator.
std::vector<String> split_at(const String &text, const String &separator) {
  // split_at("a = b = c", " = ") gives "a", "b" and "c". Text without the separator gives itself
  // alone. There is always at least one part, so parts[0] can be read.
  std::vector<String> parts;
  String::size_type from = 0;
  for (;;) {
    String::size_type at = text.find(separator, from);
    if (at == String::npos) break;
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

// ---------------------------------------------------------------------------
// Common frame.

void OFD_table_form::begin_form(int w, int h, int list_x, const String &title, int tx, int ty) {
  // The left group becomes FLTK's current group, so every widget a constructor creates before
  // end_form goes into it.
  form_.reset(new Fl_Window(w, h));
  Fl_Group *left = new Fl_Group(0, 0, list_x, h);
  // Only the list resizes with the window.
  left->resizable(nullptr);  // the left part keeps its layout
  title_ = new Fl_Box(FL_NO_BOX, tx, ty, 260, 30, nullptr);
  title_->copy_label(title.c_str());
  title_->labelfont(FL_TIMES_BOLD);
  title_->labelsize(12);
  title_->align(FL_ALIGN_INSIDE);
}

void OFD_table_form::end_form(const int ok[4], const int cancel[4], const int list[4]) {
  ok_ = new Fl_Button(ok[0], ok[1], ok[2], ok[3], "OK");
  ok_->labelfont(FL_TIMES_BOLD);
  ok_->labelsize(12);
  cancel_ = new Fl_Button(cancel[0], cancel[1], cancel[2], cancel[3], "cancel");
  cancel_->labelfont(FL_TIMES_BOLD);
  cancel_->labelsize(12);
  // This closes the left group opened in begin_form, so the browser created next goes straight
  // into the window. begin_form must therefore come before end_form.
  Fl_Group::current()->end();  // the left part
  list_ = new Fl_Hold_Browser(list[0], list[1], list[2], list[3]);
  form_->end();
  // The list takes all of the window's resizing.
  form_->resizable(list_);
}

int OFD_table_form::activation() {
  // form_ stays empty when a constructor returned before begin_form, such as functions or
  // constants without types. The dialog then returns 0 without showing.
  if (!form_) return 0;
  on_show();
  // The snapshot is taken after the constructor filled the list and after on_show. shown_index
  // matches lines against it.
  initial_lines_ = lines();
  int result = run_loop(ok_, cancel_);
  if (result == 1) {
    // The lines at OK are kept before take_lines turns them into records in result_.
    lines_at_ok_ = lines();
    take_lines();
  }
  return result;
}

// Each initial line is matched at most once, tracked by used. With two equal initial lines, the
// first and second equal lines at OK get indices in order, and a third gets -1. Each take_lines
// pass starts with a fresh used vector.
int OFD_table_form::shown_index(const String &line, std::vector<bool> &used) const {
  used.resize(initial_lines_.size(), false);
  for (std::size_t i = 0; i < initial_lines_.size(); ++i)
    if (!used[i] && initial_lines_[i] == line) {
      used[i] = true;
      return static_cast<int>(i);
    }
  return -1;
}

std::vector<String> OFD_table_form::lines() const {
  std::vector<String> result;
  // Browser lines are numbered from 1.
  for (int i = 1; i <= list_->size(); ++i) {
    const char *t = list_->text(i);
    result.push_back(t ? String(t) : String());
  }
  return result;
}

void OFD_table_form::delete_selected() {
  // A value of 0 means no line is selected.
  int selected = list_->value();
  if (selected > 0) list_->remove(selected);
}

bool OFD_table_form::add_line_if_new(const String &line) {
  // True only when the helper reports 1, that is, when the line was added.
  return fl_add_browser_Sline_if_new(list_, line) == 1;
}

String OFD_table_form::typed_name(Fl_Input *input, const char *refusal) const {
  // An empty name returns silently. A refused name shows its message and also returns empty, so
  // callers treat an empty result as nothing to add.
  const String name = cancel_begin_end_spaces(input_text(input));
  if (name.empty()) return name;
  if (!checkvarname_with_pre_underscore(name)) {
    fl_show_Smessages(quoted_message(name, refusal));
    return "";
  }
  if (!znt_storable_name(name)) {
    fl_show_Smessages(znt_name_problem(name));
    return "";
  }
  return name;
}

// ---------------------------------------------------------------------------
// Signals and variables.

OFD_IO_form::OFD_IO_form(Fl_Window *parent, int model_kind, const String &title, int nb,
                         const znt_declaration_variables *table, int nb_types, const String *types)
    : OFD_table_form(parent) {
  begin_form(590, 360, 350, title + " monitor", 30, 20);
  name_ = adds_on_enter(plain(new Fl_Input(10, 60, 200, 30)));
  type_ = plain(new Fl_Choice(250, 60, 80, 30, "Type"));
  // For model kinds 2 and 3, "pure" is the first item and is what gets selected.
  if (model_kind == 2 || model_kind == 3) add_plain_item(type_, "pure");
  fill_choice(type_, nb_types, types);
  add_ = plain(new Fl_Button(40, 150, 80, 40, "add signal"));
  del_ = plain(new Fl_Button(160, 150, 80, 40, "del signal"));
  const int ok[4] = {60, 250, 40, 40}, cancel[4] = {170, 250, 60, 40}, list[4] = {350, 20, 230, 330};
  end_form(ok, cancel, list);
  // Lines read "type: name". take_lines cuts at the first colon.
  for (int i = 0; i < nb; ++i) list_->add((table[i].typev() + ": " + table[i].nom()).c_str());
  original_.assign(table, table + nb);
}

String OFD_IO_form::nom_type_signal(int i) const { return choice_text(type_, i); }

void OFD_IO_form::on_fired(Fl_Widget *w) {
  if (w == del_) {
    delete_selected();
    return;
  }
  // Enter in name_ fires name_, and it adds like the add button.
  if (w != add_ && w != name_) return;
  name_->take_focus();
  const String name = typed_name(name_, " is not a correct variable name");
  if (name.empty()) return;
  // An empty choice gives an empty type.
  const String type = nom_type_signal(type_->value());
  if (type.empty()) {  // no type declared: the line could not be stored
    fl_show_Smessage3("", "DEFINE TYPES FIRST!", "");
    return;
  }
  String line = type + ": " + name;
  if (!add_line_if_new(line)) fl_show_Smessages(quoted_message(line, already_defined));
  // The name is cleared even when the line was a duplicate.
  name_->value("");
}

void OFD_IO_form::take_lines() {
  result_.clear();
  std::vector<bool> used;
  for (const String &line : lines()) {
    int shown = shown_index(line, used);
    // An unchanged line keeps its original record, including any fields the line does not show.
    if (shown >= 0) {
      result_.push_back(original_[shown]);
      continue;
    }
    String::size_type colon = line.find(':');
    if (colon == String::npos) continue;
    // The offset of 2 skips ": ": "bool: x" gives type "bool" and name "x".
    result_.emplace_back(line.substr(0, colon), my_after(line, static_cast<int>(colon) + 2));
  }
}

// ---------------------------------------------------------------------------
// Types.

OFD_TYPE_form::OFD_TYPE_form(Fl_Window *parent, int nb_types, const String *types)
    : OFD_table_form(parent) {
  begin_form(590, 360, 350, "Types monitor", 30, 20);
  name_ = adds_on_enter(plain(new Fl_Input(10, 60, 200, 30)));
  add_ = plain(new Fl_Button(40, 150, 80, 40, "add type"));
  del_ = plain(new Fl_Button(160, 150, 80, 40, "del type"));
  const int ok[4] = {60, 280, 40, 40}, cancel[4] = {170, 280, 60, 40}, list[4] = {350, 20, 230, 330};
  end_form(ok, cancel, list);
  // Types have no original records; the lines themselves are the result.
  for (int i = 0; i < nb_types; ++i) list_->add(types[i].c_str());
}

void OFD_TYPE_form::on_fired(Fl_Widget *w) {
  if (w == del_) {
    delete_selected();
    return;
  }
  if (w != add_ && w != name_) return;
  name_->take_focus();
  const String name = typed_name(name_, " is not a correct type name");
  if (name.empty()) return;
  // The input is cleared before the duplicate check, so a refused duplicate is cleared too.
  name_->value("");
  if (!add_line_if_new(name)) fl_show_Smessages(quoted_message(name, already_defined));
}

void OFD_TYPE_form::take_lines() {
  std::vector<String> l = lines();
  // The result is the list's lines, in order.
  result_.assign(l.begin(), l.end());
}

// ---------------------------------------------------------------------------
// Functions.

OFD_FUNCTION_form::OFD_FUNCTION_form(Fl_Window *parent, int, int nb,
                                     const znt_declaration_functions *table, int nb_types,
                                     const String *types)
    : OFD_table_form(parent) {
  // Without types, the dialog shows a message and returns before begin_form, so form_ stays empty
  // and activation returns 0.
  if (nb_types <= 0) {
    fl_show_Smessage3("", "DEFINE TYPES FIRST!", "");
    return;
  }
  begin_form(690, 360, 340, "Functions monitor", 30, 20);
  name_ = adds_on_enter(plain(new Fl_Input(120, 60, 190, 30, "Function name")));
  return_type_ = plain(new Fl_Choice(120, 100, 190, 30, "Return type"));
  fill_choice(return_type_, nb_types, types);
  add_function_ = plain(new Fl_Button(100, 140, 90, 40, "Add function"));
  del_function_ = plain(new Fl_Button(220, 140, 90, 40, "Del function"));
  param_type_ = plain(new Fl_Choice(120, 200, 190, 30, "Param type"));
  fill_choice(param_type_, nb_types, types);
  add_param_ = plain(new Fl_Button(100, 240, 90, 40, "Add param"));
  del_param_ = plain(new Fl_Button(220, 240, 90, 40, "Del param"));
  const int ok[4] = {120, 300, 40, 40}, cancel[4] = {230, 300, 60, 40}, list[4] = {340, 20, 330, 330};
  end_form(ok, cancel, list);
  for (int i = 0; i < nb; ++i) {
    String args;
    // Arguments are joined by commas, giving lines such as "int f(bool,int)".
    for (const String &a : table[i].arguments()) args += (args.empty() ? "" : ",") + a;
    list_->add((table[i].result() + " " + table[i].name() + "(" + args + ")").c_str());
  }
  original_.assign(table, table + nb);
}

String OFD_FUNCTION_form::nom_type_signal(int i) const { return choice_text(return_type_, i); }

void OFD_FUNCTION_form::on_fired(Fl_Widget *w) {
  // Adding and Enter create a function; the parameter buttons act on the selected line.
  if (w == add_function_ || w == name_) {
    name_->take_focus();
    add_function();
  }
  if (w == del_function_) delete_selected();
  if (w == add_param_) add_param();
  if (w == del_param_) del_param();
}

void OFD_FUNCTION_form::add_function() {
  const String name = typed_name(name_, " is not a correct function name");
  if (name.empty()) return;
  // A new function has no parameter yet: "int f()".
  String line = nom_type_signal(return_type_->value()) + " " + name + "()";
  if (!add_line_if_new(line)) fl_show_Smessages(quoted_message(line, already_defined));
  name_->value("");
}

void OFD_FUNCTION_form::add_param() {
  int selected = list_->value();
  if (selected <= 0) return;
  String text = list_->text(selected);
  // head keeps the text up to the first ')', or the whole text when there is none. "int f()" plus
  // bool gives "int f(bool)", then plus int gives "int f(bool,int)".
  String head = text.substr(0, text.find(')'));
  if (head.empty() || head.back() != '(') head += ",";
  head += choice_text(param_type_, param_type_->value()) + ")";
  list_->text(selected, head.c_str());
}

// Removes the last parameter of the selected line: int f(bool,int) becomes
// int f(bool), then int f().
void OFD_FUNCTION_form::del_param() {
  int selected = list_->value();
  if (selected <= 0) return;
  String text = list_->text(selected);
  String::size_type open = text.find('(');
  if (open == String::npos) return;
  String head = text.substr(0, text.find(')'));
  // head ends right after '(' exactly when the line has no parameter.
  if (head.size() == open + 1) return;  // no parameter
  String::size_type comma = head.rfind(',');
  // A comma after '(' cuts the last parameter. Otherwise the only parameter goes, back to "f(".
  head = (comma != String::npos && comma > open) ? head.substr(0, comma) : head.substr(0, open + 1);
  list_->text(selected, (head + ")").c_str());
}

void OFD_FUNCTION_form::take_lines() {
  result_.clear();
  std::vector<bool> used;
  for (const String &line : lines()) {
    int shown = shown_index(line, used);
    if (shown >= 0) {  // "f()" alone cannot tell no argument from one empty one
      result_.push_back(original_[shown]);
      continue;
    }
    String::size_type blank = line.find(' ');
    // '(' is searched only after the first blank, so the return type is everything before that
    // blank.
    String::size_type open = line.find('(', blank == String::npos ? 0 : blank);
    if (blank == String::npos || open == String::npos) continue;
    // Turning ')' into ',' ends the list with a separator: "bool,int)" becomes "bool,int,".
    String args = substitute_char(line.substr(open + 1), ')', ',');
    list_String arguments;
    String rest;
    do {
      arguments.push_back(next_record(args, ',', rest));
      args = rest;
    } while (!args.empty());
    // The name lies between the blank and '(': "int f(bool)" gives result "int" and name "f".
    result_.emplace_back(line.substr(0, blank), line.substr(blank + 1, open - blank - 1), arguments);
  }
}

// ---------------------------------------------------------------------------
// Constants.

OFD_CONSTANT_form::OFD_CONSTANT_form(Fl_Window *parent, int, int nb,
                                     const znt_declaration_constants *table, int nb_types,
                                     const String *types)
    : OFD_table_form(parent) {
  // Without types, the dialog shows a message and returns before begin_form, as for functions.
  if (nb_types <= 0) {
    fl_show_Smessage3("", "DEFINE TYPES FIRST!", "");
    return;
  }
  begin_form(800, 410, 390, "Constant monitor", 30, 20);
  type_ = plain(new Fl_Choice(80, 60, 80, 30, "Type"));
  fill_choice(type_, nb_types, types);
  name_ = adds_on_enter(plain(new Fl_Input(170, 60, 200, 30)));
  // One label per value slot, in slot order.
  static const char *const value_labels[znt_declaration_constants::nb_slots] = {
      "Generic value",        "C language value",      "VHDL language value",
      "NUSMV language value", "LUSTRE language value", "ESTEREL language value"};
  for (int slot = 0; slot < znt_declaration_constants::nb_slots; ++slot)
    values_[slot] =
        adds_on_enter(plain(new Fl_Input(170, 100 + 30 * slot, 200, 30, value_labels[slot])));
  add_ = plain(new Fl_Button(40, 300, 80, 40, "add signal"));
  del_ = plain(new Fl_Button(210, 300, 80, 40, "del signal"));
  const int ok[4] = {60, 350, 40, 40}, cancel[4] = {220, 350, 60, 40}, list[4] = {390, 20, 390, 350};
  end_form(ok, cancel, list);
  for (int i = 0; i < nb; ++i) {
    // Lines read "type name = v0 = v1 ...", one value per slot.
    String line = table[i].typev() + " " + table[i].name();
    for (int slot = 0; slot < znt_declaration_constants::nb_slots; ++slot)
      line += " = " + table[i].value(slot);
    list_->add(line.c_str());
  }
  original_.assign(table, table + nb);
}

String OFD_CONSTANT_form::nom_type_signal(int i) const { return choice_text(type_, i); }

void OFD_CONSTANT_form::on_fired(Fl_Widget *w) {
  if (w == add_ || w == name_ || std::find(std::begin(values_), std::end(values_), w) !=
                                    std::end(values_)) {
    name_->take_focus();
    add_constant();
  }
  if (w == del_) delete_selected();
}

// A constant without a name is not added: its line could not be read back.
void OFD_CONSTANT_form::add_constant() {
  const String name = typed_name(name_, " is not a correct variable name for a constant");
  if (name.empty()) return;
  String line = nom_type_signal(type_->value()) + " " + name;
  // Values are trimmed; an empty value still keeps its " = " so the slots stay in place.
  for (Fl_Input *v : values_) line += " = " + cancel_begin_end_spaces(input_text(v));
  if (!add_line_if_new(line)) fl_show_Smessages(quoted_message(line, already_defined));
  name_->value("");
  // Every value input is cleared, so the next constant starts empty.
  for (Fl_Input *v : values_) v->value("");
}

void OFD_CONSTANT_form::take_lines() {
  result_.clear();
  std::vector<bool> used;
  for (const String &line : lines()) {
    int shown = shown_index(line, used);
    if (shown >= 0) {
      result_.push_back(original_[shown]);
      continue;
    }
    String::size_type blank = line.find(' ');
    if (blank == String::npos) continue;
    // After the first blank, parts[0] is the name and the rest are slot values: "int n = 3 = 3"
    // gives "n", "3" and "3".
    std::vector<String> parts = split_at(line.substr(blank + 1), " = ");
    znt_declaration_constants constant(line.substr(0, blank), parts[0]);
    // Slots are limited both by the parts found and by nb_slots. Extra parts are ignored, and
    // missing slots stay as the constructor left them.
    for (std::size_t slot = 0; slot + 1 < parts.size() && slot < znt_declaration_constants::nb_slots;
         ++slot)
      constant.value(static_cast<int>(slot), cancel_begin_end_spaces(parts[slot + 1]));
    result_.push_back(constant);
  }
}

// ---------------------------------------------------------------------------
// Pre signals.

OFD_PRE_form::OFD_PRE_form(Fl_Window *parent, int nb, const znt_declaration_pres *table,
                           int nb_inputs, const znt_declaration_variables *inputs, int nb_outputs,
                           const znt_declaration_variables *outputs, int nb_locals,
                           const znt_declaration_variables *locals, int nb_constants,
                           const znt_declaration_constants *constants)
    : OFD_table_form(parent) {
  begin_form(640, 360, 400, "Pres monitor", 120, 20);
  name_ = adds_on_enter(plain(new Fl_Input(180, 60, 190, 30, "Pre name")));
  signal_ = plain(new Fl_Choice(180, 100, 190, 30, "Associated signal name"));
  // Signal items come in this order: inputs, outputs, then locals.
  for (int i = 0; i < nb_inputs; ++i) add_plain_item(signal_, inputs[i].nom());
  for (int i = 0; i < nb_outputs; ++i) add_plain_item(signal_, outputs[i].nom());
  for (int i = 0; i < nb_locals; ++i) add_plain_item(signal_, locals[i].nom());
  constant_ = plain(new Fl_Choice(180, 140, 190, 30, "Initial constant value"));
  for (int i = 0; i < nb_constants; ++i) add_plain_item(constant_, constants[i].name());
  // "---" is always the last item, so item 0 exists even without constants.
  add_plain_item(constant_, "---");
  add_ = plain(new Fl_Button(120, 200, 80, 40, "add signal"));
  del_ = plain(new Fl_Button(240, 200, 80, 40, "del signal"));
  const int ok[4] = {140, 300, 40, 40}, cancel[4] = {250, 300, 60, 40}, list[4] = {400, 20, 230, 330};
  end_form(ok, cancel, list);
  for (int i = 0; i < nb; ++i)
    list_->add((table[i].prename() + " : " + table[i].actualname() + " $ " + table[i].initialname())
                   .c_str());
  original_.assign(table, table + nb);
}

String OFD_PRE_form::nom_signal_select(int i) const { return choice_text(signal_, i); }
String OFD_PRE_form::nom_constant_select(int i) const { return choice_text(constant_, i); }

void OFD_PRE_form::on_show() {
  // The signal choice is set only when at least one signal exists; the constant choice always has
  // an item.
  if (signal_->size() > 1) signal_->value(0);
  constant_->value(0);
}

void OFD_PRE_form::on_fired(Fl_Widget *w) {
  if (w == add_ || w == name_) {
    name_->take_focus();
    add_pre();
  }
  if (w == del_) delete_selected();
}

void OFD_PRE_form::add_pre() {
  String name = cancel_begin_end_spaces(input_text(name_));
  if (!checkvarname_with_pre_underscore(name)) {
    fl_show_Smessages(quoted_message(name, " is not a correct name"));
    return;
  }
  if (!znt_storable_name(name)) {
    fl_show_Smessages(znt_name_problem(name));
    return;
  }
  // A pre holds the previous value of a signal: without one it means nothing
  // and its line could not be stored.
  if (nom_signal_select(signal_->value()).empty()) {
    fl_show_Smessages(quoted_message(name, " needs a signal: declare an input, output or local "
                                           "signal first"));
    return;
  }
  // Duplicates are checked by pre name alone, the text before " : ". The same name with another
  // signal is refused too.
  bool known = false;
  for (const String &line : lines())
    if (line.substr(0, line.find(" : ")) == name) known = true;
  if (known)
    fl_show_Smessages(quoted_message(name, already_defined));
  else
    list_->add((name + " : " + nom_signal_select(signal_->value()) + " $ " +
                nom_constant_select(constant_->value()))
                   .c_str());
  name_->value("");
}

void OFD_PRE_form::take_lines() {
  result_.clear();
  std::vector<bool> used;
  for (const String &line : lines()) {
    int shown = shown_index(line, used);
    if (shown >= 0) {
      result_.push_back(original_[shown]);
      continue;
    }
    String::size_type colon = line.find(" : ");
    if (colon == String::npos) {
      std::cerr << "internal error 1 in \"OFD_PRE_form::activation()\"" << std::endl;
      continue;
    }
    // " $ " is searched after the colon. "p : s $ c" gives pre "p", signal "s" and initial value
    // "c", the offset of 3 skipping each separator.
    String::size_type dollar = line.find(" $ ", colon + 3);
    if (dollar == String::npos) {
      std::cerr << "internal error 2 in \"OFD_PRE_form::activation()\"" << std::endl;
      continue;
    }
    result_.emplace_back(line.substr(0, colon), line.substr(colon + 3, dollar - colon - 3),
                         line.substr(dollar + 3));
  }
}
