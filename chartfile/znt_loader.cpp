// Loading a chart file: opens the chart and its log, runs the grammar and
// hands back the document it built.
#include <cstring>
#include <fstream>
#include <iostream>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_parser.h"

namespace {

class_znt_parser *current_parser = nullptr;

// The steps shared by both loaders, after their first message.
std::unique_ptr<znt_tpen_fichier> load(const String &path, load_result *result) {
  load_result ignored;
  if (!result) result = &ignored;
  *result = load_result();
  std::ofstream log(path + ".log", std::ios::out | std::ios::trunc | std::ios::binary);
  std::ifstream chart(path, std::ios::in | std::ios::binary);
  // A path that opens but cannot be read (a directory) is no chart either;
  // peek() finds it out before the scanner would end the process on it.
  if (chart) chart.peek();
  if (!chart && !chart.eof()) {
    std::cerr << "FILE NOT FOUND !" << std::endl;
    result->failure = load_failure::unreadable;
    return nullptr;
  }
  chart.clear();
  class_znt_parser parser(chart, log);
  if (parser.parse(log, 1) != 0) {
    std::cerr << "ERROR about loading file : " << path << std::endl;
    result->failure = load_failure::content;
    if (!parser.error_message().empty()) {
      result->message = path + ":" + std::to_string(parser.error_line()) + ": " +
                        parser.error_message();
      std::cerr << result->message << std::endl;
    }
    return nullptr;
  }
  std::unique_ptr<znt_tpen_fichier> document = parser.take_document();
  if (const int dropped = document ? document->drop_dangling_references() : 0)
    std::cerr << "WARNING: " << path << ": " << dropped
              << " reference(s) to missing stars, runs or actions ignored" << std::endl;
  return document;
}

}  // namespace

class_znt_parser::class_znt_parser(std::istream &input, std::ostream &log)
    : trace_flag_(0), log_(&log), scanner_(input, log), previous_(current_parser) {
  current_parser = this;
}

class_znt_parser::~class_znt_parser() { current_parser = previous_; }

int class_znt_parser::parse(std::ostream &log, int trace_flag) {
  log_ = &log;
  trace_flag_ = trace_flag;
  return zntparse();
}

class_znt_parser *current_znt_parser() { return current_parser; }

void class_znt_parser::record_error(const String &message) {
  error_message_ = message;
  const char *text = scanner_.YYText();
  int newlines = 0;
  for (int i = 0; i < scanner_.YYLeng(); ++i)
    if (text[i] == '\n') ++newlines;
  error_line_ = scanner_.lineno() - newlines;
}

namespace {

// Appends the decimal digits of v at p; returns the end.
char *put_decimal(char *p, int v) {
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  if (v < 0) *p++ = '-';
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  while (n) *p++ = digits[--n];
  return p;
}

}  // namespace

void znt_debuger_law(int a, int b, const String &text, int flag, std::ostream &stream) {
  if (!flag) return;
  // A large chart writes millions of trace lines: each is formatted here and
  // handed to the stream's buffer in one or two writes, without the
  // formatting machinery of operator<<. No flush per line either: the log is
  // flushed when it is closed, and by the scanner before it ends the process
  // on a read failure.
  std::streambuf *buffer = stream.rdbuf();
  if (!buffer) return;
  char line[64];
  char *p = put_decimal(line, a);
  if (b != 1) {
    *p++ = ',';
    p = put_decimal(p, b);
  }
  static const char arrow[] = " --> ";
  for (const char *q = arrow; *q; ++q) *p++ = *q;
  const std::streamsize head = p - line;
  const std::streamsize tail = static_cast<std::streamsize>(text.size());
  if (tail < static_cast<std::streamsize>(sizeof line) - head) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '\n';
    if (buffer->sputn(line, p - line) != p - line) stream.setstate(std::ios::badbit);
    return;
  }
  if (buffer->sputn(line, head) != head || buffer->sputn(text.data(), tail) != tail ||
      buffer->sputc('\n') == std::char_traits<char>::eof())
    stream.setstate(std::ios::badbit);
}

std::unique_ptr<znt_tpen_fichier> parse(const String &path, load_result *result) {
  std::cout << "reading " << path << std::endl;
  return load(path, result);
}

std::unique_ptr<znt_tpen_fichier> parse_for_view(const String &path, load_result *result) {
  std::cerr << "ouverture de " << path << std::endl;
  return load(path, result);
}
