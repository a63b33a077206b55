// Checking that a written chart file gives the chart back: the stored fields
// compared one by one, and the values the format cannot store.
#include <algorithm>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_store.h"
#include "model/znt_names.h"

namespace {

// Lines of a refusal shown at most; a chart with thousands of bad texts
// would otherwise give a message box taller than the screen.
const std::size_t shown_lines = 20;

String quoted(const String &text) { return "\"" + text + "\""; }

// Joins idents with single spaces, so a star with actions {3, 7} gives "3 7" and an empty list
// gives "". Lists that differ only in order therefore still differ as text.
String joined(const list_int &idents) {
  String text;
  for (int a : idents) text += (text.empty() ? "" : " ") + std::to_string(a);
  return text;
}

// Joins with commas and no spaces, so {"int", "bool"} gives "int,bool". Argument types in another
// order show up as a difference.
String joined(const list_String &words) {
  String text;
  for (const String &w : words) text += (text.empty() ? "" : ",") + w;
  return text;
}

// Control points as written: "x,y" pairs; an odd last coordinate is shown on
// its own so that it cannot go unnoticed.
String points_text(const std::vector<double> &points) {
  // Each step takes one pair. With three coordinates the text is "x0,y0 x2": the lone last value
  // has no comma, so it never matches an even-length list that happens to print alike.
  String text;
  for (std::size_t i = 0; i < points.size(); i += 2) {
    if (!text.empty()) text += " ";
    text += znt_real_text(points[i]);
    if (i + 1 < points.size()) text += "," + znt_real_text(points[i + 1]);
  }
  return text;
}

// The slot must lie in [0, nb_slots): the index is not checked. Both callers loop over exactly
// that range, and each value slot gets its own field label in the lines.
String slot_field(int slot) {
  static const char *const names[znt_declaration_constants::nb_slots] = {
      "value", "C value", "VHDL value", "NuSMV value", "Lustre value", "Esterel value"};
  return names[slot];
}

// Gives the label that starts every line about a named element, e.g. ("star", 2, "idle") gives:
// star 2 "idle". The index is the position in the written chart's table.
String element(const String &kind, int index, const String &name) {
  return kind + " " + std::to_string(index) + " " + quoted(name);
}

// Transitions carry no name, so a transition is labelled by its index and by the source and target
// idents taken from the written side.
String transition_element(int index, const znt_tpen_transition &t) {
  return "transition " + std::to_string(index) + " (from " +
         std::to_string(t.mon_ident_etat_amont()) + " to " +
         std::to_string(t.mon_ident_etat_aval()) + ")";
}

// Collects one line per differing field.
class comparison {
 public:
  // Keeps a reference to the caller's vector, which must outlive the comparison. Lines are
  // appended in call order and never removed.
  explicit comparison(std::vector<String> &lines) : lines_(lines) {}

  // Adds a line only when the two texts differ, e.g.: star 2 "idle": name "a b" reads back as "a".
  // Equal fields leave no trace.
  void text(const String &what, const String &field, const String &written, const String &read) {
    if (written != read)
      lines_.push_back(what + ": " + field + " " + quoted(written) + " reads back as " +
                       quoted(read));
  }
  // Used for int fields such as types, idents and priorities, which convert to long long without
  // loss.
  void number(const String &what, const String &field, long long written, long long read) {
    if (written != read)
      lines_.push_back(what + ": " + field + " " + std::to_string(written) + " reads back as " +
                       std::to_string(read));
  }
  // Table sizes; the entries both tables have are compared all the same.
  void count(const String &table, std::size_t written, std::size_t read) {
    // A size mismatch is reported once here. Callers then still compare the entries the two tables
    // share, so one dropped entry can also show as shifted fields in the entries after it.
    if (written != read)
      lines_.push_back(table + ": " + std::to_string(written) + " written, " +
                       std::to_string(read) + " read back");
  }

