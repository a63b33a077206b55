// Loads arbitrary bytes as a chart file.
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::unique_ptr<znt_tpen_fichier> chart = fuzz_support::load(data, size);
  return 0;
}
