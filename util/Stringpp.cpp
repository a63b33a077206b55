// Byte-string, number and path helpers.
#include "util/Stringpp.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_nonzero_digit(char c) { return c >= '1' && c <= '9'; }

// Latin-1 accented letters (and 0x8C) count as word bytes for find_token.
bool is_token_byte(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 0x8C: case 0xE0: case 0xE2: case 0xE7:
    case 0xE8: case 0xE9: case 0xEA: case 0xF4:
      return true;
    default:
      return is_letter(c) || is_digit(c) || c == '_';
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Mechanical helpers

char *Stoa(const String &s) {
  char *a = new char[s.size() + 1];
  std::memcpy(a, s.c_str(), s.size() + 1);
  return a;
}

int Stoi(const String &s) {
  // Unsigned accumulation wraps instead of overflowing; callers validate
  // the text with checkuint first.
  unsigned value = 0;
  size_t i = 0;
  bool negative = !s.empty() && s[0] == '-';
  if (negative) i = 1;
  for (; i < s.size(); ++i) value = value * 10u + static_cast<unsigned>(s[i] - '0');
  return static_cast<int>(negative ? 0u - value : value);
}

bool contains(const String &s, const String &part) { return find(s, part) >= 0; }

int find(const String &s, const String &part) {
  size_t p = s.find(part);
  return p == String::npos ? -1 : static_cast<int>(p);
}

bool ends_with(const String &s, const String &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int char_occurences(const String &s, char c) {
  return static_cast<int>(std::count(s.begin(), s.end(), c));
}

bool est_lc(char c) {
  return is_letter(c) || is_digit(c) || c == '_' || c == '.' || c == ',' || c == '@';
}

bool checkuint(const String &s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), is_digit);
}

String unslong2S(unsigned long n) { return std::to_string(n); }

String my_before(const String &s, int count) {
  if (count <= 0) return String();
  return s.substr(0, static_cast<size_t>(count));
}

String my_after(const String &s, int position) {
  size_t p = static_cast<size_t>(std::max(position, 0));
  if (p >= s.size()) return String();
  return s.substr(p);
}

String my_at(const String &s, int from, int to) {
  size_t f = static_cast<size_t>(std::max(from, 0));
  if (f >= s.size() || from >= to) return String();
  return s.substr(f, static_cast<size_t>(to) - f);
}

String substitute_char(const String &s, char c, const String &replacement) {
  String out;
  for (char b : s) {
    if (b == c)
      out += replacement;
    else
      out += b;
  }
  return out;
}

String substitute_char(const String &s, char c, char replacement) {
  String out = s;
  std::replace(out.begin(), out.end(), c, replacement);
  return out;
}

String cancel_begin_end_spaces(const String &s) {
  size_t first = s.find_first_not_of(' ');
  if (first == String::npos) return String();
  size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

String clever_substitute_space(const String &s, char c) {
  return substitute_char(cancel_begin_end_spaces(s), ' ', c);
}

String my_current_directory() {
  // Start with the customary 1025 bytes and grow for deeper directories.
  std::vector<char> buf(1025);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return String();
    buf.resize(buf.size() * 2);
  }
  return substitute_char(String(buf.data()), '\\', '/');
}

// ---------------------------------------------------------------------------
// Number recogniser

namespace {

// Reads the digits starting at i into value (a double, so that long runs do
// not overflow) and advances i; returns how many digits it kept. Digits past
// the eighteenth cannot change a double and are skipped, which keeps the
// power of ten of a long fraction finite.
int read_digits(const String &t, size_t &i, double &value) {
  int kept = 0;
  value = 0;
  for (; i < t.size() && is_digit(t[i]); ++i)
    if (kept < 18) {
      value = value * 10 + (t[i] - '0');
      ++kept;
    }
  return kept;
}

}  // namespace

double Stod(const String &text, char separator) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;

  double sign = 1;
  if (i < n && text[i] == '-') {
    sign = -1;
    ++i;
  }

  // Integer part: "0" alone, or a non-zero digit followed by digits.
  if (i >= n || !is_digit(text[i])) return 0;
  double integer = 0;
  if (text[i] == '0') {
    ++i;
    // "0" may only be followed by the separator or the end ("05", "0e1").
    if (i < n && text[i] != separator) return 0;
  } else {
    while (i < n && is_digit(text[i])) integer = integer * 10 + (text[i++] - '0');
  }

  double fraction = 0, scale = 1;
  if (i < n && text[i] == separator) {
    ++i;
    int digits = read_digits(text, i, fraction);
    if (digits == 0) return 0;
    for (int k = 0; k < digits; ++k) scale *= 10;
  }

  double value = sign * (integer + fraction / scale);

  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negative_exponent = text[i] == '-';
      ++i;
    }
    if (i >= n || !is_nonzero_digit(text[i])) return 0;
    long long exponent = 0;
    for (; i < n && is_digit(text[i]); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), 100000LL);
    if (i != n) return 0;
    // Stop once the value is settled at zero or infinity.
    for (long long k = 0; k < exponent && value != 0 && std::isfinite(value); ++k)
      value = negative_exponent ? value / 10 : value * 10;
    return value;
  }

  return i == n ? value : 0;
}

