// Declaration coherence check: no name in two signal categories, and every pre
// signal coherent with the signal it samples.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/znt_norm.h"

namespace {

String quoted(const String &s) { return "\"" + s + "\""; }

enum category { input, output, local, variable, sensor, pre, category_count };

// The pairs tried for one declaration of the first category, in order.
struct category_pair {
  category first;
  category second;
  const char *words;
};

const category_pair category_pairs[] = {
    {input, output, "input and output"},
    {input, local, "input and local"},
    {input, variable, "input and variable"},
    {input, sensor, "input and sensor"},
    {input, pre, "input and pre"},
    {output, local, "output and local"},
    {output, variable, "output and variable"},
    {output, sensor, "output and sensor"},
    {output, pre, "output and pre"},
    {local, variable, "local and variable"},
    {local, sensor, "local and sensor"},
    {local, pre, "local and pre"},
    {variable, sensor, "variables and sensor"},
    {variable, pre, "variables and pre"},
    {sensor, pre, "sensor and pre"},
};

std::vector<String> names_of(const znt_declaration_variables *table, int count) {
  std::vector<String> names;
  for (int i = 0; i < count; ++i) names.push_back(table[i].nom());
  return names;
}

}  // namespace

int znt_tpen_fichier::test_exclusion_ES_et_coherence_type_definition_pre(String &report) const {
  report.clear();
  if (mon_modele() == -1) return 1;
  int result = 1;

  std::vector<String> names[category_count] = {
      names_of(ma_table_inputs(), nbr_inputs()),   names_of(ma_table_outputs(), nbr_outputs()),
      names_of(ma_table_locals(), nbr_locals()),   names_of(ma_table_variables(), nbr_variables()),
      names_of(ma_table_sensors(), nbr_sensors()), {}};
  for (const znt_declaration_pres &p : pres_) names[pre].push_back(p.prename());

  // How often each name occurs in each category: one pass per category, so
  // the check stays linear in the number of declarations. A declaration
  // matches as many later declarations as its name has in the other table.
  // Keys view the names held above, which stay in place meanwhile.
  std::unordered_map<std::string_view, int> counts[category_count];
  for (int c = 0; c < category_count; ++c) {
    counts[c].reserve(names[c].size());
    for (const String &name : names[c]) ++counts[c][name];
  }
  for (int a = 0; a < category_count; ++a) {
    for (const String &name : names[a]) {
      for (const category_pair &pair : category_pairs) {
        if (pair.first != a) continue;
        auto it = counts[pair.second].find(name);
        if (it == counts[pair.second].end()) continue;
        for (int k = 0; k < it->second; ++k)
          report += "\nSignal " + quoted(name) + " is defined as " + pair.words;
        result = 0;
      }
    }
  }

  // The first signal (inputs, then locals, then outputs) and the first
  // constant of each name.
  std::unordered_map<String, const znt_declaration_variables *> signals;
  signals.reserve(inputs_.size() + locals_.size() + outputs_.size());
  for (const auto *table : {&inputs_, &locals_, &outputs_})
    for (const znt_declaration_variables &v : *table) signals.emplace(v.nom(), &v);
  std::unordered_map<String, const znt_declaration_constants *> constants;
  constants.reserve(constants_.size());
  for (const znt_declaration_constants &k : constants_) constants.emplace(k.name(), &k);

  for (const znt_declaration_pres &p : pres_) {
    const String s = p.actualname(), c = p.initialname();
    auto found = signals.find(s);
    if (found == signals.end()) continue;
    const znt_declaration_variables *signal = found->second;
    if (signal->typev() == "pure") {
      if (c != "---") {
        report += "\nSignal " + quoted(s) +
                  " is a pure signal: no constant have to be associated to the signal " +
                  quoted(p.prename());
        result = 0;
      }
      continue;
    }
    auto named = constants.find(c);
    const znt_declaration_constants *constant = named == constants.end() ? nullptr : named->second;
    if (!constant) {
      report += "\nUndefined constant about pre signal " + quoted(p.prename()) + " or signal " +
                quoted(s) + " should be pure";
      result = 0;
    } else if (constant->typev() != signal->typev()) {
      report += "\nAbout the pre signal " + quoted(p.prename()) + ": Type " +
                quoted(constant->typev()) + " of the constant " + quoted(c) +
                " is not corresponding with the type " + quoted(signal->typev()) +
                " of the signal " + quoted(s);
      result = 0;
    }
  }
  return result;
}