  // Walks both containers in step and stops at the shorter one. The label uses the written entry's
  // name, so a renamed entry is still found by what it was meant to be.
  template <class T>
  void variables(const String &kind, const T &written, const T &read) {
    count(kind + "s", written.size(), read.size());
    std::size_t i = 0;
    for (auto w = written.begin(), r = read.begin(); w != written.end() && r != read.end();
         ++w, ++r, ++i) {
      const String what = element(kind, static_cast<int>(i), w->nom());
      text(what, "name", w->nom(), r->nom());
      text(what, "type", w->typev(), r->typev());
    }
  }

 private:
  std::vector<String> &lines_;
};

// Copies count entries starting at entries into a vector, so that pointer-and-count tables can be
// walked like the run interface lists. A count of 0 gives an empty vector.
template <class T>
std::vector<T> table(const T *entries, int count) {
  return std::vector<T>(entries, entries + count);
}

// Runs are matched by position up to the smaller count, after a single count line.
void compare_runs(comparison &c, const znt_tpen_fichier &a, const znt_tpen_fichier &b) {
  c.count("runs", a.nbr_progs_externes(), b.nbr_progs_externes());
  for (int i = 0; i < std::min(a.nbr_progs_externes(), b.nbr_progs_externes()); ++i) {
    const znt_declaration_progs &w = a.ma_table_progs_externes()[i];
    const znt_declaration_progs &r = b.ma_table_progs_externes()[i];
    const String what = element("run", i, w.nom_module());
    c.text(what, "path", w.chemin(), r.chemin());
    c.text(what, "file name", w.nom_fichier(), r.nom_fichier());
    c.text(what, "module name", w.nom_module(), r.nom_module());
    // A run's sensors are always written empty: the format does not keep them.
    c.variables(what + " input", w.my_inputs_list(), r.my_inputs_list());
    // Outputs are compared like inputs. Inputs include all a run's interface entries written, so
    // only the sensors are left out.
    c.variables(what + " output", w.my_outputs_list(), r.my_outputs_list());
  }
}

// Compares the declaration tables section by section: types, the five signal tables, runs,
// functions, constants, pres and actions. The lines come out in that order.
void compare_declarations(comparison &c, const znt_tpen_fichier &a, const znt_tpen_fichier &b) {
  c.count("types", a.nbr_types(), b.nbr_types());
  // A type is only its name, so the label and the field both show it.
  for (int i = 0; i < std::min(a.nbr_types(), b.nbr_types()); ++i)
    c.text(element("type", i, a.ma_table_types()[i]), "name", a.ma_table_types()[i],
           b.ma_table_types()[i]);
  c.variables("input", table(a.ma_table_inputs(), a.nbr_inputs()),
              table(b.ma_table_inputs(), b.nbr_inputs()));
  c.variables("sensor", table(a.ma_table_sensors(), a.nbr_sensors()),
              table(b.ma_table_sensors(), b.nbr_sensors()));
  c.variables("output", table(a.ma_table_outputs(), a.nbr_outputs()),
              table(b.ma_table_outputs(), b.nbr_outputs()));
  c.variables("local", table(a.ma_table_locals(), a.nbr_locals()),
              table(b.ma_table_locals(), b.nbr_locals()));
  c.variables("variable", table(a.ma_table_variables(), a.nbr_variables()),
              table(b.ma_table_variables(), b.nbr_variables()));
  compare_runs(c, a, b);

  c.count("functions", a.nbr_functions(), b.nbr_functions());
  for (int i = 0; i < std::min(a.nbr_functions(), b.nbr_functions()); ++i) {
    const znt_declaration_functions &w = a.ma_table_functions()[i];
    const znt_declaration_functions &r = b.ma_table_functions()[i];
    const String what = element("function", i, w.name());
    c.text(what, "result type", w.result(), r.result());
    c.text(what, "name", w.name(), r.name());
    c.text(what, "argument types", joined(w.arguments()), joined(r.arguments()));
  }
  c.count("constants", a.nbr_constants(), b.nbr_constants());
  for (int i = 0; i < std::min(a.nbr_constants(), b.nbr_constants()); ++i) {
    const znt_declaration_constants &w = a.ma_table_constants()[i];
    const znt_declaration_constants &r = b.ma_table_constants()[i];
    const String what = element("constant", i, w.name());
    c.text(what, "type", w.typev(), r.typev());
    c.text(what, "name", w.name(), r.name());
    // Each language slot of a constant is compared separately, so a value lost only for one target
    // names that slot.
    for (int slot = 0; slot < znt_declaration_constants::nb_slots; ++slot)
      c.text(what, slot_field(slot), w.value(slot), r.value(slot));
  }
  c.count("pres", a.nbr_pres(), b.nbr_pres());
  for (int i = 0; i < std::min(a.nbr_pres(), b.nbr_pres()); ++i) {
    const znt_declaration_pres &w = a.ma_table_pres()[i];
    const znt_declaration_pres &r = b.ma_table_pres()[i];
    const String what = element("pre", i, w.prename());
    c.text(what, "name", w.prename(), r.prename());
    c.text(what, "signal", w.actualname(), r.actualname());
    c.text(what, "initial value", w.initialname(), r.initialname());
  }
  c.count("actions", a.nbr_actions(), b.nbr_actions());
  // Actions have no name; their lines are labelled by index alone.
  for (int i = 0; i < std::min(a.nbr_actions(), b.nbr_actions()); ++i)
    c.text("action " + std::to_string(i), "text", a.ma_table_actions()[i],
           b.ma_table_actions()[i]);
}

// Stars, then transitions. Coordinates and label positions go through znt_real_text on both sides,
// so only differences that survive six significant digits are reported.
void compare_graph(comparison &c, const znt_tpen_fichier &a, const znt_tpen_fichier &b) {
  c.count("stars", a.nbr_etats(), b.nbr_etats());
  for (int i = 0; i < std::min(a.nbr_etats(), b.nbr_etats()); ++i) {
    const znt_tpen_etat &w = a.ma_table_etats()[i];
    const znt_tpen_etat &r = b.ma_table_etats()[i];
    const String what = element("star", i, w.mon_nom());
    c.number(what, "type", w.mon_type(), r.mon_type());
    c.text(what, "name", w.mon_nom(), r.mon_nom());
    c.text(what, "x", znt_real_text(w.ma_posx()), znt_real_text(r.ma_posx()));
    c.text(what, "y", znt_real_text(w.ma_posy()), znt_real_text(r.ma_posy()));
    // The run ident is compared even for stars without a run, where it is -1 on both sides.
    c.number(what, "run", w.mon_ident_run(), r.mon_ident_run());
    // The renaming belongs to the run: a star without run stores none.
    if (w.mon_ident_run() != -1)
      c.text(what, "run renaming", w.mes_renomages_param_run(), r.mes_renomages_param_run());
    c.text(what, "actions", joined(w.mes_actions()), joined(r.mes_actions()));
  }
  // Kinds 0 and 1 store no transition kind: every transition reads back as 0.
  const bool kinds_stored = a.mon_modele() == 2 || a.mon_modele() == 3;
  c.count("transitions", a.nbr_transitions(), b.nbr_transitions());
  for (int i = 0; i < std::min(a.nbr_transitions(), b.nbr_transitions()); ++i) {
    const znt_tpen_transition &w = a.ma_table_transitions()[i];
    const znt_tpen_transition &r = b.ma_table_transitions()[i];
    const String what = transition_element(i, w);
    c.number(what, "source", w.mon_ident_etat_amont(), r.mon_ident_etat_amont());
    c.number(what, "target", w.mon_ident_etat_aval(), r.mon_ident_etat_aval());
    if (kinds_stored) c.number(what, "kind", w.mon_type_trans(), r.mon_type_trans());
    c.text(what, "control points", points_text(w.liste_positions()),
           points_text(r.liste_positions()));
    c.text(what, "label x", znt_real_text(w.posx_receptivite()),
           znt_real_text(r.posx_receptivite()));
    c.text(what, "label y", znt_real_text(w.posy_receptivite()),
           znt_real_text(r.posy_receptivite()));
    c.number(what, "priority", w.ma_priorite(), r.ma_priorite());
    c.text(what, "condition", w.ma_receptivite(), r.ma_receptivite());
    c.text(what, "actions", joined(w.mes_actions()), joined(r.mes_actions()));
  }
}

// True for the empty string, since all_of over no characters holds. In word's non-colon branch an
// empty name is therefore always reported.
bool all_digits(const String &text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Finds the values the format cannot store.
class storage_scan {
 public:
  // Like comparison, it appends to a caller-owned vector that must outlive it.
  explicit storage_scan(std::vector<String> &lines) : lines_(lines) {}

  // A name written as a word. Right before a ":" a keyword would read as
  // that keyword; elsewhere only a word that is not a number reads back.
  void word(const String &what, const String &field, const String &name, bool before_colon) {
    // Example: outside a colon position, "123" is rejected whatever znt_is_word says, because
    // all_digits holds. Before a colon the whole test is left to znt_storable_name. The line's
    // wording comes from znt_name_problem.
    const bool stored = before_colon ? znt_storable_name(name)
                                     : znt_is_word(name) && !all_digits(name);
    if (!stored) lines_.push_back(what + ": " + field + ": " + znt_name_problem(name));
  }
  void text(const String &what, const String &field, const String &text) {
    // Only the double quote is looked for. Any other character in a quoted text is accepted here.
    if (text.find('"') != String::npos)
      lines_.push_back(what + ": " + field + " " + quoted(text) +
                       " contains a double quote, which the chart file cannot store");
  }
  template <class T>
  void signals(const String &kind, const T &entries) {
    int i = 0;
    for (const znt_declaration_variables &v : entries) {
      const String what = element(kind, i++, v.nom());
      word(what, "name", v.nom(), true);
      if (!v.typev().empty()) word(what, "type", v.typev(), false);
    }
  }

 private:
  std::vector<String> &lines_;
};

}  // namespace

// Lines come in file order of checks: module name, model kind, declarations, then graph.
std::vector<String> znt_stored_differences(const znt_tpen_fichier &chart,
                                           const String &module_name,
                                           const znt_tpen_fichier &read_back) {
  std::vector<String> lines;
  comparison c(lines);
  c.text("chart", "module name", module_name, read_back.mon_nom_module());
  c.number("chart", "model kind", chart.mon_modele(), read_back.mon_modele());
  compare_declarations(c, chart, read_back);
  compare_graph(c, chart, read_back);
  return lines;
}

std::vector<String> znt_storage_problems(const znt_tpen_fichier &chart,
                                         const String &module_name) {
  std::vector<String> lines;
  storage_scan scan(lines);
  // The module name is checked as a plain word, not with the colon rule.
  scan.word("chart", "module name", module_name, false);
  for (int i = 0; i < chart.nbr_types(); ++i)
    scan.word(element("type", i, chart.ma_table_types()[i]), "name", chart.ma_table_types()[i],
              false);
  scan.signals("input", table(chart.ma_table_inputs(), chart.nbr_inputs()));
  scan.signals("sensor", table(chart.ma_table_sensors(), chart.nbr_sensors()));
  scan.signals("output", table(chart.ma_table_outputs(), chart.nbr_outputs()));
  scan.signals("local", table(chart.ma_table_locals(), chart.nbr_locals()));
  scan.signals("variable", table(chart.ma_table_variables(), chart.nbr_variables()));
  for (int i = 0; i < chart.nbr_progs_externes(); ++i) {
    const znt_declaration_progs &run = chart.ma_table_progs_externes()[i];
    const String what = element("run", i, run.nom_module());
    scan.text(what, "path", run.chemin());
    // The run's form follows from its file name. Only a word file name gets the form with module
    // and interface, where both names are checked with the colon rule.
    if (znt_is_word(run.nom_fichier())) {
      scan.word(what, "file name", run.nom_fichier(), true);
      scan.word(what, "module name", run.nom_module(), true);
      scan.signals(what + " input", run.my_inputs_list());
      scan.signals(what + " output", run.my_outputs_list());
    } else {
      // Written in the oldest run form: path and file in one quoted text, no
      // interface.
      scan.text(what, "file name", run.nom_fichier());
      // In this form the module name is not followed by a colon, so the plain-word rule applies.
      scan.word(what, "module name", run.nom_module(), false);
      if (!run.my_inputs_list().empty() || !run.my_outputs_list().empty())
        lines.push_back(what + ": file name " + quoted(run.nom_fichier()) +
                        " is not a word: the chart file keeps a run's inputs and outputs only "
                        "when its file name is a word");
    }
  }
  for (int i = 0; i < chart.nbr_functions(); ++i) {
    const znt_declaration_functions &f = chart.ma_table_functions()[i];
    const String what = element("function", i, f.name());
    scan.word(what, "result type", f.result(), false);
    scan.word(what, "name", f.name(), false);
    for (const String &argument : f.arguments()) scan.word(what, "argument type", argument, false);
  }
  for (int i = 0; i < chart.nbr_constants(); ++i) {
    const znt_declaration_constants &k = chart.ma_table_constants()[i];
    const String what = element("constant", i, k.name());
    scan.word(what, "type", k.typev(), false);
    scan.word(what, "name", k.name(), false);
    for (int slot = 0; slot < znt_declaration_constants::nb_slots; ++slot)
      scan.text(what, slot_field(slot), k.value(slot));
  }
  for (int i = 0; i < chart.nbr_pres(); ++i) {
    const znt_declaration_pres &p = chart.ma_table_pres()[i];
    const String what = element("pre", i, p.prename());
    scan.word(what, "name", p.prename(), false);
    scan.word(what, "signal", p.actualname(), false);
    // A pre whose initial value is exactly "---" skips the word check on that value.
    if (p.initialname() != "---") scan.word(what, "initial value", p.initialname(), false);
  }
  for (int i = 0; i < chart.nbr_actions(); ++i)
    scan.text("action " + std::to_string(i), "text", chart.ma_table_actions()[i]);
  for (int i = 0; i < chart.nbr_etats(); ++i) {
    const znt_tpen_etat &s = chart.ma_table_etats()[i];
    const String what = element("star", i, s.mon_nom());
    // Any type other than 1 or 2 is reported, whatever the rest of the star holds.
    if (s.mon_type() != 1 && s.mon_type() != 2)
      lines.push_back(what + ": type " + std::to_string(s.mon_type()) +
                      " cannot be stored: a star is normal (1) or final (2)");
    scan.text(what, "name", s.mon_nom());
    // Mirrors compare_graph: the renaming text is checked only for stars with a run, since no
    // other renaming is written.
    if (s.mon_ident_run() != -1) scan.text(what, "run renaming", s.mes_renomages_param_run());
  }
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_tpen_transition &t = chart.ma_table_transitions()[i];
    // Only the condition is a quoted text of a transition; positions and idents need no check.
    scan.text(transition_element(i, t), "condition", t.ma_receptivite());
  }
  return lines;
}

