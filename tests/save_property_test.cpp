// Random edit sequences through the chart's own operations, with names and
// texts a user might type, then a save: either the file gives the chart back,
// or the save is refused, naming what cannot be stored, and the old file
// stays. Never a written file that does not load.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"
#include "util/safe_write.h"

namespace {

using test_support::read_file;
using test_support::write_file;

// The chart with its tables open, as the editor's dialogs have them.
class open_chart : public znt_tpen_fichier {
 public:
  std::vector<String> &types() { return types_; }
  std::vector<znt_declaration_variables> &inputs() { return inputs_; }
  std::vector<znt_declaration_variables> &outputs() { return outputs_; }
  std::vector<znt_declaration_variables> &locals() { return locals_; }
  std::vector<znt_declaration_progs> &runs() { return runs_; }
  std::vector<znt_declaration_functions> &functions() { return functions_; }
  std::vector<znt_declaration_constants> &constants() { return constants_; }
  std::vector<znt_declaration_pres> &pres() { return pres_; }
  std::vector<znt_tpen_etat> &states() { return states_; }
  std::vector<znt_tpen_transition> &transitions() { return transitions_; }
};

// Names as users type them: fine ones, and blanks, keywords, digits only,
// UTF-8, nothing at all, quotes, backslashes, separators of the file.
const std::vector<String> names = {
    "a",   "sig_1", "_x",     "Timer2", "ok_name", "my chart", "Run",     "Type",  "To",
    "NS",  "Input", "2024",   "",       "\xc3\xa9t\xc3\xa9",    "a\"b",    "back\\slash",
    "x.y", "a,b",   "semi;",  "---",    "tab\there"};
// Texts as users type them (star names, conditions, actions, values).
const std::vector<String> texts = {"",           "a and b",      "not a or (b and c)",
                                   "x := x + 1", "say \"hi\"",   "multi\nline",
                                   "back\\slash", "\xc3\xa9t\xc3\xa9", "emit o ; y := -1",
                                   "It's"};

class generator {
 public:
  explicit generator(unsigned seed) : random_(seed) {}

