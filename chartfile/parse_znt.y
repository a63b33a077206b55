/* Grammar of chart files. Accepts the current layout and the older variants
   (headers without "Pre:", without "Pre:" and "Action:", the earliest header;
   run entries without interface; states without run and actions; transitions
   without kind and/or priority). Every recognised rule writes one trace line
   to the load log; the header rule builds the document, the "Star:",
   "Transition:" and "Encapsulation:" rules fill it and the start rule
   finishes it.

   Semantic values are heap objects owned by the parser stack: each action
   takes over (or deletes) the values of its right-hand side, and %destructor
   frees whatever a syntax error leaves on the stack. Stars and transitions,
   the bulk of a large chart, are no semantic values: each is built in place
   at the end of the parser's tables, which the section rules then move into
   the document. Token texts the hot rules are done with (numbers,
   coordinates, names, conditions) are dropped into a small reserve that the
   scanner's next tokens reuse; a coordinate stays its token text until a
   rule takes its value. */

%require "3.6"
%define api.prefix {znt}
%define parse.error custom

%code requires {
#include <list>
#include <utility>
#include <vector>

#include "model/znt_norm.h"

}

%code provides {
int zntlex();
void znterror(const char *message);
// Name of a token code as the syntax-error messages show it ("$end" for the
// end of input).
const char *znt_token_name(int token);
}

%code {
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_parser.h"

namespace {

using variables_list = std::list<znt_declaration_variables>;
using assign_list = std::list<std::pair<int, String>>;

class_znt_parser &context() { return *current_znt_parser(); }

void trace(int a, int b, std::string_view text) {
  class_znt_parser &parser = context();
  znt_debuger_law(a, b, text, parser.trace_flag(), parser.log());
}

// Token texts come and go by the million in a large chart: the ones the
// grammar is done with wait here for the next tokens instead of going back
// to the heap. Short texts only, and not too many of them.
std::vector<std::unique_ptr<String>> &spare_texts() {
  static std::vector<std::unique_ptr<String>> spare;
  return spare;
}

void drop(String *text) {
  std::vector<std::unique_ptr<String>> &spare = spare_texts();
  if (text && spare.size() < 64 && text->capacity() <= 64)
    spare.emplace_back(text);
  else
    delete text;
}

String *take_text(const char *text, size_t length) {
  std::vector<std::unique_ptr<String>> &spare = spare_texts();
  if (spare.empty()) return new String(text, length);
  String *reused = spare.back().release();
  spare.pop_back();
  reused->assign(text, length);
  return reused;
}

// Decimal value of a number token (an optional minus, then digits), kept
// within the int range. Read digit by digit: the grammar asks for millions.
long long number_value(const String &text) {
  const bool negative = !text.empty() && text[0] == '-';
  constexpr long long beyond = 1LL + INT_MAX;  // past both bounds once signed
  long long v = 0;
  for (size_t i = negative ? 1 : 0; i < text.size() && v <= beyond; ++i)
    v = v * 10 + (text[i] - '0');
  if (v > beyond) v = beyond;
  if (negative) v = -v;
  return std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v));
}

// Value of a coordinate token: a number, or a decimal number (with a point),
// clamped as the writer clamps reals.
double coord_value(const String &text) {
  if (text.find('.') == String::npos) return znt_file_real(static_cast<double>(number_value(text)));
  return znt_file_real(Stod(text, '.'));
}

// The text of a quoted-text token without its double quotes (in place).
String *unquote(String *token) {
  token->erase(std::remove(token->begin(), token->end(), '"'), token->end());
  return token;
}

template <class T>
std::list<T> *single(T *item) {
  auto *l = new std::list<T>;
  l->push_back(std::move(*item));
  delete item;
  return l;
}

template <class Container, class T>
Container *append(Container *l, T *item) {
  l->push_back(std::move(*item));
  delete item;
  return l;
}

// Takes a list value over; a missing section gives an empty list.
template <class T>
std::list<T> take(std::list<T> *l) {
  if (!l) return std::list<T>();
  std::list<T> result = std::move(*l);
  delete l;
  return result;
}

