// Loads arbitrary bytes as a chart file.
#include <cstdint>

#include "chartfile/parse_znt.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string path = fuzz_support::write_chart(data, size);
  std::unique_ptr<znt_tpen_fichier> chart = parse(path);
  return 0;
}
