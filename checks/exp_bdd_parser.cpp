// The condition parser object, its lexer and the checked entry point
// bddpp_manager::Parse_expression.
#include <iostream>
#include <utility>

#include "checks/parse_exp_bdd.h"
#include "checks/parse_exp_bdd.hpp"

// Each constructor stores itself here, so exp_bddlex and exp_bdderror always act on the parser
// constructed most recently, whichever parse is running.
class_exp_bdd_parser *pexp_bdd_parser = nullptr;

namespace {

// The messages of the current Parse_expression call, for callers that report
// them elsewhere than on the standard error stream.
String parse_messages;

// One message line: on the standard error stream, and kept.
void parse_message(const String &line) {
  // The same line is printed and also appended with a "\n", so exp_bdd_messages holds exactly what
  // this call wrote to the standard error stream.
  std::cerr << line << std::endl;
  parse_messages += line + "\n";
}

}  // namespace

const String &exp_bdd_messages() { return parse_messages; }

// A name's slot is its position in the manager's variable order, as Index_var_by_name gives it. A
// non-null manager is what makes parse build the decision diagram and makes fail print its
// messages.
class_exp_bdd_parser::class_exp_bdd_parser(bddpp_manager *m)
    : manager(m),
      lookup([m](const String &name) { return m->Index_var_by_name(name); }),
      priority(0) {
  pexp_bdd_parser = this;
}

// With manager left null, parse only builds the tree, and a failure is recorded in failure_ and
// failure_token_ without any message.
class_exp_bdd_parser::class_exp_bdd_parser(name_lookup l)
    : manager(nullptr), lookup(std::move(l)), priority(0) {
  pexp_bdd_parser = this;
}

// Position, tree and failure state are reset first so one object can parse several texts. priority
// and expression are not reset here. expression is assigned only on status 0 with a manager, and
// only when condition_bdd accepts the tree.
int class_exp_bdd_parser::parse(const String &text) {
  input = text;
  position = 0;
  tree_ = zsem::Expr();
  failure_ = no_failure;
  failure_token_.clear();
  const int status = exp_bddparse();
  if (status == 0 && manager)
    condition_bdd(*manager, tree_, [this](int slot) { return manager->Bdd_var_by_index(slot); },
                  expression);
  return status;
}

// The text is never copied: the lexer moves a position through it.
String class_exp_bdd_parser::next_token() {
  // The input is split at ' ' from position, so operators must be separated by spaces to be read
  // as their own tokens. An empty token is what exp_bddlex turns into end of input.
  token = next_Stringtoken_at(input, ' ', position);
  return token;
}

// Returns the new node's index. condition_bdd evaluates nodes in index order, so a and b must name
// nodes appended earlier; -1 marks a missing child.
int class_exp_bdd_parser::node(zsem::Op op, int a, int b) {
  zsem::Node n;
  n.op = op;
  n.a = a;
  n.b = b;
  tree_.nodes.push_back(n);
  return static_cast<int>(tree_.nodes.size()) - 1;
}

// kbool marks the constant as a boolean rather than an integer; k holds true or false.
int class_exp_bdd_parser::constant(bool value) {
  const int k = node(zsem::Op::Const, -1, -1);
  tree_.nodes[static_cast<size_t>(k)].k = value;
  tree_.nodes[static_cast<size_t>(k)].kbool = true;
  return k;
}

// Called by the grammar once the whole text is accepted. Parse_expression rejects any nonzero
// priority it leaves behind.
void class_exp_bdd_parser::result(int priority_value, int root) {
  priority = priority_value;
  tree_.root = root;
}

void class_exp_bdd_parser::fail(failure_kind kind, const String &message) {
  failure_ = kind;
  if (manager) parse_message(message);
}

// "other" and "default" are the default priority; digits give their value.
bool class_exp_bdd_parser::name_priority(int &value) {
  // For example, "< other >" gives -1 and "< 3 >" gives 3. A token such as "x" fails with
  // bad_priority and is kept as the failure token.
  if (token == "other" || token == "default") {
    value = -1;
    return true;
  }
  if (checkuint(token)) {
    value = Stoi(token);
    return true;
  }
  failure_token_ = token;
  fail(bad_priority,
       "parsing error in expression: name \"" + token + "\" is not a correct priority value ...");
  return false;
}

bool class_exp_bdd_parser::name_factor(int &slot) {
  // A name the lookup does not know fails the parse. A known name becomes a Sig node that carries
  // the looked-up slot, not the name.
  const int found = lookup(token);
  if (found < 0) {
    failure_token_ = token;
    fail(unknown_name, "parsing error in expression: name \"" + token + "\" not identificated ...");
    return false;
  }
  slot = node(zsem::Op::Sig, -1, -1);
  tree_.nodes[static_cast<size_t>(slot)].slot = found;
  return true;
}