// Builds the document from the header's sections; every pointer is taken
// over (null stands for a section the header variant does not have).
void make_document(String *name, int kind, list_String *types, variables_list *inputs,
                   variables_list *sensors, variables_list *outputs, variables_list *locals,
                   variables_list *variables, std::list<znt_declaration_progs> *runs,
                   std::list<znt_declaration_functions> *functions,
                   std::list<znt_declaration_constants> *constants,
                   std::list<znt_declaration_pres> *pres, list_String *actions) {
  String module_name = *name;
  delete name;
  context().document(std::make_unique<znt_tpen_fichier>(
      module_name, kind, take(types), take(inputs), take(sensors), take(outputs), take(locals),
      take(variables), take(runs), take(functions), take(constants), take(pres),
      take(actions)));
}

znt_declaration_constants *make_constant(String *type, String *name, assign_list *values) {
  auto *c = new znt_declaration_constants(*type, *name, *values);
  delete type;
  delete name;
  delete values;
  return c;
}

std::pair<int, String> *make_assign(int slot, String *text) {
  auto *a = new std::pair<int, String>(slot, *text);
  delete text;
  return a;
}

// Builds a transition in place at the end of the parser's table.
void make_transition(int source, int target, int kind, std::vector<double> *points,
                     String *label_x, String *label_y, int priority, String *condition,
                     list_int *actions) {
  context().transitions().emplace_back(source, target, kind, std::move(*points),
                                       coord_value(*label_x), coord_value(*label_y), priority,
                                       std::move(*condition), std::move(*actions));
  delete points;
  drop(label_x);
  drop(label_y);
  drop(condition);
  delete actions;
}

}  // namespace
}

%union {
  int ival;
  double dval;
  String *str;
  list_String *strs;
  znt_declaration_variables *var;
  std::list<znt_declaration_variables> *vars;
  znt_declaration_progs *run;
  std::list<znt_declaration_progs> *runs;
  znt_declaration_functions *func;
  std::list<znt_declaration_functions> *funcs;
  znt_declaration_constants *cst;
  std::list<znt_declaration_constants> *csts;
  std::pair<int, String> *asg;
  std::list<std::pair<int, String>> *asgs;
  znt_declaration_pres *pre;
  std::list<znt_declaration_pres> *pres;
  list_int *ints;
  znt_run_instance *inst;
  std::vector<double> *points;
}

%destructor { drop($$); } <str>
%destructor { delete $$; } <strs> <var> <vars> <run> <runs> <func> <funcs>
%destructor { delete $$; } <cst> <csts> <asg> <asgs> <pre> <pres> <ints>
%destructor { delete $$; } <inst> <points>

/* Declared in the scanner's rule order: expected tokens are listed in this
   order in syntax-error messages. */
%token BASIC_MODEL_TOKEN PAR_AUTOMATA_MODEL_TOKEN ORVANE_MODEL_TOKEN SYNCCHARTS_MODEL_TOKEN
%token OV_VHDL_ASSIGN_TOKEN OV_C_ASSIGN_TOKEN OV_NUSMV_ASSIGN_TOKEN OV_LUSTRE_ASSIGN_TOKEN
%token OV_ESTEREL_ASSIGN_TOKEN
%token N_S_TOKEN F_S_TOKEN
%token DEUX_POINTS_TOKEN POINT_VIRGULE_TOKEN VIRGULE_TOKEN PAR_OUVRANTE_TOKEN PAR_FERMANTE_TOKEN
%token NAME_TOKEN TYPE_TOKEN INPUT_TOKEN SENSOR_TOKEN OUTPUT_TOKEN LOCAL_TOKEN VARIABLE_TOKEN
%token ACTION_TOKEN PRE_TOKEN UNDEF_TOKEN STAR_TOKEN ENCAPSULATION_TOKEN RUN_TOKEN
%token FUNCTION_TOKEN CONSTANT_TOKEN TRANSITION_TOKEN TO_TOKEN FROM_TOKEN BY_TOKEN SLASH_TOKEN
%token <str> NUMBER_TOKEN DNUMBER_TOKEN WORD_TOKEN STRING_TOKEN

