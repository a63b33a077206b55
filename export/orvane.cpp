// Orvane export: the data section, the module with its interface, and the
// chart as one automaton or as a parallel composition of one generated
// sub-module per connected component. States and transitions keep their
// geometry in the text.
#include "export/orvane.h"

#include <iostream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "export/export_text.h"
#include "model/znt_norm.h"
#include "util/notify.h"
#include "util/safe_write.h"

namespace {

const char *const no_initial_transition =
    "WARNING: No initial transition found!\n\nov code generation will be incomplete ...";
const char *const no_initial_transition_in_component =
    "WARNING: No initial transition found about one of automata at least!\n\nov code "
    "generation will be incomplete ...";

using declaration_set = std::set<znt_declaration_variables>;

// A state coordinate: a whole number gets ".0" ("2.0"); any other keeps the
// default floating format alone ("2.5"), which stays a well-formed number.
String ov_coordinate(double value) {
  std::ostringstream ss;
  ss << value;
  String text = ss.str();
  if (text.find_first_not_of("-0123456789") == String::npos) text += ".0";
  return text;
}

// One declaration per line under a title; every entry but the last is
// followed by separator, and ";" closes the list on its own line.
template <class Record>
void put_declarations(std::ostream &os, const char *title, const Record *table, int count,
                      const char *separator, bool blank_line_after) {
  if (count == 0) return;
  os << title << '\n';
  for (int i = 0; i < count; ++i) {
    table[i].put_ov(os);
    if (i + 1 < count) os << separator;
    os << '\n';
  }
  os << ";\n";
  if (blank_line_after) os << '\n';
}

void put_data_section(std::ostream &os, const znt_tpen_fichier &d) {
  if (d.nbr_types() == 0 && d.nbr_functions() == 0 && d.nbr_constants() == 0) return;
  os << "data:\n";
  if (d.nbr_types() > 0) {
    os << "Type: ";
    for (int i = 0; i < d.nbr_types(); ++i) os << (i ? ", " : "") << d.ma_table_types()[i];
    os << ";\n";
  }
  if (d.nbr_functions() > 0) {
    os << "Method:\n";
    for (int i = 0; i < d.nbr_functions(); ++i)
      os << "  " << d.ma_table_functions()[i] << (i + 1 < d.nbr_functions() ? "; " : ";") << '\n';
  }
  if (d.nbr_constants() > 0) {
    os << "Constant:\n";
    for (int i = 0; i < d.nbr_constants(); ++i) {
      os << "  ";
      d.ma_table_constants()[i].put_ov(os);
      os << ";\n";
    }
  }
  os << "end data\n\n";
}

void put_runs(std::ostream &os, const znt_tpen_fichier &d) {
  put_declarations(os, "Run:", d.ma_table_progs_externes(), d.nbr_progs_externes(), ";", false);
}

// Writes one automaton; true when one of its transitions is initial.
bool put_automaton(std::ostream &os, const znt_tpen_fichier &d, const std::vector<int> &states,
                   const std::vector<int> &transitions) {
  os << "automaton\n";
  for (int s : states) {
    d.ma_table_etats()[s].put_ov(os, d.ma_table_progs_externes(), d.ma_table_actions());
    os << " \n";
  }
  os << "\ntransition:\n";
  bool has_initial = false;
  for (int t : transitions) {
    const znt_tpen_transition &transition = d.ma_table_transitions()[t];
    transition.put_ov(os, d.ma_table_etats(), d.ma_table_actions());
    os << " \n";
    has_initial = has_initial || transition.est_initiale();
  }
  os << "end\n\n";
  return has_initial;
}

// Every local, then every candidate, whose name is a token of text joins set.
void add_named_in(const String &text, const znt_tpen_fichier &d,
                  const znt_declaration_variables *candidates, int count, declaration_set &set) {
  for (int i = 0; i < d.nbr_locals(); ++i)
    if (contains_token(text, d.ma_table_locals()[i].nom())) set.insert(d.ma_table_locals()[i]);
  for (int i = 0; i < count; ++i)
    if (contains_token(text, candidates[i].nom())) set.insert(candidates[i]);
}

// The type each pre takes in a sub-module's inputs: the type of the last
// output named like the pre's signal, empty when there is none.
std::vector<znt_declaration_variables> typed_pres(const znt_tpen_fichier &d) {
  std::unordered_map<String, int> output_type;  // name -> last output of that name
  for (int o = 0; o < d.nbr_outputs(); ++o) output_type[d.ma_table_outputs()[o].nom()] = o;
  std::vector<znt_declaration_variables> pres;
  for (int p = 0; p < d.nbr_pres(); ++p) {
    const znt_declaration_pres &pre = d.ma_table_pres()[p];
    auto it = output_type.find(pre.actualname());
    pres.emplace_back(it == output_type.end() ? String() : d.ma_table_outputs()[it->second].typev(),
                      pre.prename());
  }
  return pres;
}

// The inputs and outputs a component's automaton reads and writes.
void derive_interface(const znt_tpen_fichier &d, const std::vector<int> &states,
                      const std::vector<int> &transitions,
                      const std::vector<znt_declaration_variables> &pres,
                      declaration_set &inputs, declaration_set &outputs) {
  const String *action_table = d.ma_table_actions();
  // Every pre is read by an automaton that has a transition.
  if (!transitions.empty()) inputs.insert(pres.begin(), pres.end());
  for (int t : transitions) {
    const znt_tpen_transition &transition = d.ma_table_transitions()[t];
    add_named_in(transition.ma_receptivite(), d, d.ma_table_inputs(), d.nbr_inputs(), inputs);
    for (int a : transition.mes_actions())
      add_named_in(action_table[a], d, d.ma_table_outputs(), d.nbr_outputs(), outputs);
  }
  for (int s : states) {
    const znt_tpen_etat &state = d.ma_table_etats()[s];
    for (int a : state.mes_actions())
      add_named_in(action_table[a], d, d.ma_table_outputs(), d.nbr_outputs(), outputs);
    if (state.mon_ident_run() == -1) continue;
    const znt_declaration_progs &run = d.ma_table_progs_externes()[state.mon_ident_run()];
    for (const znt_declaration_variables &v : run.my_inputs_list())
      inputs.insert(znt_declaration_variables(v.typev(), state.renaming_signal_run_instance(v.nom())));
    for (const znt_declaration_variables &v : run.my_outputs_list())
      outputs.insert(znt_declaration_variables(v.typev(), state.renaming_signal_run_instance(v.nom())));
  }
}

// A sub-module's list: entries separated by ",", the last closed by ";".
void put_interface(std::ostream &os, const char *title, const declaration_set &set) {
  if (set.empty()) return;
  os << title << '\n';
  bool first = true;
  for (const znt_declaration_variables &v : set) {
    if (!first) os << ",\n";
    v.put_ov(os);
    first = false;
  }
  os << ";\n\n";
}

// One run per component, then one sub-module per component; returns the
// warnings of the components without an initial transition.
void put_parallel(std::ostream &os, const znt_tpen_fichier &d, const String &module_name,
                  std::vector<String> &warnings) {
  const std::list<list_int> &components = d.mes_composantes();
  const size_t count = components.size();
  for (size_t j = 0; j < count; ++j) {
    os << "run " << module_name << "_run" << j << '\n';
    if (j + 1 < count) os << "||\n";
  }
  os << "end\n\n";

  // Each component's states, and the transitions whose source or target is
  // one of them, in table order: one pass over the transitions, whatever
  // the number of components. A stale list may name a state in several
  // components, or twice in one.
  const int star_count = d.nbr_etats();
  std::vector<std::vector<int>> states(count), transitions(count);
  std::vector<std::vector<int>> components_of(static_cast<size_t>(star_count));
  size_t j = 0;
  for (const list_int &component : components) {
    for (int s : component) {
      if (s < 0 || s >= star_count) continue;  // a stale component list
      states[j].push_back(s);
      std::vector<int> &of = components_of[static_cast<size_t>(s)];
      if (of.empty() || of.back() != static_cast<int>(j)) of.push_back(static_cast<int>(j));
    }
    ++j;
  }
  for (int t = 0; t < d.nbr_transitions(); ++t) {
    const znt_tpen_transition &transition = d.ma_table_transitions()[t];
    for (int end : {transition.mon_ident_etat_amont(), transition.mon_ident_etat_aval()}) {
      if (end < 0 || end >= star_count) continue;
      for (int c : components_of[static_cast<size_t>(end)]) {
        std::vector<int> &list = transitions[static_cast<size_t>(c)];
        if (list.empty() || list.back() != t) list.push_back(t);
      }
    }
  }

  const std::vector<znt_declaration_variables> pres = typed_pres(d);
  for (j = 0; j < count; ++j) {
    os << "module " << module_name << "_run" << j << " : \n";
    declaration_set inputs, outputs;
    derive_interface(d, states[j], transitions[j], pres, inputs, outputs);
    put_interface(os, "Input:", inputs);
    put_interface(os, "Output:", outputs);
    put_runs(os, d);
    if (!put_automaton(os, d, states[j], transitions[j]))
      warnings.push_back(no_initial_transition_in_component);
  }
}

}  // namespace