  int below(int n) { return n <= 0 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  // Mostly fine names, now and then an awkward one.
  const String &name() { return chance(80) ? names[below(5)] : names[below(names.size())]; }
  const String &text() { return texts[below(texts.size())]; }
  double coordinate() {
    switch (below(4)) {
      case 0:
        return below(40);
      case 1:
        return below(4000) / 100.0 - 5;
      case 2:
        return std::uniform_real_distribution<double>(-1e3, 1e3)(random_);
      default:
        return below(2) ? 1e-7 * below(100) : 12.345678 * below(9);
    }
  }
  list_int actions(int count) {
    list_int idents;
    for (int i = below(4); i > 0 && count > 0; --i) idents.push_back(below(count));
    return idents;
  }

 private:
  std::mt19937 random_;
};

// One edit, chosen at random among the model's operations and the results
// of the editor's dialogs.
void random_edit(open_chart &c, generator &g) {
  const int stars = c.nbr_etats(), transitions = c.nbr_transitions();
  switch (g.below(16)) {
    case 0:
    case 1: {
      // A run ident may name no run at all: it is kept and written as is.
      const znt_run_instance run(g.chance(70) ? -1 : g.below(c.nbr_progs_externes() + 1),
                                 g.chance(50) ? "" : g.text());
      c.add_fin_etat(znt_tpen_etat(g.chance(85) ? 1 : 2, g.chance(70) ? "s" : g.text(),
                                   g.coordinate(), g.coordinate(), run,
                                   g.actions(c.nbr_actions())));
      break;
    }
    case 2:
      if (stars > 0) c.sup_etat(g.below(stars));
      break;
    case 3:
    case 4:
      if (stars > 0) {
        std::vector<double> points;
        for (int i = g.below(3); i > 0; --i) {
          points.push_back(g.coordinate());
          points.push_back(g.coordinate());
        }
        c.add_fin_transition(znt_tpen_transition(g.below(stars + 1) - 1, g.below(stars),
                                                 g.below(4), points, g.coordinate(),
                                                 g.coordinate(), g.below(12) - 1,
                                                 g.chance(60) ? "a" : g.text(),
                                                 g.actions(c.nbr_actions())));
      }
      break;
    case 5:
      if (transitions > 0) c.sup_transition(g.below(transitions));
      break;
    case 6:
      if (stars > 0) {
        znt_tpen_etat &s = c.states()[g.below(stars)];
        s.change_ma_posx(g.coordinate());
        s.change_ma_posy(g.coordinate());
        c.change_modif_signature();
      }
      break;
    case 7:
      if (transitions > 0) {
        znt_tpen_transition &t = c.transitions()[g.below(transitions)];
        t.modif_receptivite(g.text());
        t.modif_priorite(g.below(12) - 1);
        t.modif_type_trans(g.below(4));
        t.modif_actions(g.actions(c.nbr_actions()));
      }
      break;
    case 8:
      c.add_fin_action(g.text());
      break;
    case 9:
      if (stars > 0) {
        znt_tpen_etat &s = c.states()[g.below(stars)];
        s.replace_nom(g.text());
        s.efface_actions();
        for (int a : g.actions(c.nbr_actions())) s.add_action(a);
      }
      break;
    case 10:
      c.internal_raj_actions();
      break;
    case 11:
      c.add_type(g.name());
      break;
    case 12: {
      const znt_declaration_variables v(g.chance(70) ? "boolean" : g.name(), g.name());
      switch (g.below(3)) {
        case 0:
          c.inputs().push_back(v);
          break;
        case 1:
          c.outputs().push_back(v);
          break;
        default:
          c.locals().push_back(v);
      }
      break;
    }
    case 13:
      c.runs().push_back(znt_declaration_progs(
          g.chance(70) ? "../lib" : g.text(), g.name(), g.name(),
          {znt_declaration_variables("boolean", g.name())}, {},
          {znt_declaration_variables(g.name(), "out")}));
      break;
    case 14:
      switch (g.below(3)) {
        case 0:
          c.functions().push_back(znt_declaration_functions(g.name(), g.name(), {g.name()}));
          break;
        case 1:
          c.constants().push_back(
              znt_declaration_constants(g.name(), g.name(), {{g.below(6), g.text()}}));
          break;
        default:
          c.pres().push_back(g.chance(50) ? znt_declaration_pres(g.name(), g.name())
                                          : znt_declaration_pres(g.name(), g.name(), g.name()));
      }
      break;
    default:
      c.def_nom_module(g.name());
  }
}

std::string stream_text(const znt_tpen_fichier &chart, const String &module) {
  std::ostringstream os;
  chart.put_znt(os, module);
  return os.str();
}

// The stream writer turns a double quote into a single quote; any of them
// in a quoted text means the chart cannot come back unchanged.
bool has_double_quote(const znt_tpen_fichier &c) {
  auto quote = [](const String &t) { return t.find('"') != String::npos; };
  for (int i = 0; i < c.nbr_actions(); ++i)
    if (quote(c.ma_table_actions()[i])) return true;
  for (int i = 0; i < c.nbr_etats(); ++i) {
    const znt_tpen_etat &s = c.ma_table_etats()[i];
    if (quote(s.mon_nom()) || (s.mon_ident_run() != -1 && quote(s.mes_renomages_param_run())))
      return true;
  }
  for (int i = 0; i < c.nbr_transitions(); ++i)
    if (quote(c.ma_table_transitions()[i].ma_receptivite())) return true;
  for (int i = 0; i < c.nbr_progs_externes(); ++i)
    if (quote(c.ma_table_progs_externes()[i].chemin()) ||
        quote(c.ma_table_progs_externes()[i].nom_fichier()))
      return true;
  for (int i = 0; i < c.nbr_constants(); ++i)
    for (int slot = 0; slot < znt_declaration_constants::nb_slots; ++slot)
      if (quote(c.ma_table_constants()[i].value(slot))) return true;
  return false;
}

// Whether the chart's file, written without any check, gives it back: it
// loads and writes the very same text again under the module name it read,
// and its runs keep their interfaces (a run in the oldest form loses them,
// and would write the same text again).
bool comes_back(const znt_tpen_fichier &chart, const String &module, const std::string &folder) {
  if (has_double_quote(chart)) return false;
  const std::string text = stream_text(chart, module);
  write_file(folder + "/raw.znt", text);
  const std::unique_ptr<znt_tpen_fichier> back = parse_silently(folder + "/raw.znt");
  if (!back || stream_text(*back, back->mon_nom_module()) != text) return false;
  for (int i = 0; i < chart.nbr_progs_externes(); ++i) {
    const znt_declaration_progs &w = chart.ma_table_progs_externes()[i];
    const znt_declaration_progs &r = back->ma_table_progs_externes()[i];
    if (w.my_inputs_list() != r.my_inputs_list() || w.my_outputs_list() != r.my_outputs_list())
      return false;
  }
  return true;
}

// A folder in memory where the machine has one: hundreds of synced saves
// stay fast there.
class memory_folder {
 public:
  memory_folder() {
    char in_memory[] = "/dev/shm/zentix_test_XXXXXX";
    char on_disk[] = "/tmp/zentix_test_XXXXXX";
    const char *made = mkdtemp(in_memory);
    if (!made) made = mkdtemp(on_disk);
    path_ = made ? made : "/tmp";
  }
  ~memory_folder() { test_support::run_command("rm -rf '" + path_ + "'", "/"); }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

const char *const elements[] = {"chart: ", "type",   "input", "sensor",   "output", "local",
                                "variable", "run",   "function", "constant", "pre ",  "action",
                                "star",     "transition"};

bool names_an_element(const std::string &line) {
  for (const char *e : elements)
    if (line.rfind(e, 0) == 0) return true;
  return false;
}

TEST(SaveProperty, RandomEditsAreSavedWholeOrRefusedWithTheirCulprits) {
  const memory_folder folder;
  int saved = 0, refused = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    generator g(seed);
    open_chart chart;
    chart.def_modele(g.below(4));
    chart.def_nom_module("m");
    for (int i = 5 + g.below(25); i > 0; --i) random_edit(chart, g);

    const std::string target = folder.path() + "/chart.znt";
    write_file(target, "the old chart\n");
    const String module = chart.mon_nom_module();
    const bool expected = comes_back(chart, module, folder.path());
    if (chart.put_znt(target, module)) {
      ++saved;
      EXPECT_TRUE(expected) << stream_text(chart, module);
      EXPECT_EQ(read_file(target), stream_text(chart, module));
      const std::unique_ptr<znt_tpen_fichier> back = parse_silently(target);
      ASSERT_TRUE(back) << "a written file that does not load";
      EXPECT_EQ(stream_text(*back, module), stream_text(chart, module));
    } else {
      ++refused;
      EXPECT_FALSE(expected) << last_write_error();
      EXPECT_EQ(read_file(target), "the old chart\n");
      const std::vector<std::string> lines = test_support::split_lines(last_write_error());
      ASSERT_GE(lines.size(), 2u) << last_write_error();
      EXPECT_EQ(lines[0], "the chart file cannot store this chart as it is:");
      EXPECT_TRUE(names_an_element(lines[1])) << last_write_error();
    }
  }
  // Both outcomes are exercised.
  EXPECT_GT(saved, 30);
  EXPECT_GT(refused, 30);
}

}  // namespace