%type <str> nom_module mot identword typeinoutput chaine nom_etat chaine_condition_recep
%type <ival> modele ident type_etat action_associe
%type <str> coord
%type <dval> xpos_etat ypos_etat
%type <strs> def_types liste_types def_actions liste_actions liste_mots
%type <vars> def_inputs def_sensors def_outputs def_locals def_variables liste_inoutput
%type <var> inoutput
%type <runs> def_runs liste_runs
%type <run> run_entite
%type <funcs> def_functions liste_functions
%type <func> function_entite
%type <csts> def_constants liste_constants
%type <cst> constant_entite
%type <asgs> assign_value_list
%type <asg> s_assign
%type <pres> def_pres liste_pres
%type <pre> pre_entite
%type <ints> l_actions_associes
%type <inst> instance_run
%type <points> liste_points

%start synccharts

%%

synccharts:
  entete corps {
    trace(1, 1, "synccharts cree");
    if (znt_tpen_fichier *d = context().document()) {
      d->normalise_diametre_etats();
      d->update_simple_connexite();
      d->raj_pre_post_transitions();
    }
  }
;

entete:
  NAME_TOKEN nom_module DEUX_POINTS_TOKEN modele POINT_VIRGULE_TOKEN
  def_types def_inputs def_sensors def_outputs def_locals def_variables def_runs
  def_functions def_constants def_pres def_actions {
    trace(2, 1, "entete et table bdd cree");
    make_document($2, $4, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16);
  }
| NAME_TOKEN nom_module DEUX_POINTS_TOKEN modele POINT_VIRGULE_TOKEN
  def_types def_inputs def_sensors def_outputs def_locals def_variables def_runs
  def_functions def_constants def_actions {
    trace(2, 2, "entete et table bdd cree version anterieur a 3.6.0");
    make_document($2, $4, $6, $7, $8, $9, $10, $11, $12, $13, $14, nullptr, $15);
  }
| NAME_TOKEN nom_module DEUX_POINTS_TOKEN modele POINT_VIRGULE_TOKEN
  def_types def_inputs def_sensors def_outputs def_locals def_variables def_runs
  def_functions def_constants {
    trace(2, 3, "entete et table bdd cree syntaxe anterieure a 1.3.0");
    std::cerr << "Construction de la table des actions a partir de celle des outputs..."
              << std::endl;
    auto *actions = new list_String;
    for (const znt_declaration_variables &v : *$9) actions->push_back(v.nom());
    make_document($2, $4, $6, $7, $8, $9, $10, $11, $12, $13, $14, nullptr, actions);
  }
| NAME_TOKEN nom_module DEUX_POINTS_TOKEN modele POINT_VIRGULE_TOKEN
  def_inputs def_outputs def_locals def_runs {
    trace(2, 4, "entete et table bdd cree syntaxe V0");
    make_document($2, $4, nullptr, $6, nullptr, $7, $8, nullptr, $9, nullptr, nullptr,
                  nullptr, nullptr);
  }
;

nom_module: mot { $$ = $1; };

modele:
  NUMBER_TOKEN {
    trace(3, 1, *$1);
    long long n = number_value(*$1);
    $$ = static_cast<int>(n <= 0 ? n : (n < INT_MAX ? n + 1 : n));
    delete $1;
  }
| BASIC_MODEL_TOKEN { trace(3, 2, "basic_model:"); $$ = 0; }
| PAR_AUTOMATA_MODEL_TOKEN { trace(3, 3, "par_automata_model:"); $$ = 1; }
| ORVANE_MODEL_TOKEN { trace(3, 4, "orvane_model:"); $$ = 2; }
| SYNCCHARTS_MODEL_TOKEN { trace(3, 5, "synccharts_model:"); $$ = 3; }
;

