/*
 * Reads a property file into a list of properties, each a line number, a kind and a condition as a
 * decision diagram over one instant's state and inputs. read_properties splits the text into
 * lines, cuts `#` comments, skips blank lines, checks the keyword and hands the rest to
 * cond_reader. cond_reader is a recursive descent parser whose sum, product and factor levels
 * share one current token that next() advances. Signal names become the model's presence functions
 * of the chart, and `@` names become the next_active function of a star found by walking down the
 * run tree. The first error stops reading.
 */
#include "verify/properties.h"

#include <cctype>

namespace zver {

namespace {

// Recursive descent over one condition: or, xor and xnor bind loosest,
// then and, then not; ( ) and [ ] group.
class cond_reader {
 public:
  // text_ is held by reference, so the string must outlive the reader; read_properties keeps its
  // local condition alive through the read call.
  cond_reader(Model &model, const String &text) : model_(model), m_(model.m()), text_(text) {}

  bool read(bdd &out, String &error) {
    // Loads the first token; after sum, an empty token means the whole text was consumed.
    next();
    if (!sum(out)) {
      error = error_;
      return false;
    }
    // Input like "a b" stops sum at "b", which is reported here.
    if (!token_.empty()) {
      error = "unexpected \"" + token_ + "\"";
      return false;
    }
    return true;
  }