bool data_OV_expression(const String &condition) {
  for (const char *mark : {"#", "<", ">", "<=", ">=", "==", "!="})
    if (contains(condition, mark)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Declaration records

void znt_declaration_variables::put_ov(std::ostream &os) const {
  os << name_;
  if (type_ != "pure") os << ": " << type_;
}

std::ostream &operator<<(std::ostream &os, const znt_declaration_functions &f) {
  os << f.result() << ' ' << f.name() << '(';
  bool first = true;
  for (const String &argument : f.arguments()) {
    if (!first) os << ',';
    os << argument;
    first = false;
  }
  return os << ')';
}

void znt_declaration_constants::put_ov(std::ostream &os) const {
  if (type_.empty() || name_.empty()) {
    std::cerr << "internal definition constant error: \"" << type_ << "\",\"" << name_ << "\""
              << std::endl;
    return;
  }
  static const char *const markers[nb_slots] = {nullptr,    " :c= ",      " :vhdl= ",
                                                " :nusmv= ", " :lustre= ", " :esterel= "};
  bool has_language_value = false;
  for (int i = 1; i < nb_slots; ++i) has_language_value = has_language_value || !values_[i].empty();
  os << type_ << ' ' << name_;
  for (int i = 0; i < nb_slots; ++i) {
    if (values_[i].empty()) continue;
    const char *marker = i > 0 ? markers[i] : has_language_value ? " :default= " : " := ";
    os << marker << '"' << values_[i] << '"';
  }
}

void znt_declaration_pres::put_ov(std::ostream &os) const {
  os << pre_name_ << " : " << actual_name_;
  if (initial_name_ != "---") os << " $ " << initial_name_;
}

void znt_declaration_progs::put_ov(std::ostream &os) const {
  os << '"' << path_ << "\": " << file_name_ << ": " << module_name_;
}

// ---------------------------------------------------------------------------
// States and transitions

void znt_tpen_etat::put_ov(std::ostream &os, const znt_declaration_progs *runs,
                           const String *actions) const {
  os << "state: " << un_nom();
  if (type_ == 2) os << " final";
  if (run_.ident() != -1) {
    os << " run " << runs[run_.ident()].nom_module();
    if (!run_.renaming().empty()) os << '[' << run_.renaming() << ']';
  }
  if (!actions_.empty()) os << " / " << joined_actions(actions_, actions, ",");
  os << " geometry: <" << ov_coordinate(x_) << ',' << ov_coordinate(y_) << "> 1.0;";
}

void znt_tpen_transition::put_ov(std::ostream &os, const znt_tpen_etat *states,
                                 const String *actions) const {
  if (source_ == -1) os << "initial-> ";
  if (target_ == -1) os << "final-> ";
  if (source_ != -1) os << states[source_].un_nom() << ' ';
  if (priority_ == -1) {
    os << "other ";
  } else if (priority_ != 0) {
    os << priority_ << ' ';
  }
  os << (data_OV_expression(condition_) ? " [value:" : " [") << condition_ << "] ";
  if (!actions_.empty()) os << "/ " << joined_actions(actions_, actions, ",");
  if (target_ != -1) {
    os << ' ';
    switch (kind_) {
      case 0: os << "weak-> "; break;
      case 1: os << "strong-> "; break;
      case 3: os << "normalterm-> "; break;
      case 2:
        os << "-> ";
        std::cerr << "Warning in  znt_tpen_transition::put_ov(): a suspend transition is not "
                     "exportable in ov format ..."
                  << std::endl;
        break;
      default:
        os << "->";
        std::cerr << "Warning in  znt_tpen_transition::put_ov(): found abnormal transition ..."
                  << std::endl;
        break;
    }
    os << states[target_].un_nom();
  }
  os << " geometry: <" << label_x_ << ',' << label_y_ << ">;";
}

// ---------------------------------------------------------------------------
// The document

bool znt_tpen_fichier::put_ov(const String &path, const String &module_name) const {
  if (has_dangling_references()) return without_dangling_references().put_ov(path, module_name);
  std::ostringstream os;
  put_data_section(os, *this);
  os << "module " << module_name << " : \n";
  put_declarations(os, "Input:", inputs_.data(), nbr_inputs(), ",", false);
  put_declarations(os, "Output:", outputs_.data(), nbr_outputs(), ",", false);
  put_declarations(os, "Local: ", locals_.data(), nbr_locals(), ",", true);
  put_declarations(os, "Pre: ", pres_.data(), nbr_pres(), ",", true);
  put_runs(os, *this);

  // Warnings are shown once the file is complete: a message box may wait for
  // the user, and the file must not stay half-written meanwhile.
  std::vector<String> warnings;
  if (components_.size() < 2) {
    std::vector<int> states, transitions;
    for (int s = 0; s < nbr_etats(); ++s) states.push_back(s);
    for (int t = 0; t < nbr_transitions(); ++t) transitions.push_back(t);
    if (!put_automaton(os, *this, states, transitions)) warnings.push_back(no_initial_transition);
  } else {
    put_parallel(os, *this, module_name, warnings);
  }
  // A file that was not written has nothing to warn about.
  if (!safe_write_file(path, os.str())) return false;
  for (const String &w : warnings) notify_warning(w);
  return true;
}