def_types:
  TYPE_TOKEN liste_types POINT_VIRGULE_TOKEN {
    trace(4, 1, "definition de la liste des types");
    $$ = $2;
  }
;

def_inputs:
  INPUT_TOKEN liste_inoutput POINT_VIRGULE_TOKEN {
    trace(5, 1, "definition de la liste des inputs");
    $$ = $2;
  }
;

liste_inoutput:
  %empty { trace(6, 1, "liste inoutput vide"); $$ = new variables_list; }
| inoutput { trace(6, 2, "liste inoutput vide"); $$ = single($1); }
| liste_inoutput VIRGULE_TOKEN inoutput { trace(6, 3, "ajoute inoutput liste"); $$ = append($1, $3); }
;

inoutput:
  identword DEUX_POINTS_TOKEN typeinoutput {
    trace(7, 1, "input/output bool");
    $$ = new znt_declaration_variables(*$3, *$1);
    delete $1;
    delete $3;
  }
;

liste_types:
  %empty { trace(8, 1, "liste types vide"); $$ = new list_String; }
| mot { trace(8, 2, "liste types a un element"); $$ = single($1); }
| liste_types VIRGULE_TOKEN mot { trace(8, 3, "ajoute type liste"); $$ = append($1, $3); }
;

identword: mot { $$ = $1; };

typeinoutput:
  mot { $$ = $1; }
| %empty { $$ = new String; }
;

mot: WORD_TOKEN { trace(9, 1, *$1); $$ = $1; };

def_sensors:
  SENSOR_TOKEN liste_inoutput POINT_VIRGULE_TOKEN {
    trace(10, 1, "definition de la liste des sensors");
    $$ = $2;
  }
;

def_outputs:
  OUTPUT_TOKEN liste_inoutput POINT_VIRGULE_TOKEN {
    trace(11, 1, "definition de la liste des outputs");
    $$ = $2;
  }
;

def_locals:
  LOCAL_TOKEN liste_inoutput POINT_VIRGULE_TOKEN {
    trace(12, 1, "definition de la liste des outputs");
    $$ = $2;
  }
;

def_variables:
  VARIABLE_TOKEN liste_inoutput POINT_VIRGULE_TOKEN {
    trace(13, 1, "definition de la liste des variables");
    $$ = $2;
  }
;

def_runs:
  RUN_TOKEN liste_runs POINT_VIRGULE_TOKEN {
    trace(14, 1, "definition de la liste des runs");
    $$ = $2;
  }
;

liste_runs:
  %empty { trace(15, 1, "liste run vide"); $$ = new std::list<znt_declaration_progs>; }
| run_entite {
    trace(15, 2, "liste run a un element");
    context().log() << "REGLE FINIE" << std::endl;
    $$ = single($1);
  }
| liste_runs VIRGULE_TOKEN run_entite { trace(15, 3, "ajoute run liste"); $$ = append($1, $3); }
;

run_entite:
  chaine DEUX_POINTS_TOKEN mot {
    trace(16, 1, "creation d'un run (syntaxe desuette)");
    String file_name;
    String path = last_record(*$1, '/', file_name);
    $$ = new znt_declaration_progs(path, file_name, *$3, {}, {}, {});
    delete $1;
    delete $3;
  }
| chaine DEUX_POINTS_TOKEN mot DEUX_POINTS_TOKEN mot {
    trace(16, 2, "creation d'un run (syntaxe desuette)");
    $$ = new znt_declaration_progs(*$1, *$3, *$5, {}, {}, {});
    delete $1;
    delete $3;
    delete $5;
  }
| chaine DEUX_POINTS_TOKEN mot DEUX_POINTS_TOKEN mot DEUX_POINTS_TOKEN
  def_inputs def_sensors def_outputs {
    trace(16, 3, "creation d'un run");
    $$ = new znt_declaration_progs(*$1, *$3, *$5, *$7, *$8, *$9);
    delete $1;
    delete $3;
    delete $5;
    delete $7;
    delete $8;
    delete $9;
  }
;