 private:
  // Tokens are an `@` name (word characters and `/`), a word of letters, digits and `_`, or any
  // other single character; "@A/B and x" gives "@A/B", "and", "x".
  void next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    token_.clear();
    if (pos_ >= text_.size()) return;
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const char c = text_[pos_];
    if (c == '@') {
      size_t end = pos_ + 1;
      while (end < text_.size() && (word(text_[end]) || text_[end] == '/')) ++end;
      token_ = text_.substr(pos_, end - pos_);
      pos_ = end;
    } else if (word(c)) {
      size_t end = pos_;
      while (end < text_.size() && word(text_[end])) ++end;
      token_ = text_.substr(pos_, end - pos_);
      pos_ = end;
    } else {
      token_ = String(1, c);
      ++pos_;
    }
  }
  static String lower(String s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // Keeps only the first message; each level returns false at once, so the innermost failure is
  // what read reports.
  bool fail(const String &message) {
    if (error_.empty()) error_ = message;
    return false;
  }
  // All five operators share one level and fold to the left: "a or b xor c" is (a or b) xor c;
  // lower() makes the word forms case-insensitive.
  bool sum(bdd &out) {
    if (!product(out)) return false;
    for (;;) {
      const String op = lower(token_);
      if (op != "or" && op != "+" && op != "|" && op != "xor" && op != "xnor") return true;
      next();
      bdd right;
      if (!product(right)) return false;
      if (op == "xor") out = m_.Bdd_xor(out, right);
      else if (op == "xnor") out = m_.Bdd_xnor(out, right);
      else out = m_.Bdd_or(out, right);
    }
  }
  bool product(bdd &out) {
    if (!factor(out)) return false;
    for (;;) {
      const String op = lower(token_);
      if (op != "and" && op != "." && op != "&") return true;
      next();
      bdd right;
      if (!factor(right)) return false;
      out = m_.Bdd_and(out, right);
    }
  }
  // not takes a single factor, so "not a and b" is (not a) and b.
  bool factor(bdd &out) {
    const String t = token_;
    if (t.empty()) return fail("condition ends too early");
    const String l = lower(t);
    if (l == "not" || t == "!" || t == "~") {
      next();
      if (!factor(out)) return false;
      out = m_.Bdd_not(out);
      return true;
    }
    // The closer must match the opener: "(a]" fails with ")" expected.
    if (t == "(" || t == "[") {
      const String close = t == "(" ? ")" : "]";
      next();
      if (!sum(out)) return false;
      if (token_ != close) return fail("\"" + close + "\" expected");
      next();
      return true;
    }
    if (t == "0" || t == "1") {
      out = t == "1" ? m_.Bdd_one() : m_.Bdd_zero();
      next();
      return true;
    }
    if (t[0] == '@') return star(t.substr(1), out);
    if (!std::isalnum(static_cast<unsigned char>(t[0])) && t[0] != '_')
      return fail("unexpected \"" + t + "\"");
    // Names are looked up only among the top module's signals and mapped through instance 0's
    // signal_of to the global slot that present() takes; the first matching name wins.
    const zsem::Module &mod = model_.top();
    for (size_t slot = 0; slot < mod.signals.size(); ++slot) {
      if (mod.signals[slot].name != t) continue;
      out = model_.present(model_.chart().instances[0].signal_of[slot]);
      next();
      return true;
    }
    return fail("unknown name \"" + t + "\"");
  }
  // NAME, or HOST/NAME for a star of the run of star HOST, as deep as runs
  // go; each part names one star of its chart.
  bool star(const String &name, bdd &out) {
    const zsem::Compiled_chart &chart = model_.chart();
    int instance = 0, found = -1;
    size_t from = 0;
    // Each part after the first descends into the run held by the star the previous part found; a
    // star without a run (child -1, or no child table) rejects the name, and a part matching two
    // stars of one module is ambiguous.
    for (;;) {
      const size_t slash = name.find('/', from);
      const String part = name.substr(from, slash == String::npos ? String::npos : slash - from);
      if (found >= 0) {
        const zsem::Instance &in = chart.instances[static_cast<size_t>(instance)];
        instance = in.child.empty() ? -1 : in.child[static_cast<size_t>(found)];
        if (instance < 0) return fail("unknown star \"" + name + "\"");
      }
      const zsem::Module &mod = chart.module_of(chart.instances[static_cast<size_t>(instance)]);
      int count = 0;
      for (size_t s = 0; s < mod.stars.size(); ++s)
        if (mod.stars[s].name == part) {
          found = static_cast<int>(s);
          ++count;
        }
      if (count == 0) return fail("unknown star \"" + name + "\"");
      if (count > 1) return fail("ambiguous star \"" + name + "\"");
      if (slash == String::npos) break;
      from = slash + 1;
    }
    // next_active means the star is current at the end of the instant, not before it.
    out = model_.next_active(instance, found);
    next();
    return true;
  }

  Model &model_;
  bddpp_manager &m_;
  const String &text_;
  size_t pos_ = 0;
  String token_, error_;
};

}  // namespace

bool read_properties(Model &model, const String &text, const String &name,
                     std::vector<Property> &props, String &error) {
  int line = 0;
  size_t start = 0;
  // `<=` lets a last line without newline be read; an empty text reads one empty line and stops,
  // leaving props unchanged and returning true.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == String::npos) end = text.size();
    String content = text.substr(start, end - start);
    ++line;
    start = end + 1;
    // A `#` cuts the rest of the line wherever it appears, also inside a condition.
    const size_t hash = content.find('#');
    if (hash != String::npos) content.erase(hash);
    const size_t first = content.find_first_not_of(" \t\r");
    if (first == String::npos) {
      if (end == text.size()) break;
      continue;
    }
    content = content.substr(first);
    // Error locations look like "props:3: message", with lines counted from 1.
    const String where = name + ":" + std::to_string(line) + ": ";
    Property p;
    p.line = line;
    // The keyword ends at the first space or tab and is case-sensitive; a bare "never" leaves an
    // empty condition, which fails with "condition ends too early".
    size_t word = content.find_first_of(" \t");
    const String keyword = content.substr(0, word);
    if (keyword != "never" && keyword != "reachable") {
      error = where + "expected \"never\" or \"reachable\"";
      return false;
    }
    p.never = keyword == "never";
    const String cond = word == String::npos ? String() : content.substr(word);
    String message;
    if (!cond_reader(model, cond).read(p.cond, message)) {
      error = where + message;
      return false;
    }
    props.push_back(p);
    if (end == text.size()) break;
  }
  return true;
}

}  // namespace zver
