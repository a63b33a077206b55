// The condition parser object, its lexer and the checked entry point
// bddpp_manager::Parse_expression.
#include <iostream>

#include "checks/parse_exp_bdd.h"
#include "checks/parse_exp_bdd.hpp"

class_exp_bdd_parser *pexp_bdd_parser = nullptr;

namespace {

// The messages of the current Parse_expression call, for callers that report
// them elsewhere than on the standard error stream.
String parse_messages;

// One message line: on the standard error stream, and kept.
void parse_message(const String &line) {
  std::cerr << line << std::endl;
  parse_messages += line + "\n";
}

}  // namespace

const String &exp_bdd_messages() { return parse_messages; }

class_exp_bdd_parser::class_exp_bdd_parser(bddpp_manager *m) : manager(m), priority(0) {
  pexp_bdd_parser = this;
}

int class_exp_bdd_parser::parse(const String &text) {
  input = text;
  position = 0;
  return exp_bddparse();
}

// The text is never copied: the lexer moves a position through it.
String class_exp_bdd_parser::next_token() {
  token = next_Stringtoken_at(input, ' ', position);
  return token;
}

int class_exp_bdd_parser::keep(const bdd &f) {
  partial.push_back(f);
  return static_cast<int>(partial.size()) - 1;
}

void class_exp_bdd_parser::result(int priority_value, int slot) {
  priority = priority_value;
  expression = value(slot);
}

// "other" and "default" are the default priority; digits give their value.
bool class_exp_bdd_parser::name_priority(int &value) const {
  if (token == "other" || token == "default") {
    value = -1;
    return true;
  }
  if (checkuint(token)) {
    value = Stoi(token);
    return true;
  }
  parse_message("parsing error in expression: name \"" + token +
                "\" is not a correct priority value ...");
  return false;
}

bool class_exp_bdd_parser::name_factor(int &slot) {
  if (manager->Index_var_by_name(token) < 0) {
    parse_message("parsing error in expression: name \"" + token + "\" not identificated ...");
    return false;
  }
  slot = keep(manager->Bdd_var_by_name(token));
  return true;
}

void class_exp_bdd_parser::reject_zero_priority() const {
  parse_message("parsing error in expression: \"0\" is not a correct priority value ...");
}

namespace {

struct token_spelling {
  const char *text;
  int code;
};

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

void exp_bdderror(const char *message) { parse_message(message); }

// Pre-checks, then the grammar. Every failure gives false. An empty text is
// the never-true condition: status 0 whatever earlier parses left in status.
bdd bddpp_manager::Parse_expression(const String &text, int &status) {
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
  if (parser.prio() != 0) {
    parse_message("PARSING ERROR about expression: " + quoted + ": unknown symbols '<' and '>' ");
    return Bdd_zero();
  }
  return parser.bddexpression();
}