// ---------------------------------------------------------------------------
// Names and tokens

bool checkvarname_with_pre_underscore(const String &name) {
  if (name.empty()) return false;
  if (!is_letter(name.front()) && name.front() != '_') return false;
  if (!is_letter(name.back()) && !is_digit(name.back())) return false;
  for (size_t i = 1; i + 1 < name.size(); ++i)
    if (!is_letter(name[i]) && !is_digit(name[i]) && name[i] != '_') return false;
  return true;
}

int find_token(const String &text, const String &token) {
  String padded = " ";
  for (char c : text) padded += is_token_byte(c) ? c : ' ';
  padded += ' ';
  // The blank before the token in the padded copy sits at the token's
  // own position in text.
  return find(padded, " " + token + " ");
}

bool contains_token(const String &text, const String &token) {
  return find_token(text, token) >= 0;
}

String next_Stringtoken(const String &text, char separator, String &rest) {
  size_t position = 0;
  String token = next_Stringtoken_at(text, separator, position);
  // text and rest may be the same string: the token is taken first.
  rest = text.substr(position);
  return token;
}

String next_Stringtoken_at(const String &text, char separator, size_t &position) {
  const size_t n = text.size();
  if (position > n) position = n;
  size_t start = position;
  while (start < n && text[start] == separator) ++start;
  if (start == n) {
    // A rest of separators only yields its last byte.
    String token = position < n ? String(1, text.back()) : String();
    position = n;
    return token;
  }
  size_t end = start + 1;
  char c = text[start];
  if (c == '-') {
    while (end < n && text[end] != separator && (is_digit(text[end]) || text[end] == '.')) ++end;
  } else if (est_lc(c)) {
    while (end < n && text[end] != separator && est_lc(text[end])) ++end;
  }
  position = end;
  return text.substr(start, end - start);
}

// ---------------------------------------------------------------------------
// Records and paths

namespace {

String split_at(const String &text, size_t pos, String &rest) {
  if (pos == String::npos) {
    String record = text;
    rest.clear();
    return record;
  }
  String record = text.substr(0, pos);
  rest = text.substr(pos + 1);
  return record;
}

}  // namespace

String next_record(const String &text, char separator, String &rest) {
  return split_at(text, text.find(separator), rest);
}

String last_record(const String &text, char separator, String &rest) {
  return split_at(text, text.rfind(separator), rest);
}

String directory_of(const String &path) {
  const size_t slash = path.rfind('/');
  if (slash == String::npos) return "";
  return slash == 0 ? String("/") : path.substr(0, slash);
}

String real_path(const String &path) {
  char *resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  const String result = resolved;
  std::free(resolved);
  return result;
}

String supress_filename_extension(const String &path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return path;
  if (dot + 1 == path.size()) return path.substr(0, dot);
  char after = path[dot + 1];
  if (after == '/' || after == '\\' || (dot > 0 && path[dot - 1] == '.')) return path;
  return path.substr(0, dot);  // empty when the "." is the first byte
}

namespace {

// Number of non-empty "/"-separated components: one ".." climbs each.
int component_count(const String &path) {
  int count = 0;
  String rest = path;
  while (!rest.empty())
    if (!next_record(rest, '/', rest).empty()) ++count;
  return count;
}

}  // namespace

String relative_directory_path(const String &target, const String &base_in) {
  String base = base_in.empty() ? my_current_directory() : base_in;
  if (target == base) return ".";

  // Drop the leading components the two paths share.
  String t = target, b = base;
  bool dropped = false;
  while (!t.empty() && !b.empty()) {
    String t_rest, b_rest;
    if (next_record(t, '/', t_rest) != next_record(b, '/', b_rest)) break;
    t = t_rest;
    b = b_rest;
    dropped = true;
  }
  if (t.empty() && b.empty()) return ".";
  if (!dropped && (target.empty() || target[0] != '/')) return target;

  String climb;
  for (int k = component_count(b); k > 0; --k) climb += climb.empty() ? ".." : "/..";
  if (t.empty()) return climb;
  if (climb.empty()) return t;
  return climb + "/" + t;
}
