// Loading a chart file: opens the chart and its log, runs the grammar and
// hands back the document it built.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_parser.h"

namespace {

class_znt_parser *current_parser = nullptr;

// An output buffer on a file descriptor it owns. Write errors are ignored:
// a log that cannot be written never stops a load.
class log_buffer : public std::streambuf {
 public:
  explicit log_buffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~log_buffer() override {
    flush();
    if (fd_ >= 0) close(fd_);
  }
  log_buffer(const log_buffer &) = delete;
  log_buffer &operator=(const log_buffer &) = delete;

 protected:
  int overflow(int c) override {
    flush();
    if (c != traits_type::eof()) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    flush();
    return 0;
  }
  // Trace lines are short and come by the million: one copy when they fit,
  // the general path (fill, write out, go on) when they do not.
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    if (n <= epptr() - pptr()) {
      std::memcpy(pptr(), s, static_cast<std::size_t>(n));
      pbump(static_cast<int>(n));
      return n;
    }
    return std::streambuf::xsputn(s, n);
  }

 private:
  void flush() {
    const char *p = pbase();
    while (fd_ >= 0 && p < pptr()) {
      const ssize_t n = write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      p += n;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
  }

  int fd_;
  // The log of a large chart is several times its size: large blocks keep
  // the write calls few.
  char buffer_[1 << 18];
};

// Swallows whatever is written to it: the log of a load without log file.
// (The scanner would take a missing buffer for standard output.)
class discarding_buffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

// Opens the load log for rewriting, or gives the reason it is left alone.
// Only a regular file of the user's own with no other name is truncated:
// never a symbolic link (O_NOFOLLOW), a pipe or device (O_NONBLOCK keeps a
// pipe without reader from blocking the open), a hard link to some other
// file, or another user's file. -1 with an empty reason when the folder does
// not let the log be created (a read-only place): that is no news.
int open_log(const String &log_path, String &refusal) {
  const int fd = open(log_path.c_str(),
                      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ELOOP) refusal = "it is a symbolic link";
    if (errno == ENXIO) refusal = "it is not a regular file";
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0)
    refusal = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    refusal = "it is not a regular file";
  else if (st.st_nlink > 1)
    refusal = "it has other links";
  else if (st.st_uid != geteuid())
    refusal = "it belongs to another user";
  else if (ftruncate(fd, 0) != 0)
    refusal = std::strerror(errno);
  if (!refusal.empty()) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// How many stars and transitions a chart file holds, at most: the "NS:",
// "FS:" and "From:" in its bytes (quoted texts may add some). Counted in one
// quick pass so that the parser builds its tables without regrowing them;
// nothing for a path that is not a regular file (a pipe is read only once).
void count_tables(const String &path, std::size_t &stars, std::size_t &transitions) {
  stars = transitions = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return;
  }
  // The last four bytes of a block are kept before the next one, so that a
  // word cut by a block boundary is still seen.
  constexpr std::size_t keep = 4;
  std::unique_ptr<char[]> block(new char[keep + (1 << 20)]);
  char *const data = block.get() + keep;
  std::size_t held = 0;  // bytes kept before data
  for (;;) {
    const ssize_t n = read(fd, data, 1 << 20);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const char *begin = data - held;
    const char *end = data + n;
    for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, ':', end - p)));
         ++p) {
      const std::size_t before = static_cast<std::size_t>(p - begin);
      if (before >= 2 && p[-1] == 'S' && (p[-2] == 'N' || p[-2] == 'F'))
        ++stars;
      else if (before >= 4 && p[-1] == 'm' && p[-2] == 'o' && p[-3] == 'r' && p[-4] == 'F')
        ++transitions;
    }
    held = std::min<std::size_t>(keep, static_cast<std::size_t>(n) + held);
    std::memmove(data - held, end - held, held);
  }
  close(fd);
}

enum class messages { shown, silent };

// The star and transition tables of a large chart take tens of megabytes,
// filled once: asking for huge pages there spares a page fault per 4 KiB,
// which costs a large load about a fifth of its time. Only a hint: where the
// system declines, nothing changes.
template <class T>
void advise_large_table(const std::vector<T> &table) {
  constexpr std::uintptr_t huge = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(table.data());
  const std::uintptr_t end = begin + table.capacity() * sizeof(T);
  const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1), last = end & ~(huge - 1);
  if (last > first) madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

