// The expression and action language: value tests, emitted values and
// assignments, parsed into trees.
#include "semantics/expression.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace zsem {

namespace {

// Appends n and gives its index. Operands are always added before the node that uses them, so each
// node's a and b are smaller than its own index, which the bottom-up walk of tree_depth relies on.
int add(Expr &e, Node n) {
  e.nodes.push_back(n);
  return static_cast<int>(e.nodes.size()) - 1;
}

int binary(Expr &e, Op op, int a, int b) {
  Node n;
  n.op = op;
  n.a = a;
  n.b = b;
  return add(e, n);
}

// For a boolean, k is 1 or 0; atom passes whether the word was true.
int constant(Expr &e, int64_t k, bool is_bool) {
  Node n;
  n.op = Op::Const;
  n.k = k;
  n.kbool = is_bool;
  return add(e, n);
}

String quoted(const String &s) { return "\"" + s + "\""; }

// Deepest nesting of brackets and prefix operators a text may have.
const int max_depth = 500;

// Runs parse one nesting level deeper than depth; past the deepest level a
// hostile text could exhaust the stack, so it says why and gives -1.
template <class Parse>
int nested(int &depth, String &error, Parse parse) {
  // depth counts levels entered. With max_depth 500, calls at depths 0 to 499 go ahead and the
  // 501st nested call fails before running parse. Its message lands in error, so fail() reports it
  // instead of the generic syntax error.
  if (depth >= max_depth) {
    error = "expression nested too deeply";
    return -1;
  }
  ++depth;
  const int result = parse();
  --depth;
  return result;
}

// ---------------------------------------------------------------------------
// Expression language.

struct Token {
  // An end token has empty text and marks the end of the text. An op token's text is the operator
  // as written, one or two characters.
  enum Kind { end, name, number, op } kind = end;
  String text;
};

class Lexer {
 public:
  explicit Lexer(const String &text) : text_(text) {}

  // False on a character no token starts with.
  bool next(Token &t, String &error) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // t is reset first, so reaching the end of the text returns an end token with empty text,
    // which counts as success.
    t = Token();
    if (pos_ >= text_.size()) return true;
    const char c = text_[pos_];
    const size_t start = pos_;
    // The words and, or, not, mod, true and false lex as ordinary names, and the parser tells them
    // apart by their text.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                     text_[pos_] == '_'))
        ++pos_;
      t.kind = Token::name;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      // A number is a run of digits only, with no sign or fraction. A minus is a separate operator
      // token that unary() turns into Neg.
      t.kind = Token::number;
    } else {
      // Two-character operators are tried first, so "<=" is one token rather than "<" then "=". A
      // lone ":" is refused because only ":=" contains it.
      static const char *const two[] = {":=", "==", "!=", "<>", "<=", ">=", "&&", "||"};
      t.kind = Token::op;
      for (const char *s : two)
        if (text_.compare(pos_, 2, s) == 0) {
          pos_ += 2;
          t.text = s;
          return true;
        }
      // Any other character stops the lexer with a message quoting it. advance() then returns
      // false and every caller returns -1.
      if (String("+-*/%()<>=!?;").find(c) == String::npos) {
        error = "unexpected character " + quoted(String(1, c));
        return false;
      }
      ++pos_;
    }
    t.text = text_.substr(start, pos_ - start);
    return true;
  }

  size_t position() const { return pos_; }
  void seek(size_t p) { pos_ = p; }

 private:
  String text_;
  size_t pos_ = 0;
};

// A recursive-descent parser with one token of lookahead in tok_. Each level returns the index of
// the node it built in out_, or -1 after setting error_. From loosest to tightest: or, and, not,
// comparison, + and -, then *, / and %, then unary minus, then atoms.
class Expression_parser {
 public:
  Expression_parser(const String &text, const Lookup &lookup, Expr &out)
      : lexer_(text), lookup_(lookup), out_(out) {}

  // Reads the first token. It must come before expression(), as it does in parse().
  bool start() { return advance(); }

  // Parses a whole expression up to the end of the text.
  bool parse(String &error) {
    if (!start()) return fail(error);
    int root = expression();
    if (root < 0) return fail(error);
    // The expression must use up the whole text. For "1 2", expression() stops at "2", which is
    // refused here as unexpected.
    if (tok_.kind != Token::end) {
      error_ = "unexpected " + quoted(tok_.text);
      return fail(error);
    }
    out_.root = root;
    return true;
  }

  int expression() { return or_expr(); }

  const Token &token() const { return tok_; }
  bool advance() { return lexer_.next(tok_, error_); }
  String &error_text() { return error_; }

 private:
  bool fail(String &error) {
    error = error_.empty() ? String("syntax error") : error_;
    return false;
  }
  bool is_op(const char *s) const { return tok_.kind == Token::op && tok_.text == s; }
  bool is_word(const char *s) const { return tok_.kind == Token::name && tok_.text == s; }