def_functions:
  FUNCTION_TOKEN liste_functions POINT_VIRGULE_TOKEN {
    trace(17, 1, "definition de la liste des fonctions");
    $$ = $2;
  }
;

liste_functions:
  %empty { trace(18, 1, "liste fonction vide"); $$ = new std::list<znt_declaration_functions>; }
| function_entite { trace(18, 2, "liste fonction a un element"); $$ = single($1); }
| liste_functions VIRGULE_TOKEN function_entite { trace(18, 3, "ajoute run liste"); $$ = append($1, $3); }
;

function_entite:
  mot mot PAR_OUVRANTE_TOKEN liste_mots PAR_FERMANTE_TOKEN {
    trace(19, 1, "creation d'une fonction");
    $$ = new znt_declaration_functions(*$1, *$2, *$4);
    delete $1;
    delete $2;
    delete $4;
  }
;

def_constants:
  CONSTANT_TOKEN liste_constants POINT_VIRGULE_TOKEN {
    trace(20, 1, "definition de la liste des constantes");
    $$ = $2;
  }
;

liste_constants:
  %empty { trace(21, 1, "liste constante vide"); $$ = new std::list<znt_declaration_constants>; }
| constant_entite { trace(21, 2, "liste constante a un element"); $$ = single($1); }
| liste_constants VIRGULE_TOKEN constant_entite { trace(21, 3, "ajoute constante liste"); $$ = append($1, $3); }
;

constant_entite:
  mot mot assign_value_list {
    trace(22, 1, "creation d'une constante");
    $$ = make_constant($1, $2, $3);
  }
;

assign_value_list:
  %empty { trace(23, 1, "liste d'assignation vide"); $$ = new assign_list; }
| assign_value_list s_assign { trace(23, 2, "ajout assignation liste"); $$ = append($1, $2); }
;

s_assign:
  chaine { trace(24, 1, "construction assignation"); $$ = make_assign(0, $1); }
| OV_VHDL_ASSIGN_TOKEN chaine { trace(24, 2, "construction assignation VHDL"); $$ = make_assign(2, $2); }
| OV_C_ASSIGN_TOKEN chaine { trace(24, 3, "construction assignation C"); $$ = make_assign(1, $2); }
| OV_NUSMV_ASSIGN_TOKEN chaine { trace(24, 4, "construction assignation NUSMV"); $$ = make_assign(3, $2); }
| OV_LUSTRE_ASSIGN_TOKEN chaine { trace(24, 5, "construction assignation LUSTRE"); $$ = make_assign(4, $2); }
| OV_ESTEREL_ASSIGN_TOKEN chaine { trace(24, 6, "construction assignation ESTEREL"); $$ = make_assign(5, $2); }
;

def_pres:
  PRE_TOKEN liste_pres POINT_VIRGULE_TOKEN {
    trace(25, 1, "definition de la liste des pres");
    $$ = $2;
  }
;

liste_pres:
  %empty { trace(26, 1, "liste pres vide"); $$ = new std::list<znt_declaration_pres>; }
| pre_entite { trace(26, 2, "liste pres a un element"); $$ = single($1); }
| liste_pres VIRGULE_TOKEN pre_entite { trace(26, 3, "ajoute pre liste"); $$ = append($1, $3); }
;

pre_entite:
  mot mot mot {
    trace(27, 1, "creation d'un pre");
    $$ = new znt_declaration_pres(*$1, *$2, *$3);
    delete $1;
    delete $2;
    delete $3;
  }
| mot mot UNDEF_TOKEN {
    trace(27, 2, "creation d'un pre");
    $$ = new znt_declaration_pres(*$1, *$2, "---");
    delete $1;
    delete $2;
  }
;

def_actions:
  ACTION_TOKEN liste_actions POINT_VIRGULE_TOKEN {
    trace(28, 1, "definition de la liste des actions");
    $$ = $2;
  }
;

liste_actions:
  %empty { trace(29, 1, "liste action vide"); $$ = new list_String; }