void class_exp_bdd_parser::reject_zero_priority() {
  failure_token_ = "0";
  fail(zero_priority, "parsing error in expression: \"0\" is not a correct priority value ...");
}

// "memory exhausted" is the one generated message mapped to stack_exhausted; every other text
// counts as a syntax error.
void class_exp_bdd_parser::generated_failure(const char *message) {
  const String text = message;
  fail(text == "memory exhausted" ? stack_exhausted : syntax_error, text);
}

bool condition_bdd(bddpp_manager &m, const zsem::Expr &tree,
                   const std::function<bdd(int slot)> &var, bdd &f) {
  // A tree with no accepted root (root -1) gives false, and f keeps its value.
  if (tree.root < 0) return false;
  std::vector<bdd> at(tree.nodes.size());
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    const zsem::Node &n = tree.nodes[i];
    // These casts also run for leaf nodes whose children are -1. The result is only indexed for
    // the operators that have those children.
    const size_t a = static_cast<size_t>(n.a), b = static_cast<size_t>(n.b);
    switch (n.op) {
      case zsem::Op::Const: at[i] = n.k ? m.Bdd_one() : m.Bdd_zero(); break;
      case zsem::Op::Sig: at[i] = var(n.slot); break;
      case zsem::Op::Not: at[i] = m.Bdd_not(at[a]); break;
      case zsem::Op::And: at[i] = m.Bdd_and(at[a], at[b]); break;
      case zsem::Op::Or: at[i] = m.Bdd_or(at[a], at[b]); break;
      case zsem::Op::Xor: at[i] = m.Bdd_xor(at[a], at[b]); break;
      case zsem::Op::Xnor: at[i] = m.Bdd_xnor(at[a], at[b]); break;
      // Any operator outside the listed Boolean ones stops the translation before f is touched.
      default: return false;
    }
  }
  f = at[static_cast<size_t>(tree.root)];
  return true;
}

namespace {

struct token_spelling {
  const char *text;
  int code;
};

// Several spellings share one token code, so "+", "|", "or" and "OR" all parse the same. Any other
// token, digits included, is a NAME, except "0" and "1", which are constants.
const token_spelling spellings[] = {
    {"or", OR},   {"OR", OR},   {"+", OR},    {"|", OR},    {"and", AND},   {"AND", AND},
    {".", AND},   {"&", AND},   {"xor", XOR}, {"XOR", XOR}, {"xnor", XNOR}, {"XNOR", XNOR},
    {"not", NOT}, {"NOT", NOT}, {"!", NOT},   {"~", NOT},   {"(", LPAR},    {"[", LPAR},
    {")", RPAR},  {"]", RPAR},  {"<", LT},    {">", GT},    {"0", ZERO},    {"1", ONE},
};

}  // namespace

int exp_bddlex() {
  const String token = pexp_bdd_parser->next_token();
  if (token.empty()) return 0;
  for (const token_spelling &s : spellings)
    if (token == s.text) return s.code;
  return NAME;
}

// The generated parser's error hook; the message goes to the current parser, which classifies it
// and may print it.
void exp_bdderror(const char *message) { pexp_bdd_parser->generated_failure(message); }

// Pre-checks, then the grammar. Every failure gives false. An empty text is
// the never-true condition: status 0 whatever earlier parses left in status.
bdd bddpp_manager::Parse_expression(const String &text, int &status) {
  // Cleared first, so the messages seen afterwards come only from this call, including the
  // pre-checks below.
  parse_messages.clear();
  if (text.empty()) {
    status = 0;
    return Bdd_zero();
  }
  const String quoted = "\"" + text + "\"";
  if (contains(text, "/")) {
    parse_message("PARSING ERROR about expression: " + quoted + ": / char detection!");
    status = 1;
    return Bdd_zero();
  }
  // Only round brackets are counted, although "[" and "]" lex as the same tokens. For example, "(
  // a and b" is rejected here with status 1, before the grammar runs.
  if (char_occurences(text, '(') != char_occurences(text, ')')) {
    parse_message("PARSING ERROR about expression: " + quoted + ": bad parenthesing!");
    status = 1;
    return Bdd_zero();
  }
  class_exp_bdd_parser parser(this);
  status = parser.parse(text);
  if (status != 0) {
    parse_message("PARSING ERROR about expression: " + quoted);
    return Bdd_zero();
  }
  // A priority part is accepted by the grammar with status 0. Only this message shows the
  // rejection, which is why check_star also tests exp_bdd_messages.
  if (parser.prio() != 0) {
    parse_message("PARSING ERROR about expression: " + quoted + ": unknown symbols '<' and '>' ");
    return Bdd_zero();
  }
  return parser.bddexpression();
}
