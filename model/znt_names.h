// Names the chart file can store and read back unchanged.
#pragma once

#include "util/Stringpp.h"

// A word of the chart file: letters, digits and "_", at least one.
bool znt_is_word(const String &text);

// True when name can be written as a module, signal, type, run file or
// declaration name and read back as the same name: a word that is not a
// number (the scanner reads digits alone as a number) and not one of the
// file's keywords without its colon (the writer puts a ":" after some names,
// and "Run" followed by ":" reads as the keyword "Run:").
bool znt_storable_name(const String &name);

// The message a dialog shows when name is refused, naming the rule; empty
// when the name can be stored.
String znt_name_problem(const String &name);
