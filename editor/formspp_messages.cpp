// Message windows: the "Messages" report window, message boxes, the input
// prompt, the file chooser, and helpers filling inputs and browsers.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include "editor/formspp.h"
#include "util/safe_write.h"

namespace {

void toolkit_message(const String &text) { fl_message("%s", text.c_str()); }

String toolkit_input(const String &prompt, const String &proposed) {
  const char *answer = fl_input("%s", proposed.c_str(), prompt.c_str());
  return answer ? String(answer) : String();
}

template <class W>
W *find_child(Fl_Group *group) {
  for (int i = 0; i < group->children(); ++i) {
    if (W *w = dynamic_cast<W *>(group->child(i))) return w;
    if (Fl_Group *inner = group->child(i)->as_group())
      if (W *w = find_child<W>(inner)) return w;
  }
  return nullptr;
}

// The chooser opens in the proposal's folder. Its name field holds the
// absolute path (the chooser turns any relative text into one at each key,
// which spliced typed letters into the folder names) with only the file
// name selected: a typed name replaces just that. A proposal that ends in
// "/" names a folder only; the cursor then waits after it.
String toolkit_file_chooser(const String &title, const String &pattern, const String &proposed) {
  String folder = ".", name = proposed;
  const String::size_type slash = proposed.rfind('/');
  if (slash != String::npos) {
    folder = slash == 0 ? String("/") : proposed.substr(0, slash);
    name = proposed.substr(slash + 1);
  }
  if (folder[0] != '/') {
    const String cwd = my_current_directory();
    folder = folder == "." ? cwd : cwd + "/" + folder;
  }
  Fl_File_Chooser chooser(folder.c_str(), pattern.c_str(), Fl_File_Chooser::CREATE, title.c_str());
  chooser.show();
  const String path = (folder == "/" ? String() : folder) + "/" + name;
  if (!name.empty()) chooser.value(path.c_str());
  Fl_Window *window = Fl::first_window();
  if (Fl_File_Input *field = window ? find_child<Fl_File_Input>(window) : nullptr) {
    field->value(path.c_str());
    const int end = static_cast<int>(path.size());
    field->position(end, end - static_cast<int>(name.size()));
    field->take_focus();
  }
  while (chooser.shown()) Fl::wait();
  const char *chosen = chooser.value();
  return chosen ? String(chosen) : String();
}

// An empty third answer shows two buttons.
int toolkit_choice(const String &question, const String &b0, const String &b1, const String &b2) {
  return fl_choice("%s", b0.c_str(), b1.c_str(), b2.empty() ? nullptr : b2.c_str(),
                   question.c_str());
}

formspp_dialogs toolkit_dialogs() {
  return formspp_dialogs{toolkit_message, toolkit_input, toolkit_file_chooser, toolkit_choice};
}

formspp_dialogs hooks = toolkit_dialogs();

// The browser lines of a report: pieces between line feeds; a final line
// feed adds no empty last line.
void add_report_lines(Fl_Browser *browser, const String &text) {
  String rest = text;
  do {
    const String::size_type lf = rest.find('\n');
    browser->add(rest.substr(0, lf).c_str());
    rest = lf == String::npos ? String() : rest.substr(lf + 1);
  } while (!rest.empty());
}

// "save": asks for a text file and writes the whole report into it. A path
// that cannot be written keeps its old content and the user is told why.
void save_report(const String &text) {
  const String path = fl_show_Sfile_chooser("save message", "*.txt", "");
  if (path.empty()) return;
  if (!safe_write_file(path, text))
    fl_show_Smessage3("", "FILE NOT WRITTEN: " + path + ": " + last_write_error(), "");
}

}  // namespace

formspp_dialogs &fl_dialog_hooks() { return hooks; }

void fl_reset_dialog_hooks() { hooks = toolkit_dialogs(); }

void fl_show_Smessages(const String &text) { hooks.message(text); }

void fl_show_Smessage3(const String &first, const String &second, const String &third) {
  hooks.message(first + "\n" + second + "\n" + third);
}

String fl_show_Sinput(const String &prompt, const String &proposed) {
  return hooks.input(prompt, proposed);
}

String fl_show_Sfile_chooser(const String &title, const String &pattern, const String &proposed) {
  return hooks.choose_file(title, pattern, proposed);
}

int fl_show_Schoice(const String &question, const String &b0, const String &b1, const String &b2) {
  return hooks.choice(question, b0, b1, b2);
}

void fl_show_Sbigmessages(const String &text, int width) {
  Fl_Group *outer = Fl_Group::current();
  Fl_Group::current(nullptr);
  Fl_Window *window = new Fl_Window(width * 6 + 10, 570, "Messages");
  Fl_Multi_Browser *browser = new Fl_Multi_Browser(5, 10, width * 6, 500);
  Fl_Button *quit = new Fl_Button(250, 530, 50, 30, "Quit");
  Fl_Button *save = new Fl_Button(80, 530, 50, 30, "save");
  window->end();
  window->set_modal();
  Fl_Group::current(outer);

  add_report_lines(browser, text);
  window->show();
  for (;;) {
    Fl_Widget *fired = Fl::readqueue();
    if (!fired) {
      Fl::wait();
      fired = Fl::readqueue();
    }
    if (fired == save) save_report(text);
    // "Quit", or a close request from the window manager (which hides it).
    if (fired == quit || !window->shown()) break;
  }
  delete window;
}

void fl_set_Sinput(Fl_Input *input, const String &text) { input->value(text.c_str()); }

void fl_add_browser_Sline(Fl_Browser *browser, const String &line) {
  browser->add(line.c_str());
}

int fl_add_browser_Sline_if_new(Fl_Browser *browser, const String &line) {
  for (int i = 1; i <= browser->size(); ++i) {
    const char *present = browser->text(i);
    if (present && line == present) return 0;
  }
  browser->add(line.c_str());
  return 1;
}