| chaine { trace(29, 2, "liste action a un element"); $$ = single($1); }
| liste_actions VIRGULE_TOKEN chaine { trace(29, 3, "ajoute action liste"); $$ = append($1, $3); }
;

liste_mots:
  %empty { trace(30, 1, "liste mots vide"); $$ = new list_String; }
| mot { trace(30, 2, "liste mots a un element"); $$ = single($1); }
| liste_mots VIRGULE_TOKEN mot { trace(30, 3, "ajoute mot liste"); $$ = append($1, $3); }
;

chaine: STRING_TOKEN { trace(31, 1, *$1); $$ = unquote($1); };

corps:
  def_stars def_transitions { trace(32, 1, "corps cree"); }
| flag_encapsulation { trace(32, 2, "mode encapsulation"); }
;

def_stars:
  STAR_TOKEN liste_stars POINT_VIRGULE_TOKEN {
    trace(33, 1, "definition table etat");
    if (znt_tpen_fichier *d = context().document())
      d->install_etats(std::move(context().stars()));
    context().stars().clear();
  }
;

liste_stars:
  %empty { trace(34, 1, "generation liste vide"); }
| star { trace(34, 2, "generation liste a un etat"); }
| liste_stars VIRGULE_TOKEN star { trace(34, 3, "ajoute etat liste"); }
;

star:
  type_etat nom_etat xpos_etat ypos_etat DEUX_POINTS_TOKEN instance_run DEUX_POINTS_TOKEN
  l_actions_associes {
    trace(35, 1, "genere etat");
    context().stars().emplace_back($1, std::move(*$2), $3, $4, std::move(*$6), std::move(*$8));
    drop($2);
    delete $6;
    delete $8;
  }
| type_etat nom_etat xpos_etat ypos_etat {
    trace(35, 2, "genere etat");
    context().stars().emplace_back($1, std::move(*$2), $3, $4, znt_run_instance(-1, ""));
    drop($2);
  }
;

xpos_etat: coord { trace(36, 1, *$1); $$ = coord_value(*$1); drop($1); };

ypos_etat: coord { trace(37, 1, *$1); $$ = coord_value(*$1); drop($1); };

type_etat:
  N_S_TOKEN { trace(38, 1, "etat de type Normal Star"); $$ = 1; }
| F_S_TOKEN { trace(38, 2, "etat de type Final Star"); $$ = 2; }
;

nom_etat: chaine { trace(39, 1, "nom etat detecte"); $$ = $1; };

instance_run:
  ident { trace(40, 1, "ident run"); $$ = new znt_run_instance($1, ""); }
| ident chaine {
    trace(40, 2, "ident run avec renommage");
    $$ = new znt_run_instance($1, *$2);
    delete $2;
  }
;

l_actions_associes:
  %empty { trace(41, 1, "generation liste vide d'actions associee"); $$ = new list_int; }
| l_actions_associes action_associe {
    trace(41, 2, "ajoute action liste (actions associees)");
    $1->push_back($2);
    $$ = $1;
  }
;

action_associe: ident { trace(42, 1, "reconnaissance action associee"); $$ = $1; };

def_transitions:
  TRANSITION_TOKEN liste_transitions POINT_VIRGULE_TOKEN {
    trace(43, 1, "definition table transition");
    if (znt_tpen_fichier *d = context().document())
      d->install_transitions(std::move(context().transitions()));
    context().transitions().clear();
  }
;

liste_transitions:
  %empty { trace(44, 1, "generation liste de transition vide"); }
| transition { trace(44, 2, "ajoute transition liste"); }
| liste_transitions VIRGULE_TOKEN transition { trace(44, 3, "ajoute transition liste"); }
;

transition:
  FROM_TOKEN ident TO_TOKEN ident TYPE_TOKEN ident BY_TOKEN liste_points DEUX_POINTS_TOKEN
  coord coord ident chaine_condition_recep SLASH_TOKEN l_actions_associes {
    trace(45, 1, "genere transition avec receptivite");
    make_transition($2, $4, $6, $8, $10, $11, $12, $13, $15);
  }