  // Left-associative: "a or b or c" builds Or(Or(a,b),c). The loop adds no recursion, so long
  // chains are limited only afterwards, by shallow_enough.
  int or_expr() {
    int left = and_expr();
    while (left >= 0 && (is_op("||") || is_word("or"))) {
      if (!advance()) return -1;
      int right = and_expr();
      if (right < 0) return -1;
      left = binary(out_, Op::Or, left, right);
    }
    return left;
  }

  int and_expr() {
    int left = not_expr();
    while (left >= 0 && (is_op("&&") || is_word("and"))) {
      if (!advance()) return -1;
      int right = not_expr();
      if (right < 0) return -1;
      left = binary(out_, Op::And, left, right);
    }
    return left;
  }

  // not binds looser than comparisons, so "not x = 1" is Not(x = 1). Each stacked not goes through
  // nested(), which bounds a long run of them by max_depth.
  int not_expr() {
    if (is_op("!") || is_word("not")) {
      if (!advance()) return -1;
      const int e = nested(depth_, error_, [this] { return not_expr(); });
      return e < 0 ? -1 : binary(out_, Op::Not, e, -1);
    }
    return cmp_expr();
  }

  // At most one comparison is allowed per level. In "a < b < c" the second "<" is left over, and
  // parse() refuses it. "=" and "==" give the same node, as do "!=" and "<>".
  int cmp_expr() {
    int left = sum();
    if (left < 0) return -1;
    static const struct {
      const char *text;
      Op op;
    } ops[] = {{"=", Op::Eq},  {"==", Op::Eq}, {"!=", Op::Ne}, {"<>", Op::Ne},
               {"<", Op::Lt},  {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
    for (const auto &o : ops)
      if (is_op(o.text)) {
        if (!advance()) return -1;
        int right = sum();
        return right < 0 ? -1 : binary(out_, o.op, left, right);
      }
    return left;
  }

  int sum() {
    int left = product();
    while (left >= 0 && (is_op("+") || is_op("-"))) {
      Op op = is_op("+") ? Op::Add : Op::Sub;
      if (!advance()) return -1;
      int right = product();
      if (right < 0) return -1;
      left = binary(out_, op, left, right);
    }
    return left;
  }

  int product() {
    int left = unary();
    // The word mod is accepted as a synonym for %.
    while (left >= 0 && (is_op("*") || is_op("/") || is_op("%") || is_word("mod"))) {
      Op op = is_op("*") ? Op::Mul : is_op("/") ? Op::Div : Op::Mod;
      if (!advance()) return -1;
      int right = unary();
      if (right < 0) return -1;
      left = binary(out_, op, left, right);
    }
    return left;
  }

  // Every operand of a product passes through nested() here, including each parenthesised
  // subexpression. For example, "((1))" uses three levels of max_depth.
  int unary() { return nested(depth_, error_, [this] { return unary_inner(); }); }

  int unary_inner() {
    if (is_op("-")) {
      if (!advance()) return -1;
      int e = unary();
      return e < 0 ? -1 : binary(out_, Op::Neg, e, -1);
    }
    return atom();
  }

  int atom() {
    if (tok_.kind == Token::number) {
      // Digits only; values beyond 64 bits are refused.
      int64_t v = 0;
      for (char c : tok_.text) {
        if (v > (INT64_MAX - (c - '0')) / 10) {
          error_ = "number too large " + quoted(tok_.text);
          return -1;
        }
        v = v * 10 + (c - '0');
      }
      if (!advance()) return -1;
      return constant(out_, v, false);
    }
    // true and false are matched before lookup, so a chart name spelled that way is not looked up
    // here.
    if (is_word("true") || is_word("false")) {
      int c = constant(out_, is_word("true"), true);
      return advance() ? c : -1;
    }
    if (is_op("(")) {
      if (!advance()) return -1;
      int e = expression();
      if (e < 0) return -1;
      if (!is_op(")")) {
        error_ = "missing )";
        return -1;
      }
      return advance() ? e : -1;
    }
    // A leading ? only adds a check. A valued signal named without it also gives SigVal, and a
    // pure signal gives Sig.
    bool value_of = false;
    if (is_op("?")) {
      value_of = true;
      if (!advance()) return -1;
    }
    if (tok_.kind != Token::name) {
      // Gives "unexpected end" at the end of the text, or else quotes the token. For example, "1 +
      // )" gives "unexpected \")\"".
      if (error_.empty())
        error_ = tok_.kind == Token::end ? String("unexpected end") : "unexpected " + quoted(tok_.text);
      return -1;
    }
    const String name = tok_.text;
    Symbol s = lookup_(name);
    Node n;
    switch (s.kind) {
      case Symbol::signal:
        if (value_of && !s.valued) {
          error_ = "signal " + quoted(name) + " carries no value";
          return -1;
        }
        n.op = s.valued ? Op::SigVal : Op::Sig;
        n.slot = s.slot;
        break;
      case Symbol::variable:
        if (value_of) {
          error_ = quoted(name) + " is not a signal";
          return -1;
        }
        n.op = Op::Var;
        n.slot = s.slot;
        break;
      case Symbol::constant:
        if (value_of) {
          error_ = quoted(name) + " is not a signal";
          return -1;
        }
        // A constant whose chart value is neither an integer nor a boolean cannot be used in an
        // expression.
        if (!s.has_value) {
          error_ = "constant " + quoted(name) + " has no integer or boolean value";
          return -1;
        }
        n.op = Op::Const;
        n.k = s.value;
        n.kbool = s.is_bool;
        break;
      default:
        error_ = "unknown name " + quoted(name);
        return -1;
    }
    // The node is appended only after the token that follows the name has been read successfully.
    if (!advance()) return -1;
    return add(out_, n);
  }

  Lexer lexer_;
  Token tok_;
  String error_;
  int depth_ = 0;
  const Lookup &lookup_;
  Expr &out_;
};

String trim(const String &s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Uses the same character rules as the lexer's names; the empty string is not a name.
bool is_name(const String &s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Any statement containing ":=" is an assignment, wherever the ":=" appears. The trimmed text
// before it must name a variable, and the rest is compiled as the value expression.
bool compile_statement(const String &text, const Lookup &lookup, Statement &st, String &error) {
  const size_t assign = text.find(":=");
  if (assign != String::npos) {
    const String target = trim(text.substr(0, assign));
    Symbol s = lookup(target);
    if (s.kind != Symbol::variable) {
      error = quoted(target) + " is not a variable";
      return false;
    }
    st.kind = Statement::assign;
    st.slot = s.slot;
    return compile_expression(text.substr(assign + 2), lookup, st.value, error);
  }
  String body = text;
  // "emit" is stripped only when it stands as a word. "emit x" becomes "x", but "emitter" keeps
  // its text because its first five characters still form a name. A bare "emit" leaves an empty
  // name, which fails below.
  if (body.compare(0, 4, "emit") == 0 && (body.size() == 4 || !is_name(body.substr(0, 5))))
    body = trim(body.substr(4));
  String name = body, value;
  const size_t paren = body.find('(');
  // The value is everything between the first "(" and the final ")". So "s((1+2)*3)" gives name
  // "s" and value "(1+2)*3", and "s(1) x" is refused because it does not end in ")".
  if (paren != String::npos) {
    if (body.back() != ')') {
      error = "syntax error";
      return false;
    }
    name = trim(body.substr(0, paren));
    value = body.substr(paren + 1, body.size() - paren - 2);
  }
  if (!is_name(name)) {
    error = "syntax error";
    return false;
  }
  Symbol s = lookup(name);
  if (s.kind != Symbol::signal) {
    error = "unknown signal " + quoted(name);
    return false;
  }
  st.kind = Statement::emit;
  st.slot = s.slot;
  // A valued signal must be given a value, and a pure one must not. So "s" for a valued s and
  // "p(1)" for a pure p are both refused.
  if (paren == String::npos) {
    if (s.valued) {
      error = "signal " + quoted(name) + " needs a value";
      return false;
    }
    return true;
  }
  if (!s.valued) {
    error = "signal " + quoted(name) + " carries no value";
    return false;
  }
  return compile_expression(value, lookup, st.value, error);
}

bool shallow_enough(const Expr &e, String &error) {
  // Catches left-associative chains that the parser's nesting limit does not see. "1+1+...+1" with
  // n terms has depth n, so 2000 terms pass and 2001 are refused.
  if (tree_depth(e) <= max_tree_depth) return true;
  error = "expression nested too deeply";
  return false;
}

}  // namespace

// A condition is a value test when it contains "#", "<" or ">" anywhere, or "==" or "!=". A single
// "=" on its own does not make one.
bool is_value_test(const String &condition) {
  return condition.find_first_of("#<>") != String::npos || contains(condition, "==") ||
         contains(condition, "!=");
}

bool compile_expression(const String &text, const Lookup &lookup, Expr &out, String &error) {
  // out is cleared first. Its root is set only once the whole text has parsed, and the depth check
  // runs only after a successful parse.
  out = Expr();
  Expression_parser p(text, lookup, out);
  return p.parse(error) && shallow_enough(out, error);
}

bool compile_action(const String &text, const Lookup &lookup, std::vector<Statement> &out,
                    String &error) {
  // Statements are split on ";" and trimmed. Empty pieces, as in "a;;b" or after a trailing ";",
  // are skipped. Each statement keeps its written text for messages. When one fails, those
  // compiled before it stay appended to out.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == String::npos) end = text.size();
    const String piece = trim(text.substr(start, end - start));
    if (!piece.empty()) {
      Statement st;
      st.text = piece;
      if (!compile_statement(piece, lookup, st, error)) return false;
      out.push_back(std::move(st));
    }
    start = end + 1;
  }
  return true;
}

}  // namespace zsem
