// Start-up: batch generation, help and version, or the interactive editor.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "chartfile/parse_znt.h"
#include "bdd/bddpp.h"
#include "checks/determinism_check.h"
#include "codegen/c_generator.h"
#include "editor/zentix_int_lien.h"
#include "layout/chart_layout.h"
#include "model/znt_norm.h"
#include "semantics/compiled_chart.h"
#include "simulate/simulator.h"
#include "verify/verify.h"
#include "util/Stringpp.h"
#include "util/safe_write.h"

namespace {

const String version = "3.10.0";

void print_help() {
  std::cout << std::endl
            << "        ZENTIX: SyncCharts editor" << std::endl
            << "        author the zentix developers, version " << version << std::endl
            << std::endl
            << "   syntax:" << std::endl
            << std::endl
            << "         zentix <filename> [-xfig] [-ov]" << std::endl
            << std::endl
            << "         or zentix -v" << std::endl
            << std::endl
            << "         or zentix -h" << std::endl
            << std::endl
            << "   options:" << std::endl
            << std::endl
            << "      -h : this help" << std::endl
            << std::endl
            << "      -v : version of editor" << std::endl
            << std::endl
            << "      -xfig : generate a xfig file" << std::endl
            << "      -ov : generate a ov file" << std::endl
            << "      -svg : generate an Inkscape SVG file" << std::endl
            << "      -check : run the chart's checks; status 5 when one finds a problem"
            << std::endl
            << "      -budget <nodes> : decision-diagram nodes each check may use" << std::endl
            << "      -simulate <trace> : run the chart on a trace file, one instant per line" << std::endl
            << "      -states : with -simulate, also print the active stars of each instant"
            << std::endl
            << "      -layout : lay out the chart and write it back" << std::endl
            << "      -c : write C code (chart.h, chart.c, chart_trace.c)" << std::endl
            << "      -verify [props.txt] : verify the chart over its reachable states"
            << std::endl
            << std::endl;
}

void print_version() {
  std::cout << "  ZENTIX: SyncCharts editor version " << version << std::endl << std::endl;
}

// Exit statuses of batch mode beyond 0 (done) and 1 (unknown option).
const int status_not_found = 2;
const int status_not_loaded = 3;
const int status_not_written = 4;
const int status_check_failed = 5;
const int status_simulation_failed = 6;

// Writes one export with writer and reports it; false when the file could not
// be written.
template <class Writer>
bool generate(const String &path, Writer writer) {
  if (!writer(path)) {
    std::cerr << "ERROR: cannot write " << path << ": " << last_write_error() << std::endl;
    return false;
  }
  std::cout << "generation of " << path << std::endl;
  return true;
}

// Lays the chart out and writes it back to its file, read back and verified
// before it replaces the old one; false when it could not be laid out or
// written (the old file then stays as it was).
bool lay_out_and_save(znt_tpen_fichier &chart, const String &path) {
  String error;
  if (!lay_out_chart(chart, error)) {
    std::cerr << "ERROR: cannot lay out " << path << ": " << error << std::endl;
    return false;
  }
  if (!chart.put_znt(path, chart.mon_nom_module())) {
    std::cerr << "ERROR: cannot write " << path << ": " << last_write_error() << std::endl;
    return false;
  }
  std::cout << "layout of " << path << std::endl;
  return true;
}

// Runs one check and prints its header and its report; true when it passed.
template <class Check>
bool run_check(const String &name, Check check) {
  String report;
  std::cout << "check " << name << ":" << std::endl;
  const bool passed = check(report) != 0;
  std::cout << (passed ? String("No error detected ...") : report) << std::endl;
  return passed;
}

// The checks of the editor's Check menu that apply to the chart's model kind,
// in menu order; true when all passed.
bool check_chart(const znt_tpen_fichier &chart, const String &chart_path) {
  // References to missing stars, runs or actions come first, and only when
  // there are some.
  bool passed = !chart.has_dangling_references() ||
                run_check("References", [&](String &r) { return chart.test_references(r); });
  passed &= run_check("IO and other signals", [&](String &r) {
    return chart.test_exclusion_ES_et_coherence_type_definition_pre(r);
  });
  // The chart's own stars and initial transitions, then each run chart's.
  passed &= run_check("Determinism",
                      [&](String &r) { return test_determinism_with_runs(chart, chart_path, r); });
  if (chart.mon_modele() != 0 && chart.mon_modele() != 1)
    passed &= run_check("IO Run", [&](String &r) {
      return chart.test_external_progs_io(r, directory_of(chart_path));
    });
  return passed;
}

// -c: writes base.h, base.c and base_trace.c from the compiled chart. 0, or
// the batch status of what went wrong.
int generate_c_module(const znt_tpen_fichier &chart, const String &base) {
  zsem::Compile_result compiled = zsem::compile(chart, directory_of(base + ".znt"));
  if (!compiled.chart) {
    std::cerr << "ERROR: cannot generate C from " << base << ".znt: "
              << compiled.errors.front().message << std::endl;
    return status_simulation_failed;
  }
  const String name = base.substr(base.find_last_of('/') + 1);
  const zcgen::C_module module = zcgen::generate_c(*compiled.chart, name);
  bool written = true;
  for (const auto &[path, text] : {std::pair<String, const String &>{base + ".h", module.header},
                                   {base + ".c", module.source},
                                   {base + "_trace.c", module.trace}})
    written &= generate(path, [&](const String &p) { return safe_write_file(p, text); });
  return written ? 0 : status_not_written;
}

// A positive decimal number that fits in 18 digits.
bool positive_number(const String &text) {
  return checkuint(text) && text.size() <= 18 && text.find_first_not_of('0') != String::npos;
}

// Loads argv[1] and writes the requested exports next to it, then runs the
// checks when asked.
int batch(int argc, char **argv) {
  bool xfig = false, svg = false, ov = false, check = false, states = false, layout = false, c_code = false;
  String trace;  // -simulate's trace file, empty when not asked
  bool verify = false;
  String props;  // -verify's property file, empty when not given
  for (int i = 2; i < argc; ++i) {
    String option = argv[i];
    if (option == "-simulate" && i + 1 < argc) {
      trace = argv[++i];
    } else if (option == "-states") {
      states = true;
    } else if (option == "-xfig") {
      xfig = true;
    } else if (option == "-ov") {
      ov = true;
    } else if (option == "-svg") {
      svg = true;
    } else if (option == "-layout") {
      layout = true;
    } else if (option == "-c") {
      c_code = true;
    } else if (option == "-check") {
      check = true;
    } else if (option == "-verify") {
      verify = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') props = argv[++i];
    } else if (option == "-budget" && i + 1 < argc && positive_number(argv[i + 1])) {
      // Decision-diagram nodes each check may use per chart.
      bddpp_manager::Set_default_node_budget(std::strtoull(argv[++i], nullptr, 10));
    } else {
      std::cerr << "`" << option << "' option inconnue: tapez zentix -h pour en connaitre la liste"
                << std::endl
                << std::endl;
      return 1;
    }
  }
  const String base = supress_filename_extension(argv[1]);
  load_result loaded;
  std::unique_ptr<znt_tpen_fichier> chart = parse(base + ".znt", &loaded);
  if (!chart)
    return loaded.failure == load_failure::unreadable ? status_not_found : status_not_loaded;
  const String module = chart->mon_nom_module();
  bool written = true;
  // The layout comes first, so that the exports and checks see it.
  if (layout) written &= lay_out_and_save(*chart, base + ".znt");
  if (xfig)
    written &= generate(base + ".fig", [&](const String &p) { return chart->put_xfig(p, module); });
  if (svg)
    written &= generate(base + ".svg",
                        [&](const String &p) { return chart->put_inkscape(p, module); });
  if (ov)
    written &= generate(base + ".ov", [&](const String &p) { return chart->put_ov(p, module); });
  const bool passed = !check || check_chart(*chart, base + ".znt");
  const int generated = c_code ? generate_c_module(*chart, base) : 0;
  written &= generated != status_not_written;
  const int verified = verify ? zver::run_verify(*chart, base + ".znt", props, std::cout, std::cerr) : 0;
  // The simulation runs after every other option.
  const bool simulated = trace.empty() || zsim::run_trace(*chart, directory_of(base + ".znt"), trace,
                                                           states, std::cout, std::cerr) == 0;
  if (!written || verified == status_not_written) return status_not_written;
  if (!passed) return status_check_failed;
  if (generated != 0 || !simulated || verified == status_simulation_failed) return status_simulation_failed;
  return verified;
}

int interactive(int argc, char **argv) {
  OFD_editeur editor(argc, argv, version);
  editor.activation(argc == 2 ? argv[1] : nullptr);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 2) return batch(argc, argv);
  if (argc == 2 && String(argv[1]) == "-h") {
    print_help();
    return 0;
  }
  if (argc == 2 && String(argv[1]) == "-v") {
    print_version();
    return 0;
  }
  return interactive(argc, argv);
}