| FROM_TOKEN ident TO_TOKEN ident BY_TOKEN liste_points DEUX_POINTS_TOKEN
  coord coord ident chaine_condition_recep SLASH_TOKEN l_actions_associes {
    trace(45, 2, "genere transition avec receptivite");
    make_transition($2, $4, 0, $6, $8, $9, $10, $11, $13);
  }
| FROM_TOKEN ident TO_TOKEN ident TYPE_TOKEN ident BY_TOKEN liste_points DEUX_POINTS_TOKEN
  coord coord chaine_condition_recep SLASH_TOKEN l_actions_associes {
    trace(45, 3, "genere transition avec receptivite (compatibilite)");
    make_transition($2, $4, $6, $8, $10, $11, 0, $12, $14);
  }
| FROM_TOKEN ident TO_TOKEN ident BY_TOKEN liste_points DEUX_POINTS_TOKEN
  coord coord chaine_condition_recep SLASH_TOKEN l_actions_associes {
    trace(45, 4, "genere transition avec receptivite (compatibilite)");
    make_transition($2, $4, 0, $6, $8, $9, 0, $10, $12);
  }
;

ident:
  NUMBER_TOKEN {
    trace(46, 1, *$1);
    $$ = static_cast<int>(number_value(*$1));
    drop($1);
  }
;

chaine_condition_recep: STRING_TOKEN { trace(47, 1, *$1); $$ = unquote($1); };

liste_points:
  %empty { trace(48, 1, "liste vide"); $$ = new std::vector<double>; }
| liste_points coord VIRGULE_TOKEN coord {
    trace(48, 2, "ajout point liste points");
    $1->push_back(coord_value(*$2));
    $1->push_back(coord_value(*$4));
    drop($2);
    drop($4);
    $$ = $1;
  }
;

coord:
  NUMBER_TOKEN { trace(49, 1, *$1); $$ = $1; }
| DNUMBER_TOKEN { trace(49, 2, *$1); $$ = $1; }
;

flag_encapsulation:
  ENCAPSULATION_TOKEN POINT_VIRGULE_TOKEN {
    trace(50, 1, "mode encapsulation");
    if (znt_tpen_fichier *d = context().document()) d->set_encapsulation();
  }
;

%%

namespace {

const char *symbol_text(yysymbol_kind_t symbol) {
  return symbol == YYSYMBOL_YYEOF ? "$end" : yysymbol_name(symbol);
}

}  // namespace

// "syntax error, unexpected X", then ", expecting A or B ..." when the state
// expects at most four tokens.
static int yyreport_syntax_error(const yypcontext_t *yyctx) {
  String message = "syntax error";
  yysymbol_kind_t lookahead = yypcontext_token(yyctx);
  if (lookahead != YYSYMBOL_YYEMPTY) {
    yysymbol_kind_t expected[4];
    int count = yypcontext_expected_tokens(yyctx, expected, 4);
    if (count >= 0) {
      message += ", unexpected ";
      message += symbol_text(lookahead);
      for (int i = 0; i < count; ++i) {
        message += i == 0 ? ", expecting " : " or ";
        message += symbol_text(expected[i]);
      }
    }
  }
  znterror(message.c_str());
  return 0;
}

const char *znt_token_name(int token) { return symbol_text(YYTRANSLATE(token)); }

int zntlex() {
  class_znt_parser *parser = current_znt_parser();
  if (!parser) return ZNTEOF;
  int token = parser->scanner().yylex();
  switch (token) {
    case WORD_TOKEN:
    case NUMBER_TOKEN:
    case DNUMBER_TOKEN:
    case STRING_TOKEN:
      zntlval.str = take_text(parser->scanner().YYText(), parser->scanner().YYLeng());
      break;
    default:
      zntlval.str = nullptr;
  }
  return token;
}

void znterror(const char *message) {
  class_znt_parser *parser = current_znt_parser();
  if (!parser || !parser->silent()) std::cerr << message << std::endl;
  if (parser) parser->record_error(message);
}
