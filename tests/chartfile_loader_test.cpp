// Loading chart files: the document built, the older variants, the load log,
// the error messages, and save-then-load round trips.
#include <gtest/gtest.h>

#include <cctype>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_parser.h"
#include "model/znt_norm.h"
#include "test_support.h"
#include "util/safe_write.h"

using namespace test_support;

namespace {

using vars = std::list<znt_declaration_variables>;

// The outcome of one load: the parsed document, which is null when the load fails, the text
// printed on standard output and standard error during the parse, and the log file written next to
// the chart.
struct Loaded {
  std::unique_ptr<znt_tpen_fichier> chart;
  std::string out, err, log;
};

// Both streams are captured before the parse, so the parser's messages end up in the record and
// not in the test output. for_view switches to parse_for_view, which announces the file on
// standard error instead of standard output.
Loaded load(const std::string &path, bool for_view = false) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Loaded r;
  r.chart = for_view ? parse_for_view(path) : parse(path);
  r.err = testing::internal::GetCapturedStderr();
  r.out = testing::internal::GetCapturedStdout();
  // The log is the chart path with ".log" appended. It is read after the parse returns, so it
  // holds only what this load wrote.
  r.log = read_file(path + ".log");
  return r;
}

// Joins folder and name with '/' and returns the file's whole text. Both the examples folder and
// the test data folder are read this way.
std::string source_file(const std::string &folder, const std::string &name) {
  return read_file(folder + "/" + name);
}

// Text of a shipped example chart, looked up by its file name.
std::string example(const std::string &name) { return source_file(ZENTIX_EXAMPLES, name); }

// Loads the text from a chart file of the temporary folder.
Loaded load_text(const TempDir &dir, const std::string &text,
                 const std::string &name = "chart.znt") {
  // The text goes to disk before it is loaded, so every caller goes through the file-based parse
  // and gets its log file, not an in-memory stream. Reusing a name in the same folder overwrites
  // the earlier chart and its log.
  write_file(dir.file(name), text);
  return load(dir.file(name));
}

// Writes the chart with put_znt under module as its module name, then returns the file's text.
// Every call reuses saved.znt in the folder, so each save replaces the one before.
std::string saved(const znt_tpen_fichier &chart, const TempDir &dir, const std::string &module) {
  chart.put_znt(dir.file("saved.znt"), module);
  return read_file(dir.file("saved.znt"));
}

// The flat coordinate list of the transition's control points. The counter example's "By: 1,3 :
// 1.5 3.5" loads as {1, 3}, with the label placed at (1.5, 3.5).
std::vector<double> points(const znt_tpen_transition &t) { return t.liste_positions(); }

