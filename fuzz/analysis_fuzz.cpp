// Loads arbitrary bytes as a chart and, when it compiles, does what the
// batch options -verify, -c and -layout do with it: explores it (with the
// property file that follows a line "%%", under a small node budget so that
// one input stays quick), generates its C in both condition forms, and lays
// it out. Nothing is written to a file.
#include <cstdint>
#include <string>

#include "bdd/bddpp.h"
#include "codegen/c_generator.h"
#include "fuzz_support.h"
#include "layout/chart_layout.h"
#include "semantics/compiled_chart.h"
#include "simulate/simulator.h"
#include "verify/verify.h"

namespace {

const size_t node_budget = 200000;
// dot's time grows fast with the number of stars; larger charts go to the
// layered engine, which a few hundred stars keep quick.
const int max_layout_stars = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const size_t mark = text.find("\n%%\n");
  const std::string chart_text = text.substr(0, mark == std::string::npos ? text.size() : mark + 1);
  const std::string props = mark == std::string::npos ? std::string() : text.substr(mark + 4);
  std::unique_ptr<znt_tpen_fichier> chart = fuzz_support::load(chart_text);
  if (!chart) return 0;

  zsim::Simulator sim;
  String error;
  if (sim.load(*chart, String(), error)) {
    const zsem::Compiled_chart &cc = *sim.compiled();
    bddpp_manager::Set_default_node_budget(node_budget);
    zver::Result r;
    if (zver::verify_within_budget(cc, props, "props.txt", r) && r.error.empty()) {
      // Replays every trace, as -verify does before its report.
      zver::mark_reproduced(sim, r);
      zver::report(cc, r, "chart");
    }
    zcgen::generate_c(cc, "chart");
    zcgen::generate_c(cc, "chart", String(), 0);
  }
  if (chart->mon_modele() >= 0 && chart->nbr_etats() <= max_layout_stars) {
    lay_out_chart(*chart, error);
  }
  return 0;
}
