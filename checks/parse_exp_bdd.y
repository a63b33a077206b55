/* Grammar of transition conditions. Precedence, high to low: NOT, AND, then
   OR, XOR and XNOR together; binary operators associate to the left. The
   semantic values are node positions in the tree the parser builds. A
   NAME's text is the parser's last token: the states after a NAME reduce
   without reading ahead. */
%define api.prefix {exp_bdd}
%define api.value.type {int}

%code requires {
/* The parse stack starts with 200 entries and may grow to 10000. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%code {
#include "checks/parse_exp_bdd.h"

namespace {
int node(zsem::Op op, int a, int b = -1) { return pexp_bdd_parser->node(op, a, b); }
}  // namespace
}

%token OR AND XOR XNOR NOT LPAR RPAR LT GT ZERO ONE NAME

%%

condition
  : priority_part expression       { pexp_bdd_parser->result($1, $2); }
  ;

priority_part
  : %empty                         { $$ = 0; }
  | LT priority_value GT           { $$ = $2; }
  ;

priority_value
  : ONE                            { $$ = 1; }
  | ZERO                           { pexp_bdd_parser->reject_zero_priority(); YYABORT; }
  | NAME                           { if (!pexp_bdd_parser->name_priority($$)) YYABORT; }
  ;

expression
  : expression OR term             { $$ = node(zsem::Op::Or, $1, $3); }
  | expression XOR term            { $$ = node(zsem::Op::Xor, $1, $3); }
  | expression XNOR term           { $$ = node(zsem::Op::Xnor, $1, $3); }
  | term
  ;

term
  : term AND factor                { $$ = node(zsem::Op::And, $1, $3); }
  | factor
  ;

factor
  : LPAR expression RPAR           { $$ = $2; }
  | NOT factor                     { $$ = node(zsem::Op::Not, $2); }
  | ZERO                           { $$ = pexp_bdd_parser->constant(false); }
  | ONE                            { $$ = pexp_bdd_parser->constant(true); }
  | NAME                           { if (!pexp_bdd_parser->name_factor($$)) YYABORT; }
  ;

%%
