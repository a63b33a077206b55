// Copy and paste of chart fragments through the chart writer and loader.
#include "edit/clipboard.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "chartfile/znt_parser.h"

namespace {

// The words (letters, digits, underscores) of a text.
void add_words(const String &text, std::set<String> &words) {
  String word;
  // The space appended to the text ends a word that closes it, so "x_1+y" yields x_1 and y; the
  // cast keeps isalnum defined for bytes above 127.
  for (char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
}

// Keeps, in table order, the entries whose name (read through the name accessor) is one of the
// words; a name that appears only inside a longer word is not kept.
template <class T, class Named>
std::vector<T> named_in(const std::vector<T> &table, const std::set<String> &words, Named name) {
  std::vector<T> kept;
  for (const T &entry : table)
    if (words.count(name(entry))) kept.push_back(entry);
  return kept;
}

auto variable_name = [](const znt_declaration_variables &v) { return v.nom(); };

// Swallows the loader's trace.
class null_buffer : public std::streambuf {
 protected:
  // Answering not_eof(c) reports every character as written, so the log stream never fails while
  // its text is dropped.
  int overflow(int c) override { return traits_type::not_eof(c); }
};

// Parses text with the chart loader, its trace discarded; null when the parser returns nonzero,
// gives no document, or gives an encapsulated chart or one whose model is negative.
std::unique_ptr<znt_tpen_fichier> read_fragment(const String &text) {
  std::istringstream in(text);
  null_buffer nowhere;
  std::ostream log(&nowhere);
  class_znt_parser parser(in, log);
  parser.silent(true);
  if (parser.parse(log, 0) != 0) return nullptr;
  std::unique_ptr<znt_tpen_fichier> fragment = parser.take_document();
  if (!fragment || fragment->encapsulated() || fragment->mon_modele() < 0) return nullptr;
  return fragment;
}

// Merges the fragment's declarations into tables; the fragment's run idents
// map to run_map. Notes say which names were left as the chart has them.
class declaration_merge {
 public:
  declaration_merge(chart_tables &tables, std::vector<String> &notes)
      : tables_(tables), notes_(notes) {}

  // Where a name is declared in the chart already ("" when nowhere).
  String declared_as(const String &name) const {
    // The five signal tables are searched first, in this order, so a name in two of them reports
    // the first; the text has the form signals() builds for pasted_as, so an identical pasted
    // signal compares equal.
    const std::pair<const char *, const std::vector<znt_declaration_variables> *> signals[] = {
        {"input", &tables_.inputs},   {"output", &tables_.outputs},
        {"local", &tables_.locals},   {"variable", &tables_.variables},
        {"sensor", &tables_.sensors}};
    for (const auto &[what, table] : signals)
      for (const znt_declaration_variables &v : *table)
        if (v.nom() == name) return String(what) + " " + v.nom() + ": " + v.typev();
    // A function is described by its name alone, so a pasted function named like one of the
    // chart's counts as equal whatever its result or arguments.
    for (const znt_declaration_functions &f : tables_.functions)
      if (f.name() == name) return "function " + name;
    for (const znt_declaration_constants &c : tables_.constants)
      if (c.name() == name) return "constant " + name + ": " + c.typev();
    for (const znt_declaration_pres &p : tables_.pres)
      if (p.prename() == name) return "pre " + name;
    return String();
  }

  // Adds entry to table unless its name is taken; an equal declaration is
  // no clash.
  template <class T>
  void add(std::vector<T> &table, const T &entry, const String &name, const String &what,
           const String &pasted_as) {
    // Since declared_as reads tables_, entries added earlier in this merge count too. Pasting
    // input x: int into a chart with local x: int gives existing "local x: int", which differs
    // from pasted_as, so the chart keeps its local and a note is filed.
    const String existing = declared_as(name);
    if (existing.empty()) {
      table.push_back(entry);
      return;
    }
    if (existing == pasted_as) return;
    notes_.push_back("Paste: " + what + " not added: the chart declares " + existing + ".");
  }

  void signals(std::vector<znt_declaration_variables> &table,
               const znt_declaration_variables *from, int count, const char *what) {
    for (int i = 0; i < count; ++i) {
      const String as = String(what) + " " + from[i].nom() + ": " + from[i].typev();
      add(table, from[i], from[i].nom(), as, as);
    }
  }

  void merge(const znt_tpen_fichier &f) {
    // Types are appended only when no equal one is there, with no note.
    for (int i = 0; i < f.nbr_types(); ++i) {
      const String &type = f.ma_table_types()[i];
      if (std::find(tables_.types.begin(), tables_.types.end(), type) == tables_.types.end())
        tables_.types.push_back(type);
    }
    signals(tables_.inputs, f.ma_table_inputs(), f.nbr_inputs(), "input");
    signals(tables_.outputs, f.ma_table_outputs(), f.nbr_outputs(), "output");
    signals(tables_.locals, f.ma_table_locals(), f.nbr_locals(), "local");
    signals(tables_.variables, f.ma_table_variables(), f.nbr_variables(), "variable");
    signals(tables_.sensors, f.ma_table_sensors(), f.nbr_sensors(), "sensor");
    for (int i = 0; i < f.nbr_functions(); ++i) {
      const znt_declaration_functions &fn = f.ma_table_functions()[i];
      const String as = "function " + fn.name();
      add(tables_.functions, fn, fn.name(), as, as);
    }
    for (int i = 0; i < f.nbr_constants(); ++i) {
      const znt_declaration_constants &c = f.ma_table_constants()[i];
      const String as = "constant " + c.name() + ": " + c.typev();
      add(tables_.constants, c, c.name(), as, as);
    }
    for (int i = 0; i < f.nbr_pres(); ++i) {
      const znt_declaration_pres &p = f.ma_table_pres()[i];
      const String as = "pre " + p.prename();
      add(tables_.pres, p, p.prename(), as, as);
    }
    // Each fragment run is compared with every chart run, including ones appended earlier in this
    // loop; the loop does not stop, so the last equal one wins, and an unmatched run is appended.
    // run_map gets one entry per fragment run: its chart index.
    for (int i = 0; i < f.nbr_progs_externes(); ++i) {
      const znt_declaration_progs &run = f.ma_table_progs_externes()[i];
      int found = -1;
      for (std::size_t j = 0; j < tables_.runs.size(); ++j)
        if (tables_.runs[j] == run) found = static_cast<int>(j);
      if (found < 0) {
        tables_.runs.push_back(run);
        found = static_cast<int>(tables_.runs.size()) - 1;
      }
      run_map.push_back(found);
    }
  }

  std::vector<int> run_map;

 private:
  chart_tables &tables_;
  std::vector<String> &notes_;
};

// Translates each ident through map, dropping those outside it: idents {0, 5} with map {3, 4} give
// {3}.
list_int mapped(const list_int &idents, const std::vector<int> &map) {
  list_int out;
  for (int a : idents)
    if (a >= 0 && a < static_cast<int>(map.size())) out.push_back(map[a]);
  return out;
}

}  // namespace

String copy_fragment(const znt_tpen_fichier &chart, const std::vector<int> &stars) {
  // A chart without a model kind gives the empty string, as does a list with no valid star.
  if (chart.mon_modele() < 0) return String();
  std::vector<int> new_star(chart.nbr_etats(), -1);
  std::vector<int> chosen;
  for (int s : stars)
    if (chart.valid_star_ident(s) && new_star[s] < 0) chosen.push_back(s);
  // Sorting keeps the fragment's stars in the chart's order; below, new_star maps each chosen
  // ident to its place, e.g. chosen {2, 7} gives 2 to 0 and 7 to 1, stars left out keeping -1.
  std::sort(chosen.begin(), chosen.end());
  if (chosen.empty()) return String();
  for (std::size_t i = 0; i < chosen.size(); ++i) new_star[chosen[i]] = static_cast<int>(i);

  // The transitions among the stars; an end without star goes with the other.
  auto inside = [&](int end) { return chart.valid_star_ident(end) && new_star[end] >= 0; };
  std::vector<int> transitions;
  for (int t = 0; t < chart.nbr_transitions(); ++t) {
    const znt_tpen_transition &tr = chart.ma_table_transitions()[t];
    const int a = tr.mon_ident_etat_amont(), b = tr.mon_ident_etat_aval();
    // Each end must be a chosen star, or -1 while the other end is chosen: an initial (-1 to s) or
    // exit (s to -1) transition of a chosen star comes along, one with both ends -1 does not.
    if ((inside(a) || (a == -1 && inside(b))) && (inside(b) || (b == -1 && inside(a))))
      transitions.push_back(t);
  }

  // The actions and runs used, in table order; the words they name.
  std::vector<int> new_action(chart.nbr_actions(), -1), new_run(chart.nbr_progs_externes(), -1);
  // Only declarations named by a word of a kept transition's condition or of a used action's text
  // are copied.
  std::set<String> words;
  // This pass only marks used actions and runs with 0; the numbering comes after, so it follows
  // table order rather than the order stars and transitions are visited.
  auto use_actions = [&](const list_int &actions) {
    for (int a : actions)
      if (chart.valid_action_ident(a)) new_action[a] = 0;
  };
  for (int s : chosen) {
    use_actions(chart.ma_table_etats()[s].mes_actions());
    const int r = chart.ma_table_etats()[s].mon_ident_run();
    if (chart.valid_run_ident(r)) new_run[r] = 0;
  }
  for (int t : transitions) {
    use_actions(chart.ma_table_transitions()[t].mes_actions());
    add_words(chart.ma_table_transitions()[t].ma_receptivite(), words);
  }
  list_String actions;
  // Used actions get consecutive fragment idents in chart order: with actions 1 and 4 used, they
  // become 0 and 1; runs are renumbered the same way below.
  for (int a = 0, n = 0; a < chart.nbr_actions(); ++a)
    if (new_action[a] >= 0) {
      new_action[a] = n++;
      actions.push_back(chart.ma_table_actions()[a]);
      add_words(chart.ma_table_actions()[a], words);
    }
  std::list<znt_declaration_progs> runs;
  for (int r = 0, n = 0; r < chart.nbr_progs_externes(); ++r)
    if (new_run[r] >= 0) {
      new_run[r] = n++;
      runs.push_back(chart.ma_table_progs_externes()[r]);
    }

  const chart_tables all = read_tables(chart);
  chart_tables t;
  t.inputs = named_in(all.inputs, words, variable_name);
  t.outputs = named_in(all.outputs, words, variable_name);
  t.locals = named_in(all.locals, words, variable_name);
  t.variables = named_in(all.variables, words, variable_name);
  t.sensors = named_in(all.sensors, words, variable_name);
  t.functions = named_in(all.functions, words, [](const auto &f) { return f.name(); });
  t.constants = named_in(all.constants, words, [](const auto &c) { return c.name(); });
  t.pres = named_in(all.pres, words, [](const auto &p) { return p.prename(); });
  // The types the copied declarations use, in the chart's order.
  std::set<String> types;
  // Types named by the copied signals, by function results and arguments, and by constants are
  // kept, in the chart's type order; pres add none.
  for (const auto *table : {&t.inputs, &t.outputs, &t.locals, &t.variables, &t.sensors})
    for (const znt_declaration_variables &v : *table) types.insert(v.typev());
  for (const znt_declaration_functions &f : t.functions) {
    types.insert(f.result());
    for (const String &a : f.arguments()) types.insert(a);
  }
  for (const znt_declaration_constants &c : t.constants) types.insert(c.typev());
  for (const String &type : all.types)
    if (types.count(type)) t.types.push_back(type);

  auto to_list = [](const auto &v) { return std::list<typename std::decay_t<decltype(v)>::value_type>(v.begin(), v.end()); };
  // A chart with no module name writes its fragment under "fragment"; the same name is passed to
  // put_znt.
  const String module = chart.mon_nom_module().empty() ? String("fragment") : chart.mon_nom_module();
  znt_tpen_fichier fragment(module, chart.mon_modele(), to_list(t.types), to_list(t.inputs),
                            to_list(t.sensors), to_list(t.outputs), to_list(t.locals),
                            to_list(t.variables), runs, to_list(t.functions), to_list(t.constants),
                            to_list(t.pres), actions);
  std::vector<znt_tpen_etat> fragment_stars;
  for (int s : chosen) {
    znt_tpen_etat star = chart.ma_table_etats()[s];
    // The star's actions and run move to fragment idents (a run that is not valid becomes -1), and
    // its pre and post transition lists are cleared rather than carried over.
    const list_int kept = mapped(star.mes_actions(), new_action);
    star.efface_actions();
    for (int a : kept) star.add_action(a);
    const int r = star.mon_ident_run();
    star.change_ident_run(chart.valid_run_ident(r) ? new_run[r] : -1);
    star.clear_pre_post_transitions();
    fragment_stars.push_back(std::move(star));
  }
  std::vector<znt_tpen_transition> fragment_transitions;
  for (int t_ident : transitions) {
    znt_tpen_transition tr = chart.ma_table_transitions()[t_ident];
    const int a = tr.mon_ident_etat_amont(), b = tr.mon_ident_etat_aval();
    // An end of -1 stays -1; any other end is chosen (by the filter above), so new_star gives it a
    // fragment ident.
    tr.modif_ident_etat_amont(a == -1 ? -1 : new_star[a]);
    tr.modif_ident_etat_aval(b == -1 ? -1 : new_star[b]);
    tr.modif_actions(mapped(tr.mes_actions(), new_action));
    fragment_transitions.push_back(std::move(tr));
  }
  fragment.install_etats(std::move(fragment_stars));
  fragment.install_transitions(std::move(fragment_transitions));
  std::ostringstream out;
  fragment.put_znt(out, module);
  return out.str();
}

paste_result paste_fragment(znt_tpen_fichier &chart, edit_history &history, const String &text,
                            double dx, double dy) {
  paste_result result;
  std::unique_ptr<znt_tpen_fichier> fragment = read_fragment(text);
  // Text that is no fragment, or a chart without a model kind, returns pasted false and changes
  // nothing.
  if (!fragment || chart.mon_modele() < 0) return result;
  result.pasted = true;
  step_builder step(chart);

  // The merge works on a copy of the chart's tables; comparing it with a fresh read files a tables
  // change only when something was added. It runs first so the runs named by merge.run_map exist
  // before the stars that refer to them are inserted.
  chart_tables tables = read_tables(chart);
  declaration_merge merge(tables, result.notes);
  merge.merge(*fragment);
  const chart_tables before = read_tables(chart);
  if (tables != before) step.run(tables_change{before, tables});

  // Each action text: the chart's last equal one, else appended.
  std::vector<int> action_map;
  actions_change appended;
  for (int a = 0; a < fragment->nbr_actions(); ++a) {
    const String &textual = fragment->ma_table_actions()[a];
    int found = -1;
    // Searching backwards finds the chart's last equal text; the appended list lets equal fragment
    // texts share one new action. New idents start at the chart's current count: with 5 chart
    // actions and texts "a", "b", "a" where only "b" is at 2, the map is 5, 2, 5.
    for (int b = chart.nbr_actions() - 1; b >= 0 && found < 0; --b)
      if (chart.ma_table_actions()[b] == textual) found = b;
    for (const action_entry &e : appended.actions)
      if (e.text == textual) found = e.ident;
    if (found < 0) {
      found = chart.nbr_actions() + static_cast<int>(appended.actions.size());
      appended.actions.push_back({found, textual});
    }
    action_map.push_back(found);
  }
  if (!appended.actions.empty()) step.run(std::move(appended));

  elements_change inserted;
  // New stars and transitions go after the chart's, so their idents are known before insertion.
  const int first_star = chart.nbr_etats(), first_transition = chart.nbr_transitions();
  for (int s = 0; s < fragment->nbr_etats(); ++s) {
    znt_tpen_etat star = fragment->ma_table_etats()[s];
    star.change_ma_posx(star.ma_posx() + dx);
    star.change_ma_posy(star.ma_posy() + dy);
    const list_int actions = mapped(star.mes_actions(), action_map);
    star.efface_actions();
    for (int a : actions) star.add_action(a);
    const int r = star.mon_ident_run();
    // The run goes through merge.run_map; one outside it becomes -1.
    star.change_ident_run(r >= 0 && r < static_cast<int>(merge.run_map.size()) ? merge.run_map[r]
                                                                               : -1);
    star.clear_pre_post_transitions();
    inserted.stars.push_back({first_star + s, std::move(star)});
    result.stars.push_back(first_star + s);
  }
  const int n = fragment->nbr_etats();
  for (int t = 0; t < fragment->nbr_transitions(); ++t) {
    znt_tpen_transition tr = fragment->ma_table_transitions()[t];
    const int a = tr.mon_ident_etat_amont(), b = tr.mon_ident_etat_aval();
    // An end outside the fragment cannot be pasted: such a transition is left out.
    if ((a != -1 && (a < 0 || a >= n)) || (b != -1 && (b < 0 || b >= n))) continue;
    tr.modif_ident_etat_amont(a == -1 ? -1 : first_star + a);
    tr.modif_ident_etat_aval(b == -1 ? -1 : first_star + b);
    tr.translation_points(dx, dy);
    tr.modif_actions(mapped(tr.mes_actions(), action_map));
    // The ident counts only the transitions kept, so a skipped one leaves no gap.
    const int ident = first_transition + static_cast<int>(inserted.transitions.size());
    inserted.transitions.push_back({ident, std::move(tr)});
    result.transitions.push_back(ident);
  }
  // A paste that adds nothing leaves the step empty and the history files nothing, yet pasted
  // stays true.
  if (!inserted.stars.empty() || !inserted.transitions.empty()) step.run(std::move(inserted));
  step.record(history);
  return result;
}
