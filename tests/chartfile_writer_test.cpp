// The chart file writer: the whole layout, every entry form, reals and the
// texts that would not read back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include <memory>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"

using namespace test_support;

namespace {

using vars = std::list<znt_declaration_variables>;

// Reads an example chart's stored text; it is the byte-for-byte reference for the in-memory
// counter chart.
String example(const String &name) { return read_file(String(ZENTIX_EXAMPLES) + "/" + name); }

// The counter chart, built in memory the way the loader builds it.
znt_tpen_fichier counter_chart() {
  // Arguments go path, file name, module name, inputs, sensors, outputs: the run lives in
  // "../lib", has one boolean input and one boolean output, and no sensors.
  znt_declaration_progs timer("../lib", "timer", "TIMER", {{"boolean", "start"}}, {},
                              {{"boolean", "elapsed"}});
  // Kind 3 gives the synccharts_model header. After the kind come types, inputs, sensors, outputs,
  // locals, variables, runs, functions, constants, pres and actions; sensors, locals and pres stay
  // empty. MAX fills slots 0 and 1 with "10", so it is written as a quoted value followed by
  // c_assign.
  znt_tpen_fichier chart("counter", 3, {"boolean", "integer"},
                         {{"boolean", "tick"}, {"boolean", "reset"}}, {}, {{"boolean", "done"}},
                         {}, {{"integer", "n"}}, {timer},
                         {znt_declaration_functions("integer", "incr", {"integer"})},
                         {znt_declaration_constants("integer", "MAX", {{0, "10"}, {1, "10"}})},
                         {}, {"n := 0", "emit done"});
  // Kind 1 is written "NS" and kind 2 "FS". Only "end" runs run 0, so only its renaming "go\start"
  // is written. The last list of each star is written after its second colon.
  chart.parse_etats({znt_tpen_etat(1, "idle", 2, 3, znt_run_instance(-1, ""), {0}),
                     znt_tpen_etat(2, "end", 6, 3, znt_run_instance(0, "go\\start"), {1})});
  // The first transition comes from -1, the entry point, with the route points 1,3. The second
  // goes from star 0 to star 1 and carries the condition.
  chart.parse_transitions(
      {znt_tpen_transition(-1, 0, 1, {1, 3}, 1.5, 3.5, 0, "", {}),
       znt_tpen_transition(0, 1, 1, {}, 4.5, 3.5, 1, "tick and not reset", {1})});
  return chart;
}

// Every declaration list is empty, so the written text holds only the header named by kind and the
// empty sections.
znt_tpen_fichier empty_chart(int kind) {
  return znt_tpen_fichier("m", kind, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
}

// Stream form of put_znt; the module name given here replaces the chart's own name in the header.
String written(const znt_tpen_fichier &chart, const String &module_name) {
  std::ostringstream os;
  chart.put_znt(os, module_name);
  return os.str();
}

// For declaration records, whose put_znt takes only the stream and writes the entry with no line
// break.
template <class Record>
String entry(const Record &r) {
  std::ostringstream os;
  r.put_znt(os);
  return os.str();
}

// A state's put_znt also needs a chart, so an empty kind-3 chart is passed.
String state_entry(const znt_tpen_etat &s) {
  std::ostringstream os;
  s.put_znt(os, empty_chart(3));
  return os.str();
}

// The model kind decides whether the transition's "Type:" field is written; see the kind test
// below.
String transition_entry(const znt_tpen_transition &t, int model_kind) {
  std::ostringstream os;
  t.put_znt(os, model_kind);
  return os.str();
}

TEST(ChartWriter, CounterIsWrittenByteForByte) {
  EXPECT_EQ(written(counter_chart(), "counter"), example("counter.znt"));
}

// Only the header's name differs from the stream form: the file must equal the example with its
// leading "Name: counter" replaced by the given name.
TEST(ChartWriter, PathFormWritesTheFileAndTheHeaderTakesTheGivenModuleName) {
  TempDir dir;
  counter_chart().put_znt(dir.file("c.znt"), "renamed");
  String expected = example("counter.znt");
  expected.replace(0, String("Name: counter").size(), "Name: renamed");
  EXPECT_EQ(read_file(dir.file("c.znt")), expected);
}

TEST(ChartWriter, EmptyChartIsHeaderAndTwelveEmptySections) {
  // Each section is its heading and a lone ";" line. A blank line separates sections, and none
  // follows the last.
  EXPECT_EQ(written(empty_chart(0), "m"),
            "Name: m : basic_model:;\n\nType:\n;\n\nInput:\n;\n\nSensor:\n;\n\nOutput:\n;\n\n"
            "Local:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\nConstant:\n;\n\nPre:\n;\n\n"
            "Action:\n;\n\nStar:\n;\n\nTransition:\n;\n");
}

TEST(ChartWriter, HeaderNamesEachModelKind) {
  const struct {
    int kind;
    const char *header;
  } cases[] = {{0, "Name: m : basic_model:;\n"},
               {1, "Name: m : par_automata_model:;\n"},
               {2, "Name: m : orvane_model:;\n"},
               {3, "Name: m : synccharts_model:;\n"},
               // Kinds above 3 only come from old numeric headers (code n is
               // kind n + 1): they are written back in that form.
               {5, "Name: m : 4;\n"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    // Only the header line is compared; split_lines drops the line break, so it is added back.
    EXPECT_EQ(split_lines(written(empty_chart(c.kind), "m"))[0] + "\n", c.header);
  }
}

TEST(ChartWriter, ChartWithoutModelIsNotWrittenAtAll) {
  TempDir dir;
  // With kind -1 nothing is written: the stream stays empty, no new file is created and an
  // existing file keeps its content.
  znt_tpen_fichier chart;  // kind -1
  EXPECT_EQ(written(chart, "m"), "");
  chart.put_znt(dir.file("new.znt"), "m");
  EXPECT_FALSE(file_exists(dir.file("new.znt")));
  write_file(dir.file("old.znt"), "previous content");
  chart.put_znt(dir.file("old.znt"), "m");
  EXPECT_EQ(read_file(dir.file("old.znt")), "previous content");
}

TEST(ChartWriter, UnwritablePathIsIgnored) {
  TempDir dir;
  // put_znt creates no folders, so the write fails quietly and the call still returns.
  counter_chart().put_znt(dir.file("missing/dir/c.znt"), "counter");
  EXPECT_FALSE(file_exists(dir.file("missing/dir/c.znt")));
}

TEST(ChartWriter, DeclarationEntries) {
  // A variable is "name: type", even when the type is empty; a function is "type name(args)" with
  // no spaces between the arguments.
  EXPECT_EQ(entry(znt_declaration_variables("boolean", "tick")), "tick: boolean");
  EXPECT_EQ(entry(znt_declaration_variables("", "raw")), "raw: ");
  EXPECT_EQ(entry(znt_declaration_functions("bool", "f", {})), "bool f()");
  EXPECT_EQ(entry(znt_declaration_functions("int", "g", {"int", "bool", "int"})),
            "int g(int,bool,int)");
  EXPECT_EQ(entry(znt_declaration_pres("pa", "a", "C0")), "pa a C0");
  // A pre given without its third field is written with "---" in its place.
  EXPECT_EQ(entry(znt_declaration_pres("pa", "a")), "pa a ---");
}

TEST(ChartWriter, ConstantEntriesWriteNonEmptySlotsInSlotOrder) {
  EXPECT_EQ(entry(znt_declaration_constants("integer", "K")), "integer K");
  // Slot 0 is written quoted with no label. Slots 1 to 5 take the labels c, vhdl, nusmv, lustre
  // and esterel; in the last case the slots are given in reverse and still come out in slot order.
  EXPECT_EQ(entry(znt_declaration_constants("integer", "K", {{4, "3"}})),
            "integer K lustre_assign: \"3\"");
  EXPECT_EQ(entry(znt_declaration_constants(
                "t", "K", {{5, "e"}, {4, "l"}, {3, "n"}, {2, "v"}, {1, "c"}, {0, "g"}})),
            "t K \"g\" c_assign: \"c\" vhdl_assign: \"v\" nusmv_assign: \"n\" "
            "lustre_assign: \"l\" esterel_assign: \"e\"");
}

TEST(ChartWriter, RunEntryAlwaysWritesAnEmptySensorList) {
  znt_declaration_progs run("lib/x", "timer", "TIMER", {{"boolean", "a"}, {"integer", "b"}},
                            {{"boolean", "s"}}, {});
  // The run was given one sensor, yet its Sensor list is written empty.
  EXPECT_EQ(entry(run),
            "\"lib/x\": timer: TIMER: \nInput:\na: boolean,\nb: integer;\nSensor:\n;\n"
            "Output:\n;\n");
}

TEST(ChartWriter, RunsAreSeparatedByACommaLine) {
  znt_declaration_progs run("p", "f", "M", {}, {}, {});
  znt_tpen_fichier chart("m", 3, {}, {}, {}, {}, {}, {}, {run, run}, {}, {}, {}, {});
  const String block = "\"p\": f: M: \nInput:\n;\nSensor:\n;\nOutput:\n;\n";
  // The two identical run blocks are joined by a "," line, and the section closes with a blank
  // line and ";".
  EXPECT_NE(written(chart, "m").find("\nRun:\n" + block + ",\n" + block + "\n;\n\nFunction:\n"),
            String::npos);
}

// A run read from the oldest form may have no file name, which the current
// form cannot hold: it is written back in the old form and reads back equal.
TEST(ChartWriter, RunWithoutFileNameIsWrittenInTheOldFormAndReloads) {
  znt_declaration_progs run("timer", "", "CLOCK", {}, {}, {});
  // The path and the empty file name are joined by "/" inside the quotes, and the module follows a
  // colon. The second run is checked to show that entries after the first also read back.
  EXPECT_EQ(entry(run), "\"timer/\": CLOCK");
  znt_tpen_fichier chart("m", 3, {}, {}, {}, {}, {}, {}, {run, run}, {}, {}, {}, {});
  test_support::TempDir dir;
  chart.put_znt(dir.file("m.znt"), "m");
  std::unique_ptr<znt_tpen_fichier> loaded = parse(dir.file("m.znt"));
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->nbr_progs_externes(), 2);
  const znt_declaration_progs &back = loaded->ma_table_progs_externes()[1];
  EXPECT_EQ(back.chemin(), "timer");
  EXPECT_EQ(back.nom_fichier(), "");
  EXPECT_EQ(back.nom_module(), "CLOCK");
}

TEST(ChartWriter, StateEntries) {
  const struct {
    znt_tpen_etat state;
    const char *text;
  } cases[] = {
      {znt_tpen_etat(1, "a", 1, 2, znt_run_instance(-1, ""), {}), "NS: \"a\" 1 2 : -1 :  "},
      {znt_tpen_etat(2, "", -1.5, 0.25, znt_run_instance(-1, ""), {3, 0, 7}),
       "FS: \"\" -1.5 0.25 : -1 : 3 0 7  "},
      // A renaming is written only with a run, and only when it is not empty.
      {znt_tpen_etat(1, "a", 0, 0, znt_run_instance(-1, "x\\y"), {}), "NS: \"a\" 0 0 : -1 :  "},
      {znt_tpen_etat(1, "a", 0, 0, znt_run_instance(2, ""), {}), "NS: \"a\" 0 0 : 2 :  "},
      {znt_tpen_etat(1, "a", 0, 0, znt_run_instance(2, "x\\y,u\\v"), {1}),
       "NS: \"a\" 0 0 : 2 \"x\\y,u\\v\" : 1  "},
  };
  // Every state entry ends with two spaces after its list, including an empty list.
  for (const auto &c : cases) EXPECT_EQ(state_entry(c.state), c.text);
}

TEST(ChartWriter, TransitionKindIsWrittenForOrvaneAndSyncChartsOnly) {
  // Route points are written as x,y pairs: {1, 2, -3.5, 4.75} becomes "1,2 -3.5,4.75".
  znt_tpen_transition t(0, 1, 2, {1, 2, -3.5, 4.75}, 0.5, -1, -1, "a or b", {2, 0, 1});
  const char *without_kind = "From: 0 To: 1 By: 1,2 -3.5,4.75 : 0.5 -1 -1 \"a or b\" / 2 0 1";
  const char *with_kind =
      "From: 0 To: 1 Type: 2 By: 1,2 -3.5,4.75 : 0.5 -1 -1 \"a or b\" / 2 0 1";
  // Kinds 0 and 1 leave out "Type:"; kinds 2 and 3 write it between To and By.
  EXPECT_EQ(transition_entry(t, 0), without_kind);
  EXPECT_EQ(transition_entry(t, 1), without_kind);
  EXPECT_EQ(transition_entry(t, 2), with_kind);
  EXPECT_EQ(transition_entry(t, 3), with_kind);
  EXPECT_EQ(transition_entry(znt_tpen_transition(-1, -1, 0, {}, 0, 0, 0, "", {}), 3),
            "From: -1 To: -1 Type: 0 By: : 0 0 0 \"\" / ");
}

// Reals: six significant digits in plain decimal notation; where the
// general format would take an exponent, a plain form the reader accepts.
TEST(ChartWriter, RealsAreWrittenInAFormTheReaderAccepts) {
  const struct {
    double value;
    const char *text;
  } cases[] = {
      {2.0, "2"},
      {2.5, "2.5"},
      {-0.5, "-0.5"},
      {1.0 / 3.0, "0.333333"},
      {12.345678, "12.3457"},
      {0.0, "0"},
      {-0.0, "0"},
      {0.0001, "0.0001"},
      {999999.0, "999999"},
      {0.00001234, "0.00001234"},
      {-0.000012345678, "-0.000012346"},
      {4e-10, "0"},
      {-4e-10, "0"},
      {1234567.0, "1234570"},
      {999999.7, "1000000"},
      {-25000000.0, "-25000000"},
      {5e12, "999999999"},
      {-5e12, "-999999999"},
      {std::numeric_limits<double>::infinity(), "999999999"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // Each real is placed in the star's x position, so the entry's text shows exactly how it is
    // formatted.
    EXPECT_EQ(state_entry(znt_tpen_etat(1, "s", c.value, 0, znt_run_instance(-1, ""), {})),
              String("NS: \"s\" ") + c.text + " 0 : -1 :  ");
  }
}

// Quoted text has no escape: a double quote inside it is written as a
// single quote, so that the file always loads again.
TEST(ChartWriter, DoubleQuotesInQuotedTextBecomeSingleQuotes) {
  // The replacement also covers the renaming text of a run, the route conditions, constant values,
  // run paths and actions, as the checks below show.
  EXPECT_EQ(state_entry(znt_tpen_etat(1, "say \"hi\"", 0, 0, znt_run_instance(1, "a\"b"), {})),
            "NS: \"say 'hi'\" 0 0 : 1 \"a'b\" :  ");
  EXPECT_EQ(transition_entry(znt_tpen_transition(0, 0, 0, {}, 0, 0, 0, "\"x\"", {}), 0),
            "From: 0 To: 0 By: : 0 0 0 \"'x'\" / ");
  EXPECT_EQ(entry(znt_declaration_constants("s", "K", {{0, "\"q\""}})), "s K \"'q'\"");
  EXPECT_EQ(entry(znt_declaration_progs("a\"b", "f", "M", {}, {}, {})).substr(0, 8),
            "\"a'b\": f");
  znt_tpen_fichier chart("m", 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {"say \"x\""});
  EXPECT_NE(written(chart, "m").find("\nAction:\n\"say 'x'\"\n;\n"), String::npos);
}

}  // namespace
