// Declaration records, the run instance of a star and the internal-name generator.
#include <cstdlib>
#include <iostream>

#include "model/znt_norm.h"

// ---------------------------------------------------------------------------
// Signals and variables

znt_declaration_variables::znt_declaration_variables() : type_("?"), name_("?") {}

znt_declaration_variables::znt_declaration_variables(const String &type, const String &name)
    : type_(type), name_(name) {}

bool znt_declaration_variables::operator==(const znt_declaration_variables &o) const {
  return type_ == o.type_ && name_ == o.name_;
}

bool znt_declaration_variables::operator<(const znt_declaration_variables &o) const {
  if (name_ != o.name_) return name_ < o.name_;
  return type_ < o.type_;
}

// ---------------------------------------------------------------------------
// Constants

znt_declaration_constants::znt_declaration_constants() : type_("?"), name_("?") {}

znt_declaration_constants::znt_declaration_constants(const String &type, const String &name)
    : type_(type), name_(name) {}

znt_declaration_constants::znt_declaration_constants(
    const String &type, const String &name, const std::list<std::pair<int, String>> &values)
    : type_(type), name_(name) {
  // Pairs outside the slot range are ignored; a later pair for a slot wins.
  for (const auto &pair : values)
    if (pair.first >= 0 && pair.first < nb_slots) values_[pair.first] = pair.second;
}

String znt_declaration_constants::value(int index) const {
  if (index < 0 || index >= nb_slots) {
    std::cerr << "internal error in znt_declaration_constants::value(int)! " << std::endl;
    return "???";
  }
  return values_[index];
}

void znt_declaration_constants::value(int index, const String &text) {
  if (index < 0 || index >= nb_slots) {
    std::cerr << "internal error in znt_declaration_constants::value(int,String)! " << std::endl;
    return;
  }
  values_[index] = text;
}

// ---------------------------------------------------------------------------
// Functions

znt_declaration_functions::znt_declaration_functions() : name_("?"), result_("?") {}

znt_declaration_functions::znt_declaration_functions(const String &result, const String &name,
                                                     const list_String &arguments)
    : name_(name), result_(result), arguments_(arguments) {}

// ---------------------------------------------------------------------------
// Runs

znt_declaration_progs::znt_declaration_progs()
    : module_name_("?"), file_name_("?"), path_("?") {}

znt_declaration_progs::znt_declaration_progs(const String &path, const String &file_name,
                                             const String &module_name,
                                             const std::list<znt_declaration_variables> &inputs,
                                             const std::list<znt_declaration_variables> &sensors,
                                             const std::list<znt_declaration_variables> &outputs)
    : module_name_(module_name),
      file_name_(file_name),
      path_(path),
      inputs_(inputs),
      sensors_(sensors),
      outputs_(outputs) {}

bool znt_declaration_progs::operator==(const znt_declaration_progs &o) const {
  return path_ == o.path_ && file_name_ == o.file_name_ && module_name_ == o.module_name_;
}

// ---------------------------------------------------------------------------
// Pre signals

znt_declaration_pres::znt_declaration_pres() = default;

znt_declaration_pres::znt_declaration_pres(const String &pre_name, const String &actual_name,
                                           const String &initial_name)
    : pre_name_(pre_name), actual_name_(actual_name), initial_name_(initial_name) {}

znt_declaration_pres::znt_declaration_pres(const String &pre_name, const String &actual_name)
    : pre_name_(pre_name), actual_name_(actual_name), initial_name_("---") {}

// ---------------------------------------------------------------------------
// Run instance

znt_run_instance::znt_run_instance() : ident_(-1) {}

znt_run_instance::znt_run_instance(int ident, const String &renaming)
    : ident_(ident), renaming_(renaming) {}

// The renaming is a comma-separated list of "actual\formal" pairs. The signal
// is looked up as a whole word in the formal part of each pair only, so that a
// signal that merely appears as the actual name of another pair is not taken
// for a renamed one. The actual name is returned with its blanks.
String znt_run_instance::renaming_signal(const String &signal) const {
  String::size_type start = 0;
  while (start <= renaming_.size()) {
    String::size_type comma = renaming_.find(',', start);
    if (comma == String::npos) comma = renaming_.size();
    const String pair = renaming_.substr(start, comma - start);
    const String::size_type slash = pair.find('\\');
    if (slash != String::npos && slash > 0 &&
        find_token(pair.substr(slash + 1), signal) >= 0)
      return pair.substr(0, slash);
    start = comma + 1;
  }
  return signal;
}

String znt_norm_genere_nom() {
  String name;
  name.reserve(16);
  for (int i = 0; i < 16; ++i) {
    const long r = std::rand() % 32768;  // the classic 15-bit range, whatever RAND_MAX is
    name += static_cast<char>('A' + r * 26 / 32768);
  }
  return name;
}
