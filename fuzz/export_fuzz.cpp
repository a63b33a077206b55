// Loads arbitrary bytes as a chart file and, when it loads, saves it, reloads
// the saved file and writes every export.
#include <cstdint>

#include "chartfile/parse_znt.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string path = fuzz_support::write_chart(data, size);
  std::unique_ptr<znt_tpen_fichier> chart = parse(path);
  if (!chart) return 0;
  const std::string base = fuzz_support::scratch_dir() + "/out";
  // A save may be refused (a name the file cannot store): nothing is written.
  const bool saved = chart->put_znt(base + ".znt", "m");
  chart->put_xfig(base + ".fig", "m");
  chart->put_ov(base + ".ov", "m");
  chart->put_inkscape(base + ".svg", "m");
  if (saved) {
    // A saved chart always loads again.
    std::unique_ptr<znt_tpen_fichier> again = parse(base + ".znt");
    if (!again) __builtin_trap();
  }
  return 0;
}