// The steps shared by every loader, after its first message.
std::unique_ptr<znt_tpen_fichier> load(const String &path, load_result *result, load_log log_mode,
                                       messages shown) {
  load_result ignored;
  if (!result) result = &ignored;
  *result = load_result();
  const bool silent = shown == messages::silent;
  // The log is opened first: it is rewritten even when the chart is missing.
  std::unique_ptr<log_buffer> log_file;
  if (log_mode == load_log::write) {
    String refusal;
    const int fd = open_log(path + ".log", refusal);
    if (fd >= 0) log_file = std::make_unique<log_buffer>(fd);
    if (!refusal.empty() && !silent)
      std::cerr << "WARNING: load log " << path << ".log not written: " << refusal << std::endl;
  }
  // Without a log file, traces and unmatched bytes go nowhere.
  discarding_buffer nowhere;
  std::ostream log(log_file ? static_cast<std::streambuf *>(log_file.get()) : &nowhere);
  std::ifstream chart(path, std::ios::in | std::ios::binary);
  // A path that opens but cannot be read (a directory) is no chart either;
  // peek() finds it out before the scanner would end the process on it.
  if (chart) chart.peek();
  if (!chart && !chart.eof()) {
    if (!silent) std::cerr << "FILE NOT FOUND !" << std::endl;
    result->failure = load_failure::unreadable;
    return nullptr;
  }
  chart.clear();
  class_znt_parser parser(chart, log);
  parser.silent(silent);
  std::size_t stars = 0, transitions = 0;
  count_tables(path, stars, transitions);
  parser.stars().reserve(stars);
  parser.transitions().reserve(transitions);
  advise_large_table(parser.stars());
  advise_large_table(parser.transitions());
  if (parser.parse(log, log_file ? 1 : 0) != 0) {
    if (!silent) std::cerr << "ERROR about loading file : " << path << std::endl;
    result->failure = load_failure::content;
    if (!parser.error_message().empty()) {
      result->message = path + ":" + std::to_string(parser.error_line()) + ": " +
                        parser.error_message();
      if (!silent) std::cerr << result->message << std::endl;
    }
    return nullptr;
  }
  std::unique_ptr<znt_tpen_fichier> document = parser.take_document();
  // References to stars, runs or actions that do not exist are kept as read.
  if (document && !silent)
    for (const String &line : document->dangling_references())
      std::cerr << "WARNING: " << path << ": " << line << std::endl;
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
  if (v >= 0 && v < 100) {  // rule numbers and variants: nearly every call
    if (v >= 10) *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
    return p;
  }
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

void znt_debuger_law(int a, int b, std::string_view text, int flag, std::ostream &stream) {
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
  std::memcpy(p, " --> ", 5);
  p += 5;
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

std::unique_ptr<znt_tpen_fichier> parse(const String &path, load_result *result,
                                        load_log log) {
  std::cout << "reading " << path << std::endl;
  return load(path, result, log, messages::shown);
}

String find_run_chart(const String &path, const String &chart_folder,
                      std::vector<String> *tried) {
  std::vector<String> candidates;
  if (!path.empty() && path[0] != '/' && !chart_folder.empty() && chart_folder != ".")
    candidates.push_back(chart_folder + "/" + path);
  candidates.push_back(path);
  if (tried) *tried = candidates;
  for (const String &candidate : candidates) {
    // A folder opens but does not read: peek() tells it apart.
    std::ifstream in(candidate, std::ios::in | std::ios::binary);
    if (!in) continue;
    in.peek();
    if (!in.bad() && (in.good() || in.eof())) return candidate;
  }
  return String();
}

std::unique_ptr<znt_tpen_fichier> parse_run_chart(const String &path, load_result *result) {
  return load(path, result, load_log::none, messages::shown);
}

std::unique_ptr<znt_tpen_fichier> parse_for_view(const String &path, load_result *result,
                                                  load_log log) {
  std::cerr << "ouverture de " << path << std::endl;
  return load(path, result, log, messages::shown);
}

std::unique_ptr<znt_tpen_fichier> parse_silently(const String &path, load_result *result) {
  return load(path, result, load_log::none, messages::silent);
}
