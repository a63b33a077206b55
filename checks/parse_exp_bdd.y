/* Grammar of transition conditions. Precedence, high to low: NOT, AND, then
   OR, XOR and XNOR together; binary operators associate to the left. The
   semantic values are positions of partial results kept by the parser. A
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
bddpp_manager &mgr() { return *pexp_bdd_parser->mon_manager(); }
const bdd &val(int slot) { return pexp_bdd_parser->value(slot); }
int keep(const bdd &f) { return pexp_bdd_parser->keep(f); }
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
  : expression OR term             { $$ = keep(mgr().Bdd_or(val($1), val($3))); }
  | expression XOR term            { $$ = keep(mgr().Bdd_xor(val($1), val($3))); }
  | expression XNOR term           { $$ = keep(mgr().Bdd_xnor(val($1), val($3))); }
  | term
  ;

term
  : term AND factor                { $$ = keep(mgr().Bdd_and(val($1), val($3))); }
  | factor
  ;

factor
  : LPAR expression RPAR           { $$ = $2; }
  | NOT factor                     { $$ = keep(mgr().Bdd_not(val($2))); }
  | ZERO                           { $$ = keep(mgr().Bdd_zero()); }
  | ONE                            { $$ = keep(mgr().Bdd_one()); }
  | NAME                           { if (!pexp_bdd_parser->name_factor($$)) YYABORT; }
  ;

%%
