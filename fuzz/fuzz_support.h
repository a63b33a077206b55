// Shared by the fuzz targets: loading chart text from memory with the load
// log discarded, so that one execution touches no file. The loader path
// proper (files, messages) is covered by the tests.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "chartfile/znt_parser.h"
#include "model/znt_norm.h"

namespace fuzz_support {

// Reads straight from the fuzzer's bytes, without copying them.
class memory_buffer : public std::streambuf {
 public:
  memory_buffer(const uint8_t *data, size_t size) {
    char *begin = const_cast<char *>(reinterpret_cast<const char *>(data));
    setg(begin, begin, begin + size);
  }
};

// Accepts every byte and keeps none: the log's traces are still formatted.
class discard_buffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

inline std::ostream &discarded_log() {
  static discard_buffer buffer;
  static std::ostream log(&buffer);
  log.clear();
  return log;
}

// Loads chart text the way the loader does (traces on, references to missing
// elements kept as read); nothing when it does not parse.
inline std::unique_ptr<znt_tpen_fichier> load(const uint8_t *data, size_t size) {
  memory_buffer buffer(data, size);
  std::istream input(&buffer);
  std::ostream &log = discarded_log();
  class_znt_parser parser(input, log);
  if (parser.parse(log, 1) != 0) return nullptr;
  return parser.take_document();
}

inline std::unique_ptr<znt_tpen_fichier> load(const std::string &text) {
  return load(reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

}  // namespace fuzz_support
