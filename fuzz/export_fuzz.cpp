// Loads arbitrary bytes as a chart file and, when it loads, saves it, reloads
// the saved text and writes every export (to /dev/null: the writers do all
// their work, no file is kept).
#include <cstdint>
#include <sstream>

#include "chartfile/znt_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::unique_ptr<znt_tpen_fichier> chart = fuzz_support::load(data, size);
  if (!chart) return 0;
  std::ostringstream saved;
  chart->put_znt(saved, "m");
  chart->put_xfig("/dev/null", "m");
  chart->put_ov("/dev/null", "m");
  chart->put_inkscape("/dev/null", "m");
  // A chart whose values the file can store always loads again (a save of
  // any other is refused before it replaces anything).
  if (chart->mon_modele() >= 0 && chart->mon_modele() <= 3 &&
      znt_storage_problems(*chart, "m").empty()) {
    // A saved chart always loads again.
    std::unique_ptr<znt_tpen_fichier> again = fuzz_support::load(saved.str());
    if (!again) __builtin_trap();
  }
  return 0;
}
