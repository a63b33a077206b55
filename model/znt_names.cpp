// Names the chart file can store and read back unchanged.
#include "model/znt_names.h"

namespace {

// The chart file's keywords, without their colon.
const char *const keywords[] = {
    "basic_model", "par_automata_model", "orvane_model", "synccharts_model", "vhdl_assign",
    "c_assign",    "nusmv_assign",       "lustre_assign", "esterel_assign",  "NS",
    "FS",          "Name",               "Type",          "Input",           "Sensor",
    "Output",      "Local",              "Variable",      "Action",          "Pre",
    "Star",        "Encapsulation",      "Run",           "Function",        "Constant",
    "Transition",  "To",                 "From",          "By"};

// Exact, case-sensitive match against the table: "Run" is refused, "run" is not.
bool is_keyword(const String &name) {
  for (const char *k : keywords)
    if (name == k) return true;
  return false;
}

// Also true for empty text, so it relies on the caller having rejected empty names first.
bool all_digits(const String &text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Checks ASCII ranges byte by byte, so any non-ASCII byte (such as a UTF-8 accented letter) makes
// the text not a word.
bool znt_is_word(const String &text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

bool znt_storable_name(const String &name) {
  // For example, "42" passes znt_is_word but is all digits and is refused, while "_1" is storable.
  return znt_is_word(name) && !all_digits(name) && !is_keyword(name);
}

String znt_name_problem(const String &name) {
  if (znt_storable_name(name)) return "";
  // Keywords are tested before the generic message because a keyword is a valid word, and the
  // generic text would name the wrong rule.
  if (is_keyword(name))
    return "'" + name + "' is a keyword of the chart file: choose another name";
  return "'" + name +
         "' is not a valid name: use letters, digits and _ only, with at least one letter or _";
}