// Reads the file back silently, then compares. An empty result means a match; otherwise the
// difference lines or the load error are given, preceded by the known causes.
String znt_verify_written(const znt_tpen_fichier &chart, const String &module_name,
                          const String &written_path) {
  load_result loaded;
  // On failure, loaded.message carries the parser's error text, which may start with the path.
  const std::unique_ptr<znt_tpen_fichier> read_back = parse_silently(written_path, &loaded);
  std::vector<String> lines;
  if (read_back) {
    lines = znt_stored_differences(chart, module_name, *read_back);
    if (lines.empty()) return "";
  } else {
    String error = loaded.message;
    if (error.compare(0, written_path.size() + 1, written_path + ":") == 0)
      error = "line " + error.substr(written_path.size() + 1);
    lines.push_back("the written file does not load again" +
                    (error.empty() ? String() : ": " + error));
  }
  // The causes, where they are known, come first.
  std::vector<String> causes = znt_storage_problems(chart, module_name);
  // The causes are scanned only once the file failed to match, so a chart that reads back equal
  // never pays for the scan. They go before the differences they explain.
  lines.insert(lines.begin(), causes.begin(), causes.end());
  String message = "the chart file cannot store this chart as it is:";
  // At most shown_lines lines are listed, counted after the causes were added. With 25 lines, the
  // first 20 appear followed by "... and 5 more".
  for (std::size_t i = 0; i < lines.size() && i < shown_lines; ++i) message += "\n" + lines[i];
  if (lines.size() > shown_lines)
    message += "\n... and " + std::to_string(lines.size() - shown_lines) + " more";
  return message;
}
