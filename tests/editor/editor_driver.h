// Drives an editor in a test: answers its modal dialogs, fires its widgets
// the way the toolkit does (the default callback queues the widget) and runs
// one pass of its command loop after each.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "editor/formspp.h"
#include "editor/zentix_int_lien.h"
#include "test_support.h"

namespace test_support {

// Runs script on the newest window shown while a modal dialog waits; a
// watchdog ends a dialog the script failed to end, and says so.
class dialog_script {
 public:
  explicit dialog_script(std::function<void(Fl_Window *)> script) : script_(std::move(script)) {
    // The dialogs sleep until an event comes: Fl::awake (which needs the
    // toolkit's lock set up once) wakes them after a script that only
    // queued a widget.
    static const bool locked = (Fl::lock(), true);
    (void)locked;
    Fl::add_timeout(0.05, run, this);
    Fl::add_timeout(10.0, rescue, this);
  }
  ~dialog_script() {
    Fl::remove_timeout(run, this);
    Fl::remove_timeout(rescue, this);
  }
  bool ran = false;
  bool rescued = false;

 private:
  static void run(void *data) {
    auto *self = static_cast<dialog_script *>(data);
    self->ran = true;
    self->script_(Fl::first_window());
    Fl::awake();
  }
  static void rescue(void *data) {
    auto *self = static_cast<dialog_script *>(data);
    self->rescued = true;
    if (Fl_Window *w = Fl::first_window()) w->hide();
  }
  std::function<void(Fl_Window *)> script_;
};

template <class W>
W *find_widget(Fl_Group *group, const char *label = nullptr) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget *child = group->child(i);
    if (W *w = dynamic_cast<W *>(child))
      if (!label || (w->label() && String(w->label()) == label)) return w;
    if (Fl_Group *inner = child->as_group())
      if (W *w = find_widget<W>(inner, label)) return w;
  }
  return nullptr;
}

struct chooser_call {
  String title;
  String pattern;
  String proposed;
};

// Records every dialog the editor opens and answers it from queued answers
// (an empty queue answers as a cancelled dialog).
struct dialog_recorder {
  std::vector<String> messages;
  std::vector<std::pair<String, String>> prompts;  // prompt, proposed text
  std::deque<String> input_answers;
  std::vector<chooser_call> choosers;
  std::deque<String> file_answers;
  // Save / Discard / Cancel questions and their answers (0 cancel, 1 save,
  // 2 discard); an empty queue answers "Discard".
  std::vector<String> questions;
  std::deque<int> choice_answers;

  void install() {
    formspp_dialogs &hooks = fl_dialog_hooks();
    hooks.message = [this](const String &text) { messages.push_back(text); };
    hooks.input = [this](const String &prompt, const String &proposed) {
      prompts.emplace_back(prompt, proposed);
      return take(input_answers);
    };
    hooks.choose_file = [this](const String &title, const String &pattern,
                               const String &proposed) {
      choosers.push_back({title, pattern, proposed});
      return take(file_answers);
    };
    hooks.choice = [this](const String &question, const String &, const String &, const String &) {
      questions.push_back(question);
      if (choice_answers.empty()) return 2;
      int answer = choice_answers.front();
      choice_answers.pop_front();
      return answer;
    };
  }

  static String take(std::deque<String> &answers) {
    if (answers.empty()) return String();
    String answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The "File" menu codes.
enum file_code {
  new_basic = 2,
  new_parallel = 3,
  new_orvane = 4,
  new_synccharts = 5,
  name = 7,
  load = 8,
  save = 9,
  save_as = 10,
  recent_first = 12,
  export_xfig = 22,
  export_inkscape = 23,
  change_to_basic = 26,
  change_to_synccharts = 29,
  about = 31,
  quit = 32
};

// The editor keeps its recent charts and recovery files in the user's state
// folder: a test's editor uses a fresh one, never the user's. Within an
// outer state_folder (a test that prepares the folder before the editor
// starts), an inner one uses the outer one's.
class state_folder {
 public:
  state_folder() {
    if (depth()++ > 0) {
      path_ = std::string(std::getenv("XDG_STATE_HOME")) + "/zentix";
      return;
    }
    const char *old = std::getenv("XDG_STATE_HOME");
    had_ = old != nullptr;
    if (old) old_ = old;
    dir_ = std::make_unique<TempDir>();
    setenv("XDG_STATE_HOME", dir_->path().c_str(), 1);
    path_ = dir_->path() + "/zentix";
  }
  ~state_folder() {
    if (--depth() > 0) return;
    if (had_)
      setenv("XDG_STATE_HOME", old_.c_str(), 1);
    else
      unsetenv("XDG_STATE_HOME");
  }
  state_folder(const state_folder &) = delete;
  state_folder &operator=(const state_folder &) = delete;
  const std::string &path() const { return path_; }

 private:
  static int &depth() {
    static int d = 0;
    return d;
  }
  std::unique_ptr<TempDir> dir_;
  bool had_ = false;
  std::string old_, path_;
};

class editor_driver {
 public:
  // answers: the questions' answers from the start on (the recovery offer).
  explicit editor_driver(const char *file = nullptr, std::deque<int> answers = {})
      : editor(1, argv_, "3.10.0") {
    dialogs.choice_answers = std::move(answers);
    dialogs.install();
    editor.start(file);
    // Out of the way of other tests that share the display and use its
    // pointer or its pixels: the window opens under the pointer.
    editor.window()->position(Fl::w() + 10, 0);
  }
  ~editor_driver() {
    editor.finish();
    fl_reset_dialog_hooks();
  }
  editor_driver(const editor_driver &) = delete;
  editor_driver &operator=(const editor_driver &) = delete;

  void pick(Fl_Menu_Button *menu, int code) {
    menu->value(code - 1);
    menu->do_callback();
    editor.run_once();
  }
  void file(int code) { pick(editor.file_menu(), code); }

  void press(Fl_Button *button) {
    if (button->type() == FL_RADIO_BUTTON)
      button->setonly();
    else if (button->type() == FL_TOGGLE_BUTTON)
      button->value(!button->value());
    button->do_callback();
    editor.run_once();
  }

  void slide(Fl_Slider *slider, double value) {
    slider->value(value);
    slider->do_callback();
    editor.run_once();
  }

  // New chart of kind with a module name.
  void new_named(int code, const String &module) {
    file(code);
    dialogs.input_answers.push_back(module);
    file(name);
  }

  // Menu item texts, in order, without submenu ends.
  static std::vector<String> items(const Fl_Menu_Button *menu) {
    std::vector<String> texts;
    for (int i = 0; i < menu->size() - 1; ++i)
      if (const char *t = menu->text(i)) texts.push_back(t);
    return texts;
  }

  state_folder state;  // before the editor, which reads it from its start
  dialog_recorder dialogs;
  OFD_editeur editor;

 private:
  static inline char program_[] = "zentix_test";
  static inline char *argv_[] = {program_, nullptr};
};

}  // namespace test_support
