// Compiles a chart taken from the input and runs a trace on it, with a run
// chart beside it. The input is the chart's text, then optionally a line
// "%%" and the run chart's text, then a line "%%" and the trace:
//
//   <chart>\n%%\n<run chart>\n%%\n<trace lines>
//
// Every run the chart declares in "." under a plain file name reads the run
// chart (so runs nest as deep as the run chart names itself or its
// siblings, and no deeper: a chart running itself is refused). The run
// charts are the only files written, in a folder of the process's own. The
// determinism check of the chart and its run charts runs too. At most 64
// instants.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checks/determinism_check.h"
#include "fuzz_support.h"
#include "simulate/simulator.h"

namespace {

const size_t max_runs = 4;
const int max_instants = 64;

// This process's folder for run charts, made once.
const std::string &folder() {
  static const std::string path = [] {
    char name[] = "/tmp/zentix_simulate_fuzz_XXXXXX";
    const char *made = mkdtemp(name);
    if (!made) std::abort();
    return std::string(made);
  }();
  return path;
}

// A file name the run chart may be written under: letters, digits and
// underscores only, so that it stays in the folder.
bool plain_name(const String &name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

std::vector<std::string> split(const std::string &text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() < 2) {
    const size_t mark = text.find("\n%%\n", start);
    if (mark == std::string::npos) break;
    parts.push_back(text.substr(start, mark + 1 - start));
    start = mark + 4;
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<std::string> parts =
      split(std::string(reinterpret_cast<const char *>(data), size));
  std::unique_ptr<znt_tpen_fichier> chart = fuzz_support::load(parts[0]);
  if (!chart) return 0;
  const std::string run_text = parts.size() == 3 ? parts[1] : std::string();
  const std::string trace = parts.size() >= 2 ? parts.back() : std::string();

  std::vector<std::string> written;
  for (int r = 0; r < chart->nbr_progs_externes() && written.size() < max_runs; ++r) {
    const znt_declaration_progs &run = chart->ma_table_progs_externes()[r];
    if (run.chemin() != "." || !plain_name(run.nom_fichier())) continue;
    const std::string path = folder() + "/" + run.nom_fichier() + ".znt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << run_text;
    written.push_back(path);
  }

  String report;
  test_determinism_with_runs(*chart, folder() + "/chart.znt", report);
  zsim::Simulator sim;
  String error;
  if (sim.load(*chart, folder(), error)) {
    std::istringstream lines(trace);
    int instants = 0;
    for (std::string line; std::getline(lines, line) && instants < max_instants;) {
      if (!line.empty() && line[0] == '#') continue;
      std::vector<zsim::Input_event> events;
      if (!zsim::parse_trace_line(sim, line, events, error)) continue;
      ++instants;
      if (!sim.react(events).ok) break;
    }
  }
  for (const std::string &path : written) std::remove(path.c_str());
  return 0;
}
