// Message windows and small widget helpers of the editor.
#pragma once

#include <FL/Fl_Browser.H>
#include <FL/Fl_Input.H>

#include <functional>

#include "util/Stringpp.h"

// Shows text in the modal "Messages" window (with "save" and "Quit").
void fl_show_Sbigmessages(const String &text, int width);
// Shows text verbatim in the toolkit's message box.
void fl_show_Smessages(const String &text);
// Shows three lines, joined by line breaks, in one message box.
void fl_show_Smessage3(const String &first, const String &second, const String &third);
// Asks a question with three answers b0, b1, b2 (b0 is also Escape's answer,
// b1 Enter's); returns 0, 1 or 2.
int fl_show_Schoice(const String &question, const String &b0, const String &b1, const String &b2);
// Asks for a line of text; the empty string when cancelled.
String fl_show_Sinput(const String &prompt, const String &proposed);
// Asks for a file name (title, pattern such as "*.znt", proposed name); the
// empty string when cancelled.
String fl_show_Sfile_chooser(const String &title, const String &pattern, const String &proposed);
void fl_set_Sinput(Fl_Input *input, const String &text);
void fl_add_browser_Sline(Fl_Browser *browser, const String &line);
// Appends line unless an equal line is there; 1 when appended.
int fl_add_browser_Sline_if_new(Fl_Browser *browser, const String &line);

// The toolkit's modal dialogs behind the functions above. Each hook defaults
// to the toolkit's own dialog (fl_message, fl_input, fl_file_chooser, fl_choice); tests
// replace them to answer the dialogs without a user.
struct formspp_dialogs {
  std::function<void(const String &text)> message;
  // The answer, or the empty string when cancelled.
  std::function<String(const String &prompt, const String &proposed)> input;
  // The chosen path, or the empty string when cancelled.
  std::function<String(const String &title, const String &pattern, const String &proposed)>
      choose_file;
  // The index of the answer (0, 1 or 2; 0 when the dialog is closed).
  std::function<int(const String &question, const String &b0, const String &b1, const String &b2)>
      choice;
};

// The hooks in force (modifiable).
formspp_dialogs &fl_dialog_hooks();
// Puts the toolkit's dialogs back.
void fl_reset_dialog_hooks();
