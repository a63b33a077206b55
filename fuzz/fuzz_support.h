// Shared by the fuzz targets: a scratch folder for chart files. The loader
// reports every load: run the targets with -close_fd_mask=3 to keep quiet
// (crash reports still show).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace fuzz_support {

inline const std::string &scratch_dir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/zentix_fuzz_XXXXXX";
    const char *d = mkdtemp(tmpl);
    return std::string(d ? d : "/tmp");
  }();
  return dir;
}

// Writes data as a chart file in the scratch folder and returns its path.
inline std::string write_chart(const uint8_t *data, size_t size) {
  std::string path = scratch_dir() + "/input.znt";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace fuzz_support
