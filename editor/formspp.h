// Message windows and small widget helpers of the editor.
#pragma once

#include <FL/Fl_Browser.H>
#include <FL/Fl_Input.H>

#include "util/Stringpp.h"

// Shows text in the modal "Messages" window (with "save" and "Quit").
void fl_show_Sbigmessages(const String &text, int width);
// Shows text verbatim in the toolkit's message box.
void fl_show_Smessages(const String &text);
// Asks for a line of text; the empty string when cancelled.
String fl_show_Sinput(const String &prompt, const String &proposed);
void fl_set_Sinput(Fl_Input *input, const String &text);
void fl_add_browser_Sline(Fl_Browser *browser, const String &line);
// Appends line unless an equal line is there; 1 when appended.
int fl_add_browser_Sline_if_new(Fl_Browser *browser, const String &line);