// Every table and every field, derived lists included; only the internal
// state names (random, never written) and the signature are left out.
void expect_same_chart(const znt_tpen_fichier &a, const znt_tpen_fichier &b) {
  // Header fields are compared first: model kind, module name and encapsulation flag.
  EXPECT_EQ(a.mon_modele(), b.mon_modele());
  EXPECT_EQ(a.mon_nom_module(), b.mon_nom_module());
  EXPECT_EQ(a.encapsulated(), b.encapsulated());
  // Compares one declaration table by count, then by name and type for each entry. An ASSERT
  // inside a lambda returns only from the lambda, so a count mismatch skips this table's entries
  // while the other tables are still compared.
  auto same_vars = [](const char *what, int na, const znt_declaration_variables *ta, int nb,
                      const znt_declaration_variables *tb) {
    SCOPED_TRACE(what);
    ASSERT_EQ(na, nb);
    for (int i = 0; i < na; ++i) {
      EXPECT_EQ(ta[i].nom(), tb[i].nom()) << i;
      EXPECT_EQ(ta[i].typev(), tb[i].typev()) << i;
    }
  };
  same_vars("inputs", a.nbr_inputs(), a.ma_table_inputs(), b.nbr_inputs(), b.ma_table_inputs());
  same_vars("sensors", a.nbr_sensors(), a.ma_table_sensors(), b.nbr_sensors(),
            b.ma_table_sensors());
  same_vars("outputs", a.nbr_outputs(), a.ma_table_outputs(), b.nbr_outputs(),
            b.ma_table_outputs());
  same_vars("locals", a.nbr_locals(), a.ma_table_locals(), b.nbr_locals(), b.ma_table_locals());
  same_vars("variables", a.nbr_variables(), a.ma_table_variables(), b.nbr_variables(),
            b.ma_table_variables());

  // These ASSERTs return from expect_same_chart itself. A count mismatch here stops every
  // comparison below it.
  ASSERT_EQ(a.nbr_types(), b.nbr_types());
  for (int i = 0; i < a.nbr_types(); ++i) EXPECT_EQ(a.ma_table_types()[i], b.ma_table_types()[i]);
  ASSERT_EQ(a.nbr_actions(), b.nbr_actions());
  for (int i = 0; i < a.nbr_actions(); ++i)
    EXPECT_EQ(a.ma_table_actions()[i], b.ma_table_actions()[i]);

  ASSERT_EQ(a.nbr_progs_externes(), b.nbr_progs_externes());
  // Runs are compared field by field, including their input, sensor and output lists. The trace
  // names the index of the run that differs.
  for (int i = 0; i < a.nbr_progs_externes(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const znt_declaration_progs &ra = a.ma_table_progs_externes()[i];
    const znt_declaration_progs &rb = b.ma_table_progs_externes()[i];
    EXPECT_EQ(ra.chemin(), rb.chemin());
    EXPECT_EQ(ra.nom_fichier(), rb.nom_fichier());
    EXPECT_EQ(ra.nom_module(), rb.nom_module());
    EXPECT_EQ(ra.my_inputs_list(), rb.my_inputs_list());
    EXPECT_EQ(ra.my_sensors_list(), rb.my_sensors_list());
    EXPECT_EQ(ra.my_outputs_list(), rb.my_outputs_list());
  }
  ASSERT_EQ(a.nbr_functions(), b.nbr_functions());
  for (int i = 0; i < a.nbr_functions(); ++i) {
    EXPECT_EQ(a.ma_table_functions()[i].name(), b.ma_table_functions()[i].name());
    EXPECT_EQ(a.ma_table_functions()[i].result(), b.ma_table_functions()[i].result());
    EXPECT_EQ(a.ma_table_functions()[i].arguments(), b.ma_table_functions()[i].arguments());
  }
  ASSERT_EQ(a.nbr_constants(), b.nbr_constants());
  for (int i = 0; i < a.nbr_constants(); ++i) {
    const znt_declaration_constants &ca = a.ma_table_constants()[i];
    const znt_declaration_constants &cb = b.ma_table_constants()[i];
    EXPECT_EQ(ca.typev(), cb.typev());
    EXPECT_EQ(ca.name(), cb.name());
    // Every slot up to nb_slots is compared, empty ones included, so a value that moves to another
    // slot counts as a difference. The counter constant, for example, holds "10" in slots 0 and 1
    // and an empty slot 2.
    for (int slot = 0; slot < znt_declaration_constants::nb_slots; ++slot)
      EXPECT_EQ(ca.value(slot), cb.value(slot)) << "constant " << i << " slot " << slot;
  }
  ASSERT_EQ(a.nbr_pres(), b.nbr_pres());
  for (int i = 0; i < a.nbr_pres(); ++i) {
    EXPECT_EQ(a.ma_table_pres()[i].prename(), b.ma_table_pres()[i].prename());
    EXPECT_EQ(a.ma_table_pres()[i].actualname(), b.ma_table_pres()[i].actualname());
    EXPECT_EQ(a.ma_table_pres()[i].initialname(), b.ma_table_pres()[i].initialname());
  }

  // States are compared by index. Positions and diameter use EXPECT_DOUBLE_EQ, which allows only a
  // few ULPs, so any rounding done by the writer must already be in the expected chart.
  ASSERT_EQ(a.nbr_etats(), b.nbr_etats());
  for (int i = 0; i < a.nbr_etats(); ++i) {
    SCOPED_TRACE("state " + std::to_string(i));
    const znt_tpen_etat &sa = a.ma_table_etats()[i];
    const znt_tpen_etat &sb = b.ma_table_etats()[i];
    EXPECT_EQ(sa.mon_type(), sb.mon_type());
    EXPECT_DOUBLE_EQ(sa.ma_posx(), sb.ma_posx());
    EXPECT_DOUBLE_EQ(sa.ma_posy(), sb.ma_posy());
    EXPECT_DOUBLE_EQ(sa.mon_diametre(), sb.mon_diametre());
    EXPECT_EQ(sa.mon_nom(), sb.mon_nom());
    EXPECT_EQ(sa.mon_ident_run(), sb.mon_ident_run());
    // The derived pre and post transition lists are part of the comparison, so the expected chart
    // needs raj_pre_post_transitions to have run.
    EXPECT_EQ(sa.mes_renomages_param_run(), sb.mes_renomages_param_run());
    EXPECT_EQ(sa.mes_actions(), sb.mes_actions());
    EXPECT_EQ(sa.mes_transitions_pre(), sb.mes_transitions_pre());
    EXPECT_EQ(sa.mes_transitions_post(), sb.mes_transitions_post());
  }
  ASSERT_EQ(a.nbr_transitions(), b.nbr_transitions());
  for (int i = 0; i < a.nbr_transitions(); ++i) {
    SCOPED_TRACE("transition " + std::to_string(i));
    const znt_tpen_transition &ta = a.ma_table_transitions()[i];
    const znt_tpen_transition &tb = b.ma_table_transitions()[i];
    EXPECT_EQ(ta.mon_type_trans(), tb.mon_type_trans());
    EXPECT_EQ(ta.ma_priorite(), tb.ma_priorite());
    EXPECT_EQ(ta.ma_receptivite(), tb.ma_receptivite());
    EXPECT_DOUBLE_EQ(ta.posx_receptivite(), tb.posx_receptivite());
    EXPECT_DOUBLE_EQ(ta.posy_receptivite(), tb.posy_receptivite());
    // The sizes are asserted before the loop, so the index never runs past the shorter list.
    // points() returns a fresh vector on each call.
    ASSERT_EQ(points(ta).size(), points(tb).size());
    for (size_t k = 0; k < points(ta).size(); ++k)
      EXPECT_DOUBLE_EQ(points(ta)[k], points(tb)[k]) << "point coordinate " << k;
    EXPECT_EQ(ta.mes_actions(), tb.mes_actions());
    EXPECT_EQ(ta.mon_ident_etat_amont(), tb.mon_ident_etat_amont());
    EXPECT_EQ(ta.mon_ident_etat_aval(), tb.mon_ident_etat_aval());
  }
  // Connected components are compared last, as lists of state indices.
  EXPECT_EQ(a.mes_composantes(), b.mes_composantes());
}

// ---------------------------------------------------------------------------
// The worked example

TEST(ChartLoader, CounterLoadsIntoItsDocument) {
  // Loads the counter example and checks each table of the resulting document against known
  // values.
  TempDir dir;
  Loaded r = load_text(dir, example("counter.znt"));
  ASSERT_TRUE(r.chart);
  // A normal parse prints "reading <path>" on standard output; a clean load prints nothing on
  // standard error.
  EXPECT_EQ(r.out, "reading " + dir.file("chart.znt") + "\n");
  EXPECT_EQ(r.err, "");
  const znt_tpen_fichier &c = *r.chart;
  EXPECT_EQ(c.mon_modele(), 3);
  EXPECT_EQ(c.mon_nom_module(), "counter");
  EXPECT_EQ(c.encapsulated(), 0);
  ASSERT_EQ(c.nbr_types(), 2);
  EXPECT_EQ(c.ma_table_types()[1], "integer");
  ASSERT_EQ(c.nbr_inputs(), 2);
  // Input entry 1 is the boolean reset.
  EXPECT_EQ(c.ma_table_inputs()[1], znt_declaration_variables("boolean", "reset"));
  EXPECT_EQ(c.nbr_outputs(), 1);
  EXPECT_EQ(c.nbr_variables(), 1);
  // One sum checks that the sensor, local and pre tables are all empty.
  EXPECT_EQ(c.nbr_sensors() + c.nbr_locals() + c.nbr_pres(), 0);

  ASSERT_EQ(c.nbr_progs_externes(), 1);
  // The single run keeps path, file name and module name as separate fields, each with its own I/O
  // lists.
  const znt_declaration_progs &run = c.ma_table_progs_externes()[0];
  EXPECT_EQ(run.chemin(), "../lib");
  EXPECT_EQ(run.nom_fichier(), "timer");
  EXPECT_EQ(run.nom_module(), "TIMER");
  EXPECT_EQ(run.my_inputs_list(), (vars{{"boolean", "start"}}));
  EXPECT_EQ(run.my_outputs_list(), (vars{{"boolean", "elapsed"}}));

  ASSERT_EQ(c.nbr_functions(), 1);
  EXPECT_EQ(c.ma_table_functions()[0].result(), "integer");
  EXPECT_EQ(c.ma_table_functions()[0].arguments(), list_String{"integer"});
  ASSERT_EQ(c.nbr_constants(), 1);
  // The constant fills slots 0 and 1 and leaves slot 2 empty.
  EXPECT_EQ(c.ma_table_constants()[0].value(0), "10");
  EXPECT_EQ(c.ma_table_constants()[0].value(1), "10");
  EXPECT_EQ(c.ma_table_constants()[0].value(2), "");
  ASSERT_EQ(c.nbr_actions(), 2);
  EXPECT_EQ(c.ma_table_actions()[0], "n := 0");

  // States keep file order: idle is index 0 and end is index 1.
  ASSERT_EQ(c.nbr_etats(), 2);
  const znt_tpen_etat &idle = c.ma_table_etats()[0];
  const znt_tpen_etat &end = c.ma_table_etats()[1];
  EXPECT_EQ(idle.mon_type(), 1);
  EXPECT_EQ(idle.mon_nom(), "idle");
  EXPECT_EQ(idle.ma_posx(), 2);
  EXPECT_EQ(idle.ma_posy(), 3);
  // -1 marks a state without a run. end refers to run 0, the TIMER entry.
  EXPECT_EQ(idle.mon_ident_run(), -1);
  EXPECT_EQ(idle.mes_actions(), list_int{0});
  // idle has no run and gets the floor value 1.0. For end, the module name TIMER has 5 characters,
  // and 5 / 3.4 ≈ 1.47 is above the floor.
  EXPECT_EQ(idle.mon_diametre(), 1.0);
  EXPECT_EQ(idle.mes_transitions_pre(), list_int{0});
  EXPECT_EQ(idle.mes_transitions_post(), list_int{1});
  EXPECT_EQ(end.mon_type(), 2);
  EXPECT_EQ(end.mon_ident_run(), 0);
  // The renaming text keeps its backslash separator; in C++ source it is written escaped as
  // "go\\start".
  EXPECT_EQ(end.mes_renomages_param_run(), "go\\start");
  EXPECT_EQ(end.mes_actions(), list_int{1});
  EXPECT_DOUBLE_EQ(end.mon_diametre(), 5 / 3.4);  // max(1, length of "TIMER" / 3.4)
  EXPECT_EQ(end.mes_transitions_pre(), list_int{1});

  ASSERT_EQ(c.nbr_transitions(), 2);
  const znt_tpen_transition &initial = c.ma_table_transitions()[0];
  // The initial transition has no upstream state (-1) and enters state 0. It has kind 1, priority
  // 0 and an empty receptivity.
  EXPECT_EQ(initial.mon_ident_etat_amont(), -1);
  EXPECT_EQ(initial.mon_ident_etat_aval(), 0);
  EXPECT_EQ(initial.mon_type_trans(), 1);
  EXPECT_EQ(initial.ma_priorite(), 0);
  EXPECT_EQ(initial.ma_receptivite(), "");
  EXPECT_EQ(initial.liste_positions(), (std::vector<double>{1, 3}));
  EXPECT_EQ(initial.posx_receptivite(), 1.5);
  EXPECT_EQ(initial.posy_receptivite(), 3.5);
  const znt_tpen_transition &t = c.ma_table_transitions()[1];
  EXPECT_EQ(t.ma_priorite(), 1);
  EXPECT_EQ(t.ma_receptivite(), "tick and not reset");
  EXPECT_EQ(t.mes_actions(), list_int{1});
  // Transition 1 has no control points, so its coordinate list is empty.
  EXPECT_TRUE(t.liste_positions().empty());
  // The two states form a single component.
  EXPECT_EQ(c.mes_composantes(), (std::list<list_int>{{0, 1}}));
}

// A load followed by put_znt reproduces the example byte for byte, spacing included, so the
// writer's format must stay exactly in step with the shipped files.
TEST(ChartLoader, CounterSavesBackByteForByte) {
  TempDir dir;
  Loaded r = load_text(dir, example("counter.znt"));
  ASSERT_TRUE(r.chart);
  EXPECT_EQ(saved(*r.chart, dir, "counter"), example("counter.znt"));
}

// The first and last log lines are fixed. The other traces only need to appear somewhere; their
// order is not checked.
TEST(ChartLoader, LogTracesEveryRecognisedRule) {
  TempDir dir;
  Loaded r = load_text(dir, example("counter.znt"));
  ASSERT_TRUE(r.chart);
  std::vector<std::string> lines = split_lines(r.log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "9 --> counter");
  EXPECT_EQ(lines.back(), "1 --> synccharts cree");
  // Returns the index of the first matching line, or lines.size() when the line is absent. That is
  // why EXPECT_LT amounts to a presence check.
  auto position = [&lines](const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  for (const char *line :
       {"3,5 --> synccharts_model:", "2 --> entete et table bdd cree",
        "45 --> genere transition avec receptivite", "31 --> \"n := 0\"",
        "47 --> \"tick and not reset\"", "49,2 --> 1.5", "49 --> 3", "36 --> 2",
        "38,2 --> etat de type Final Star", "40,2 --> ident run avec renommage",
        "24,3 --> construction assignation C", "32 --> corps cree"})
    EXPECT_LT(position(line), static_cast<long>(lines.size())) << line;
  // The one-run rule writes an extra line right after its trace.
  long run = position("15,2 --> liste run a un element");
  // If the trace is missing, run equals lines.size() and this ASSERT fails before lines[run + 1]
  // is read.
  ASSERT_LT(run + 1, static_cast<long>(lines.size()));
  EXPECT_EQ(lines[run + 1], "REGLE FINIE");
}

// A second load of the same file produces the same log text, so each load rewrites the log rather
// than appending to it.
TEST(ChartLoader, EveryLoadRewritesTheLog) {
  TempDir dir;
  std::string first = load_text(dir, example("counter.znt")).log;
  EXPECT_EQ(load(dir.file("chart.znt")).log, first);
}

TEST(ChartLoader, UnmatchedBytesGoToTheLog) {
  TempDir dir;
  std::string text = example("counter.znt");
  std::string crlf;
  // Turns every LF into CRLF.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Loaded r = load_text(dir, crlf);
  ASSERT_TRUE(r.chart);
  // The save comes back with LF endings only, so the carriage returns never reach the document.
  EXPECT_EQ(saved(*r.chart, dir, "counter"), text);
  // The carriage returns are unmatched bytes: one log byte per line.
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\r'), 62);
}

// parse_for_view announces "ouverture de <path>" on standard error and prints nothing on standard
// output. It still writes the same log, ending with the final trace.
TEST(ChartLoader, ParseForViewAnnouncesTheFileOnStandardError) {
  TempDir dir;
  write_file(dir.file("c.znt"), example("counter.znt"));
  Loaded r = load(dir.file("c.znt"), true);
  ASSERT_TRUE(r.chart);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ouverture de " + dir.file("c.znt") + "\n");
  EXPECT_EQ(r.chart->nbr_etats(), 2);
  EXPECT_EQ(split_lines(r.log).back(), "1 --> synccharts cree");
}

// Each case gives a, b, a flag and the expected output. b equal to 1 prints "a --> text", any
// other b prints "a,b --> text", and flag 0 prints nothing. So 45, 4, 7 gives "45,4 --> x".
TEST(ChartParser, TraceLinesAndTheirSwitch) {
  const struct {
    int a, b, flag;
    const char *line;
  } cases[] = {{9, 1, 1, "9 --> x\n"}, {3, 5, 1, "3,5 --> x\n"}, {45, 4, 7, "45,4 --> x\n"},
               {9, 1, 0, ""}};
  for (const auto &c : cases) {
    std::ostringstream os;
    znt_debuger_law(c.a, c.b, "x", c.flag, os);
    EXPECT_EQ(os.str(), c.line);
  }
}

// With traces off the log only gets the line the one-run rule always writes.
TEST(ChartParser, ParseWithTracesOff) {
  // The parser reads from a stream and writes its log to a stream, with no files involved.
  std::istringstream in(example("counter.znt"));
  std::ostringstream log;
  class_znt_parser parser(in, log);
  // parse returns 0 on success. document() is checked for presence before take_document() is used
  // to reach the states.
  EXPECT_EQ(parser.parse(log, 0), 0);
  EXPECT_EQ(log.str(), "REGLE FINIE\n");
  ASSERT_TRUE(parser.document());
  EXPECT_EQ(parser.take_document()->nbr_etats(), 2);
}

// "Input: ;" closes an empty input list, and then the text ends where the Output keyword is
// expected.
TEST(ChartParser, SyntaxErrorReturns1AndKeepsNoDocument) {
  std::istringstream in("Name: m : 0; Input: ;");
  std::ostringstream log;
  class_znt_parser parser(in, log);
  testing::internal::CaptureStderr();
  // A failed parse returns 1 and writes the parser's message to standard error.
  EXPECT_EQ(parser.parse(log, 1), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "syntax error, unexpected $end, expecting OUTPUT_TOKEN\n");
  EXPECT_FALSE(parser.document());
}

// ---------------------------------------------------------------------------
// Older variants

struct Variant {
  // name doubles as the gtest test-name suffix through the generator lambda and PrintTo.
  const char *name;
  const char *fixture;
  std::vector<std::string> traces;  // lines the log must hold
  std::string err;                  // everything on standard error
  // Checks specific to each variant, run on the loaded document after the common checks.
  std::function<void(const znt_tpen_fichier &)> check;
};

// gtest prints a Variant by its name instead of dumping its bytes.
void PrintTo(const Variant &v, std::ostream *os) { *os << v.name; }

class ChartLoaderVariants : public testing::TestWithParam<Variant> {};

// Every variant must load, must print exactly err on standard error, and must log each listed
// trace in any order.
TEST_P(ChartLoaderVariants, LoadIntoTheDescribedDocument) {
  const Variant &v = GetParam();
  TempDir dir;
  Loaded r = load_text(dir, source_file(ZENTIX_TEST_DATA, v.fixture));
  // On failure the standard-error text is streamed so the parser message shows up.
  ASSERT_TRUE(r.chart) << r.err;
  EXPECT_EQ(r.err, v.err);
  std::vector<std::string> lines = split_lines(r.log);
  for (const std::string &trace : v.traces)
    EXPECT_NE(std::find(lines.begin(), lines.end(), trace), lines.end()) << trace;
  v.check(*r.chart);
}

INSTANTIATE_TEST_SUITE_P(
    Older, ChartLoaderVariants,
    testing::Values(
        Variant{"before_3_6",
                "chartfile_before_3_6.znt",
                {"2,2 --> entete et table bdd cree version anterieur a 3.6.0",
                 "16,3 --> creation d'un run", "45 --> genere transition avec receptivite"},
                "",
                [](const znt_tpen_fichier &c) {
                  // The before_3_6 fixture loads as model 3 with one action and one local.
                  EXPECT_EQ(c.mon_modele(), 3);
                  EXPECT_EQ(c.nbr_pres(), 0);
                  ASSERT_EQ(c.nbr_actions(), 1);
                  EXPECT_EQ(c.ma_table_actions()[0], "emit o");
                  EXPECT_EQ(c.nbr_locals(), 1);
                  ASSERT_EQ(c.nbr_progs_externes(), 1);
                  EXPECT_EQ(c.ma_table_progs_externes()[0].my_inputs_list(),
                            (vars{{"boolean", "go"}}));
                  ASSERT_EQ(c.nbr_etats(), 2);
                  EXPECT_EQ(c.ma_table_etats()[1].mes_renomages_param_run(), "i\\go");
                  ASSERT_EQ(c.nbr_transitions(), 2);
                  // Transition 1 keeps kind 2 and priority 4.
                  EXPECT_EQ(c.ma_table_transitions()[1].mon_type_trans(), 2);
                  EXPECT_EQ(c.ma_table_transitions()[1].ma_priorite(), 4);
                }},
        Variant{"before_1_3",
                "chartfile_before_1_3.znt",
                {"2,3 --> entete et table bdd cree syntaxe anterieure a 1.3.0",
                 "45,3 --> genere transition avec receptivite (compatibilite)",
                 "24,6 --> construction assignation ESTEREL"},
                "Construction de la table des actions a partir de celle des outputs...\n",
                [](const znt_tpen_fichier &c) {
                  // In before_1_3 the action table is built from the output names. The
                  // standard-error line in err announces this.
                  EXPECT_EQ(c.mon_modele(), 2);
                  EXPECT_EQ(c.nbr_pres(), 0);
                  ASSERT_EQ(c.nbr_actions(), 2);  // the output names, in order
                  EXPECT_EQ(c.ma_table_actions()[0], "o");
                  EXPECT_EQ(c.ma_table_actions()[1], "p");
                  EXPECT_EQ(c.nbr_sensors(), 1);
                  EXPECT_EQ(c.nbr_variables(), 1);
                  EXPECT_EQ(c.ma_table_constants()[0].value(0), "3");
                  // Constant slots 0 and 5 are filled by this variant.
                  EXPECT_EQ(c.ma_table_constants()[0].value(5), "4");
                  // State 0 refers to both built actions.
                  EXPECT_EQ(c.ma_table_etats()[0].mes_actions(), (list_int{0, 1}));
                  ASSERT_EQ(c.nbr_transitions(), 2);
                  const znt_tpen_transition &t = c.ma_table_transitions()[1];
                  EXPECT_EQ(t.mon_type_trans(), 3);
                  EXPECT_EQ(t.ma_priorite(), 0);
                  EXPECT_EQ(t.ma_receptivite(), "a");
                  EXPECT_EQ(t.mes_actions(), list_int{1});
                }},
        Variant{"syntax_v0",
                "chartfile_v0.znt",
                {"3 --> 2", "2,4 --> entete et table bdd cree syntaxe V0",
                 "16 --> creation d'un run (syntaxe desuette)",
                 "16,2 --> creation d'un run (syntaxe desuette)", "35,2 --> genere etat",
                 "45,4 --> genere transition avec receptivite (compatibilite)",
                 "45,2 --> genere transition avec receptivite"},
                "",
                [](const znt_tpen_fichier &c) {
                  // The NumericModelCodes cases below show the same mapping from code 2 to kind 3.
                  EXPECT_EQ(c.mon_modele(), 3);  // numeric code 2
                  EXPECT_EQ(c.mon_nom_module(), "old");
                  EXPECT_EQ(c.nbr_inputs(), 1);
                  EXPECT_EQ(c.nbr_outputs(), 1);
                  EXPECT_EQ(c.nbr_types() + c.nbr_sensors() + c.nbr_variables() +
                                c.nbr_functions() + c.nbr_constants() + c.nbr_pres() +
                                c.nbr_actions(),
                            0);
                  // The V0 syntax declares three runs with empty I/O lists. Each is checked as a
                  // whole through operator==.
                  ASSERT_EQ(c.nbr_progs_externes(), 3);
                  const znt_declaration_progs *runs = c.ma_table_progs_externes();
                  EXPECT_EQ(runs[0], znt_declaration_progs("lib", "timer", "TIMER", {}, {}, {}));
                  EXPECT_EQ(runs[1], znt_declaration_progs("timer", "", "CLOCK", {}, {}, {}));
                  EXPECT_EQ(runs[2], znt_declaration_progs("../lib", "watch", "WATCH", {}, {}, {}));
                  EXPECT_TRUE(runs[0].my_inputs_list().empty());
                  ASSERT_EQ(c.nbr_etats(), 2);
                  const znt_tpen_etat &a = c.ma_table_etats()[0];
                  const znt_tpen_etat &b = c.ma_table_etats()[1];
                  EXPECT_EQ(a.mon_ident_run(), -1);
                  EXPECT_TRUE(a.mes_actions().empty());
                  // "1." and "01.5" are reals the conversion refuses; "007" is 7.
                  EXPECT_EQ(a.ma_posx(), 0);
                  EXPECT_EQ(a.ma_posy(), 0);
                  EXPECT_EQ(b.mon_type(), 2);
                  EXPECT_EQ(b.ma_posx(), 7);
                  // The fractional negative -2.25 is read as written.
                  EXPECT_EQ(b.ma_posy(), -2.25);
                  ASSERT_EQ(c.nbr_transitions(), 2);
                  const znt_tpen_transition &t0 = c.ma_table_transitions()[0];
                  EXPECT_EQ(t0.mon_type_trans(), 0);
                  EXPECT_EQ(t0.ma_priorite(), 0);
                  // t0 has one control point (0.5, 1) and its label x at 0.25.
                  EXPECT_EQ(t0.liste_positions(), (std::vector<double>{0.5, 1}));
                  EXPECT_EQ(t0.posx_receptivite(), 0.25);
                  const znt_tpen_transition &t1 = c.ma_table_transitions()[1];
                  EXPECT_EQ(t1.mon_type_trans(), 0);
                  EXPECT_EQ(t1.ma_priorite(), 3);
                  EXPECT_EQ(t1.ma_receptivite(), "go");
                  EXPECT_TRUE(t1.mes_actions().empty());
                }},
        Variant{"encapsulated",
                "chartfile_encapsulated.znt",
                {"50 --> mode encapsulation", "32,2 --> mode encapsulation",
                 "1 --> synccharts cree"},
                "",
                [](const znt_tpen_fichier &c) {
                  // The encapsulated flag is 1, and the chart has no states and no transitions,
                  // but still one input.
                  EXPECT_EQ(c.encapsulated(), 1);
                  EXPECT_EQ(c.nbr_etats(), 0);
                  EXPECT_EQ(c.nbr_transitions(), 0);
                  EXPECT_EQ(c.nbr_inputs(), 1);
                }}),
    [](const testing::TestParamInfo<Variant> &info) { return std::string(info.param.name); });

// Each numeric model code in the header maps to a stored kind: "0" gives 0, "1" gives 2, "2" gives
// 3, "-1" gives -1, and "3" gives 4.
TEST(ChartLoader, NumericModelCodes) {
  const struct {
    const char *code;
    int kind;
  } cases[] = {{"0", 0}, {"1", 2}, {"2", 3}, {"-1", -1}, {"3", 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh folder per case keeps one case's chart and log away from the next.
    TempDir dir;
    // The smallest chart that loads: the header followed by empty Input, Output, Local, Run and
    // Encapsulation sections, each closed by ";".
    Loaded r = load_text(dir, std::string("Name: m : ") + c.code +
                                  ";\nInput:\n;\nOutput:\n;\nLocal:\n;\nRun:\n;\n"
                                  "Encapsulation:\n;\n");
    ASSERT_TRUE(r.chart);
    EXPECT_EQ(r.chart->mon_modele(), c.kind);
  }
}

// ---------------------------------------------------------------------------
// Failures

struct SyntaxCase {
  const char *name;
  std::string text;
  // The message shows up twice on standard error: once bare, then again after the ERROR line with
  // a "path:line: " prefix.
  std::string message;
  std::string log_line;  // a trace the log holds up to the error, if any
  int line;              // where the offending token starts
};

// Replaces only the first occurrence of from. If from is absent, the valid counter text comes back
// unchanged, so a stale pattern makes the caller's expectations fail rather than pass quietly.
std::string counter_with(const std::string &from, const std::string &to) {
  std::string text = example("counter.znt");
  size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

void PrintTo(const SyntaxCase &c, std::ostream *os) { *os << c.name; }

class ChartLoaderSyntaxErrors : public testing::TestWithParam<SyntaxCase> {};

TEST_P(ChartLoaderSyntaxErrors, MessageThenLoadErrorAndNoDocument) {
  const SyntaxCase &c = GetParam();
  TempDir dir;
  Loaded r = load_text(dir, c.text);
  EXPECT_FALSE(r.chart);
  const std::string path = dir.file("chart.znt");
  EXPECT_EQ(r.err, c.message + "\nERROR about loading file : " + path + "\n" + path + ":" +
                       std::to_string(c.line) + ": " + c.message + "\n");
  // The log is checked only when the case names a trace.
  if (!c.log_line.empty()) {
    std::vector<std::string> lines = split_lines(r.log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.log_line), lines.end());
  }
}

// The cases cover trailing words, an empty file, a truncated header, a missing colon, and
// malformed names, texts and labels in a counter chart. When the parser lists no expected tokens,
// the message has no "expecting" part.
INSTANTIATE_TEST_SUITE_P(
    Messages, ChartLoaderSyntaxErrors,
    testing::Values(
        SyntaxCase{"words_after_the_end", example("counter.znt") + "extra words\n",
                   "syntax error, unexpected WORD_TOKEN, expecting $end",
                   "45 --> genere transition avec receptivite", 63},
        SyntaxCase{"empty_file", "", "syntax error, unexpected $end, expecting NAME_TOKEN", "", 1},
        SyntaxCase{"file_ends_after_the_header", "Name: m : basic_model:;\n",
                   "syntax error, unexpected $end, expecting TYPE_TOKEN or INPUT_TOKEN",
                   "3,2 --> basic_model:", 2},
        SyntaxCase{"five_expected_tokens_are_not_listed", "Name: m : automaton;",
                   "syntax error, unexpected WORD_TOKEN", "9 --> m", 1},
        SyntaxCase{"keyword_without_colon", "Name m : 0;",
                   "syntax error, unexpected WORD_TOKEN, expecting NAME_TOKEN", "", 1},
        SyntaxCase{"unquoted_state_name", counter_with("\"idle\"", "idle"),
                   "syntax error, unexpected WORD_TOKEN, expecting STRING_TOKEN",
                   "38 --> etat de type Normal Star", 55},
        SyntaxCase{"double_quote_inside_a_name", counter_with("\"idle\"", "\"say \"hi\"\""),
                   "syntax error, unexpected WORD_TOKEN, expecting NUMBER_TOKEN or DNUMBER_TOKEN",
                   "39 --> nom etat detecte", 55},
        SyntaxCase{"name_that_is_not_a_word", counter_with("n: integer", "n.1: integer"),
                   "syntax error, unexpected NUMBER_TOKEN, expecting DEUX_POINTS_TOKEN", "", 24},
        SyntaxCase{"transition_without_label", counter_with("By: : 4.5 3.5 1", "By: : 4.5"),
                   "syntax error, unexpected STRING_TOKEN, expecting NUMBER_TOKEN or DNUMBER_TOKEN",
                   "49,2 --> 4.5", 61},
        SyntaxCase{"unterminated_quoted_text", counter_with("\"emit done\"", "\"emit done"),
                   "syntax error, unexpected WORD_TOKEN, expecting POINT_VIRGULE_TOKEN or "
                   "VIRGULE_TOKEN",
                   "", 55}),
    [](const testing::TestParamInfo<SyntaxCase> &info) { return std::string(info.param.name); });

// The missing path is still announced on standard output. The loader then prints "FILE NOT FOUND
// !" and leaves an empty log file behind.
TEST(ChartLoader, MissingFileLeavesAnEmptyLog) {
  TempDir dir;
  Loaded r = load(dir.file("absent.znt"));
  EXPECT_FALSE(r.chart);
  EXPECT_EQ(r.out, "reading " + dir.file("absent.znt") + "\n");
  EXPECT_EQ(r.err, "FILE NOT FOUND !\n");
  EXPECT_TRUE(file_exists(dir.file("absent.znt.log")));
  EXPECT_EQ(r.log, "");
}

// A folder opens like a file but cannot be read: it is reported like a
// missing chart instead of ending the process in the scanner.
TEST(ChartLoader, FolderIsNotAChart) {
  TempDir dir;
  std::string folder = dir.file("charts.znt");
  // A folder with a chart-like name is made so the loader opens a directory.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  Loaded r = load(folder);
  EXPECT_FALSE(r.chart);
  EXPECT_EQ(r.err, "FILE NOT FOUND !\n");
}

// ---------------------------------------------------------------------------
// Round trips

class ChartExamples : public testing::TestWithParam<const char *> {};

// Round trip: the file name must equal the module name plus ".znt", the save must reproduce the
// original text, and a second load must match the first in every table.
TEST_P(ChartExamples, LoadSaveLoadKeepsEverything) {
  TempDir dir;
  std::string original = example(GetParam());
  // The chart is stored under its own name, so the module-name check compares against the real
  // file name.
  Loaded first = load_text(dir, original, GetParam());
  ASSERT_TRUE(first.chart) << first.err;
  EXPECT_EQ(first.err, "");
  std::string module = first.chart->mon_nom_module();
  EXPECT_EQ(module + ".znt", GetParam());
  EXPECT_EQ(saved(*first.chart, dir, module), original);
  Loaded second = load(dir.file("saved.znt"));
  ASSERT_TRUE(second.chart);
  expect_same_chart(*first.chart, *second.chart);
}

INSTANTIATE_TEST_SUITE_P(Examples, ChartExamples,
                         testing::Values("counter.znt", "toggle.znt", "two_lights.znt",
                                         "pulse.znt", "alarm.znt"),
                         [](const testing::TestParamInfo<const char *> &info) {
                           // The test name is the file name up to its first dot, for example
                           // "two_lights".
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// two_lights loads as model 1, with states 0 and 1 in one component and states 2 and 3 in another.
TEST(ChartExamplesContent, ParallelAutomataFallApartInTwoComponents) {
  TempDir dir;
  Loaded r = load_text(dir, example("two_lights.znt"));
  ASSERT_TRUE(r.chart);
  EXPECT_EQ(r.chart->mon_modele(), 1);
  EXPECT_EQ(r.chart->mes_composantes(), (std::list<list_int>{{0, 1}, {2, 3}}));
}

// A chart full of values that are awkward to write: negative, fractional,
// tiny and huge coordinates, empty names and texts, many actions, every
// constant slot, single quotes. as_written gives the chart as it reads back:
// reals rounded as written and no transition kind in the automata models.
// (A double quote cannot be stored: such a chart is refused, not changed.)
znt_tpen_fichier awkward_chart(int kind, bool as_written) {
  // Picks the exact value or the one read back after a save. The read-back pairs below are
  // 12.345678 to 12.3457 and 1234567 to 1234570 (six significant digits), -5e12 to -999999999 (the
  // clamp bound), and 3e-10 to 0.
  auto real = [as_written](double value, double read_back) {
    return as_written ? read_back : value;
  };
  // For models 0 and 1 the read-back kind is 0. So transition_kind(3) gives 0 when as_written is
  // set and kind is 1, and 3 otherwise.
  auto transition_kind = [as_written, kind](int k) { return as_written && kind < 2 ? 0 : k; };
  list_String actions;
  // 40 actions containing semicolons and negative numbers, then an empty one and one with single
  // quotes: 42 actions in all, indices 0 to 41.
  for (int i = 0; i < 40; ++i) actions.push_back("emit o" + std::to_string(i) + " ; x := -1");
  actions.push_back("");
  actions.push_back("say 'hi'");
  list_int many;
  // many is 41, 38, ..., 5, 2: 14 indices, all below 42, so each one refers to an existing action.
  for (int i = 41; i >= 0; i -= 3) many.push_back(i);
  // The declarations include an untyped entry, names starting with an underscore, a run path with
  // a space and quotes, a function with no arguments, and constants with all slots filled, no
  // slots filled, and only slot 4 filled.
  znt_tpen_fichier chart(
      "awkward_1", kind, {"boolean", "integer", "t_9"},
      {{"boolean", "a"}, {"", "untyped"}, {"integer", "_b"}}, {{"integer", "s"}},
      {{"boolean", "o"}}, {{"boolean", "l"}}, {{"integer", "v"}},
      {znt_declaration_progs("", "f", "M", {}, {}, {}),
       znt_declaration_progs("../a b/'c'", "f_2", "SUB",
                             {{"boolean", "i1"}, {"integer", "i2"}}, {}, {{"", "o1"}})},
      {znt_declaration_functions("integer", "f", {}),
       znt_declaration_functions("t_9", "g", {"integer", "boolean", "integer"})},
      {znt_declaration_constants("integer", "ALL",
                                 {{0, "0"}, {1, "1"}, {2, "x'2'"}, {3, "TRUE"},
                                  {4, "4"}, {5, "5 5"}}),
       znt_declaration_constants("integer", "NONE"),
       znt_declaration_constants("integer", "LUSTRE", {{4, "-3"}})},
      {znt_declaration_pres("pa", "a", "ALL"), znt_declaration_pres("po", "o")}, actions);
  // State 2 uses run 1 with a renaming list and has duplicate action indices {41, 41, 0}. State 3
  // appears in no transition. No diameters are given here; normalise_diametre_etats sets them
  // below.
  chart.parse_etats({
      znt_tpen_etat(1, "", -2.5, -0.125, znt_run_instance(-1, ""), many),
      znt_tpen_etat(2, "it's 'x'", real(12.345678, 12.3457),
                    real(0.00001234, 0.00001234), znt_run_instance(1, "a\\i1, o\\o1"), {}),
      znt_tpen_etat(1, "multi\nline", real(1234567, 1234570), real(-5e12, -999999999),
                    znt_run_instance(0, ""), {41, 41, 0}),
      znt_tpen_etat(1, "isolated", 100.5, 0.001, znt_run_instance(-1, ""), {}),
  });
  // The four transitions are an initial one into state 0, one from 0 to 1, a self-loop on 1, and
  // one from state 2 with no downstream state (-1).
  chart.parse_transitions({
      znt_tpen_transition(-1, 0, transition_kind(1), {-0.5, -0.75}, -1, -1.5, 0, "", {}),
      znt_tpen_transition(0, 1, transition_kind(2), {0.1, 0.2, 0.3, 0.4}, 0, 0, -1,
                          "a and not _b", many),
      znt_tpen_transition(1, 1, transition_kind(3), {1, 1, 1, -1}, 2, 0, 10, "", {40}),
      znt_tpen_transition(2, -1, 0, {3.25, real(3e-10, 0)}, 3, 4, 2, "'quoted'",
                          {0, 1, 2, 3}),
  });
  // These three calls fill the derived diameters, components and pre/post lists. expect_same_chart
  // compares them against what a load computes.
  chart.normalise_diametre_etats();
  chart.update_simple_connexite();
  chart.raj_pre_post_transitions();
  return chart;
}

// For every model kind from 0 to 3, the chart is written, reloaded and compared with its
// as-written form.
TEST(ChartRoundTrip, AwkwardValuesSurviveSaveAndLoadInEveryModel) {
  for (int kind = 0; kind <= 3; ++kind) {
    SCOPED_TRACE("model kind " + std::to_string(kind));
    TempDir dir;
    // put_znt reports a failed write by returning false; last_write_error gives the reason.
    ASSERT_TRUE(awkward_chart(kind, false).put_znt(dir.file("awkward.znt"), "awkward_1"))
        << last_write_error();
    Loaded r = load(dir.file("awkward.znt"));
    ASSERT_TRUE(r.chart) << r.err;
    EXPECT_EQ(r.err, "");
    // The expected side uses the read-back values, because the writer rounds and clamps reals.
    expect_same_chart(awkward_chart(kind, true), *r.chart);
  }
}

}  // namespace

namespace {

// word stands in text with no letter on either side ("inf", not "info").
bool holds_word(const std::string &text, const std::string &word) {
  // The search restarts one character after each hit, so overlapping occurrences are also
  // examined.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    // The cast to unsigned char keeps isalpha defined for bytes above 127. Only letters count as
    // neighbours, so "x=inf;" and "-nan" match while "info" does not.
    const bool before = at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
    const size_t end = at + word.size();
    const bool after = end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]));
    if (!before && !after) return true;
  }
  return false;
}

// Whole numbers read where an int is stored (here a priority) keep their
// value within the int range and stop at its bounds beyond it.
TEST(ChartLoader, NumbersStopAtTheIntBounds) {
  struct Case {
    const char *token;
    int priority;
  };
  // Out-of-range values saturate. "2147483648" is one past INT_MAX and reads as 2147483647.
  // -2147483647 - 1 writes INT_MIN without an out-of-range literal.
  const Case cases[] = {
      {"0", 0},
      {"007", 7},
      {"-12", -12},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
      {"99999999999999999999999999", 2147483647},
      {"-99999999999999999999999999", -2147483647 - 1},
  };
  TempDir dir;
  for (const Case &c : cases) {
    // The trailing space makes the pattern match only where the priority token 1 stands before the
    // label.
    const std::string from = "By: : 4.5 3.5 1 ";
    Loaded r = load_text(dir, counter_with(from, "By: : 4.5 3.5 " + std::string(c.token) + " "));
    ASSERT_TRUE(r.chart) << c.token << ": " << r.err;
    bool found = false;
    // The transition is found by its receptivity, so the check does not depend on the transition's
    // index.
    for (int i = 0; i < r.chart->nbr_transitions(); ++i)
      if (const znt_tpen_transition &t = r.chart->ma_table_transitions()[i];
          t.ma_receptivite() == "tick and not reset") {
        EXPECT_EQ(t.ma_priorite(), c.priority) << c.token;
        found = true;
      }
    EXPECT_TRUE(found) << c.token;
  }
}

// Coordinates beyond what a chart file holds are clamped at load as a save
// clamps them, so no export meets an infinity.
TEST(ChartLoader, OutOfRangeCoordinatesAreClampedAsTheWriterClampsThem) {
  TempDir dir;
  // 400 nines with ".5" is far beyond the range of a double, and big_integer is beyond the range
  // of an int.
  const std::string huge = std::string(400, '9') + ".5";
  const std::string big_integer = "99999999999";  // read as a number token
  std::string text = counter_with("NS: \"idle\" 2 3 :", "NS: \"idle\" " + huge + " -" + huge + " :");
  // The 17 replaced characters are exactly "By: 1,3 : 1.5 3.5", the initial transition's point and
  // label position.
  text.replace(text.find("By: 1,3 : 1.5 3.5"), 17,
               "By: -" + big_integer + "," + huge + " : " + huge + " -" + big_integer);
  Loaded r = load_text(dir, text);
  ASSERT_TRUE(r.chart) << r.err;
  const znt_tpen_etat &idle = r.chart->ma_table_etats()[0];
  // Coordinates clamp to ±999999999, the same bound that -5e12 reads back as in awkward_chart.
  EXPECT_EQ(idle.ma_posx(), 999999999.0);
  EXPECT_EQ(idle.ma_posy(), -999999999.0);
  const znt_tpen_transition &initial = r.chart->ma_table_transitions()[0];
  EXPECT_EQ(points(initial), (std::vector<double>{-999999999.0, 999999999.0}));
  EXPECT_EQ(initial.posx_receptivite(), 999999999.0);
  EXPECT_EQ(initial.posy_receptivite(), -999999999.0);

  // The loaded chart saves to the same text as a save of the clamped values.
  const std::string once = saved(*r.chart, dir, "m");
  // The saved text writes the clamped values as whole numbers.
  EXPECT_NE(once.find("NS: \"idle\" 999999999 -999999999 :"), std::string::npos) << once;
  // Each export format must write some text that contains neither "inf" nor "nan" as a word.
  for (const char *exporter : {"svg", "fig", "ov"}) {
    const std::string path = dir.file(std::string("out.") + exporter);
    if (std::string(exporter) == "svg") r.chart->put_inkscape(path, "m");
    if (std::string(exporter) == "fig") r.chart->put_xfig(path, "m");
    if (std::string(exporter) == "ov") {
      // put_ov's console messages are captured and dropped so they stay out of the test output.
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      r.chart->put_ov(path, "m");
      testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
    }
    const std::string out = read_file(path);
    EXPECT_FALSE(out.empty()) << exporter;
    EXPECT_FALSE(holds_word(out, "inf")) << exporter;
    EXPECT_FALSE(holds_word(out, "nan")) << exporter;
  }
}

}  // namespace
