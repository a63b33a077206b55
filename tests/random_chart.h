// Random charts and traces for differential tests: seeded, deterministic,
// header-only.
//
// API (namespace random_chart):
//   Options o;                          what to draw (sizes, kinds, runs, ...)
//   std::mt19937 rng(seed);
//   Chart c = random_chart(rng, o);     a chart and, when o.runs, its run charts
//   auto doc = build(c);                the chart as a document (runs declared,
//                                       components computed)
//   String path = write(c, folder);     folder/<c.file>.znt and every run chart
//                                       beside it; load the chart with folder as
//                                       its directory (Simulator::load(*doc,
//                                       folder, ...)) or run the binary on path
//   Trace t = random_trace(rng, c, n);  n instants of inputs
//   trace_line(c, t[i]), trace_text(c, t) the batch trace syntax
//
// A Chart keeps what it was drawn from, so that a test can evaluate it without
// any parser: signals (inputs, outputs, locals; pure or valued), variables,
// pres, one constant, stars with their actions and runs, transitions with
// their kind (0 weak, 1 strong, 2 suspension, 3 normal termination), priority
// (-1 default, or 0 .. INT_MAX), condition tree and actions. A condition is a
// pure condition (condition language, text in random spellings) or a value
// test (expression language, a comparison inside); an empty condition is
// written "". Actions are emissions (pure or valued) and assignments.
//
// Shape: o.components components of 1 .. o.stars stars; every star reaches
// the next one of its component, so a component stays connected; each
// component owns its variables (no two components touch one variable). With
// o.runs, stars of the top chart may hold a run of one of o.run_charts flat
// charts (their own locals, variables and pres), whose inputs and outputs are
// renamed to the top chart's inputs, outputs and locals; two stars may hold
// the same run chart. Final stars hold no run; a run chart's pres follow its
// locals only.
#pragma once

#include <climits>
#include <cstdint>
#include <fstream>
#include <list>
#include <memory>
#include <random>
#include <vector>

#include "model/znt_norm.h"

namespace random_chart {

struct Options {
  int pure_inputs = 3, valued_inputs = 1;
  int pure_outputs = 3, valued_outputs = 1;
  int pure_locals = 2, valued_locals = 1;
  int variables = 1;  // per component
  // Boolean variables per component, assigned by its transitions from
  // constants and its boolean variables and read by value tests "b == ...",
  // some with a signal's presence ("b == true and I0").
  int bool_variables = 0;
  // Star actions assign the boolean variables too (as transitions do).
  bool star_bool_assigns = false;
  int pres = 2;
  int components = 3;   // at most
  int stars = 4;        // per component, at most
  int transitions = 3;  // leaving a star, at most
  int condition_depth = 2;
  bool suspensions = true, normal_terminations = true;
  bool final_stars = true;           // final stars and transitions without target
  bool value_tests = true;           // conditions holding a comparison
  bool empty_conditions = true;      // "" (always true in simulation)
  bool second_initials = true;       // a second, conditioned initial transition
  bool distinct_priorities = false;  // no two transitions of a star share one
  int runs = 0;                      // > 0: stars may hold runs of this many run charts
  int run_star_percent = 30;
  bool run_valued = true;            // run charts have valued inputs, outputs and locals
};

// A condition or expression tree.
struct Expr {
  enum Op {
    present,    // a signal of the chart (index into signals), as a presence
    pre,        // a pre (index into pres), as a presence
    value,      // ?S of a valued signal
    pre_value,  // ?P of a pre of a valued signal
    variable,
    constant,
    number,
    tru,
    fls,
    no,
    and_,
    or_,
    xor_,
    xnor_,
    lt,
    le,
    gt,
    ge,
    eq,
    ne,
    add,
    sub,
    mul,
    mod,
    neg
  } op = tru;
  int index = 0;
  int64_t number_value = 0;
  std::vector<Expr> kids;
};

struct Stmt {
  enum Kind { emit, assign } kind = emit;
  int target = 0;  // signal (emit) or variable (assign)
  bool has_value = false;
  Expr value;
};

enum Sig_kind { input, output, local };
struct Signal {
  String name;
  Sig_kind kind = input;
  bool valued = false;
};
struct Pre {
  String name;
  int signal = 0;
  bool has_initial = false;  // the constant K, else "---" (0)
};
struct Star {
  String name;
  bool final = false;
  std::vector<Stmt> actions;
  int run = -1;
  // The run chart's inputs then outputs (its signal order), each renamed to
  // one signal of this chart.
  std::vector<int> binding;
};
struct Transition {
  int source = -1, target = -1, kind = 1, priority = -1;
  bool empty = false;  // the condition text is ""
  bool value_test = false;
  Expr condition;
  String text;
  std::vector<Stmt> actions;
};
struct Chart {
  String module, file;
  std::vector<Signal> signals;
  std::vector<String> variables;
  std::vector<bool> variable_is_bool;  // per variable; empty: all integers
  std::vector<Pre> pres;
  String constant_name = "K";
  int64_t constant_value = 3;
  std::vector<Star> stars;
  std::vector<Transition> transitions;
  std::vector<Chart> runs;
  std::vector<int> formals;  // a run chart's inputs then outputs
};

// One instant of a trace: per signal, for inputs only.
struct Instant {
  std::vector<bool> present;
  std::vector<int64_t> value;
};
using Trace = std::vector<Instant>;

namespace detail {

inline int below(std::mt19937 &rng, int n) { return n <= 0 ? 0 : static_cast<int>(rng() % n); }
inline bool chance(std::mt19937 &rng, int percent) { return below(rng, 100) < percent; }

inline std::vector<int> signals_where(const Chart &c, bool valued, std::vector<Sig_kind> kinds) {
  std::vector<int> out;
  for (size_t i = 0; i < c.signals.size(); ++i)
    for (Sig_kind k : kinds)
      if (c.signals[i].kind == k && c.signals[i].valued == valued)
        out.push_back(static_cast<int>(i));
  return out;
}

inline int pick(std::mt19937 &rng, const std::vector<int> &from) {
  return from[below(rng, static_cast<int>(from.size()))];
}

// What a component may read and write.
struct Scope {
  std::vector<int> pure_read, valued_read, pure_emit, valued_emit, pure_pres, valued_pres, vars;
  std::vector<int> bool_vars;
};

inline Scope scope_of(const Chart &c, const std::vector<int> &vars) {
  Scope s;
  s.pure_read = signals_where(c, false, {input, local});
  s.valued_read = signals_where(c, true, {input, local});
  s.pure_emit = signals_where(c, false, {output, local});
  s.valued_emit = signals_where(c, true, {output, local});
  for (size_t p = 0; p < c.pres.size(); ++p)
    (c.signals[c.pres[p].signal].valued ? s.valued_pres : s.pure_pres)
        .push_back(static_cast<int>(p));
  s.vars = vars;
  return s;
}

inline Expr leaf(Expr::Op op, int index = 0, int64_t n = 0) {
  Expr e;
  e.op = op;
  e.index = index;
  e.number_value = n;
  return e;
}
inline Expr node(Expr::Op op, std::vector<Expr> kids) {
  Expr e;
  e.op = op;
  e.kids = std::move(kids);
  return e;
}

// An integer expression: numbers, ?S, ?P, variables, K, + - * mod and minus.
inline Expr random_int(std::mt19937 &rng, const Scope &s, int depth) {
  const int r = below(rng, depth <= 0 ? 5 : 9);
  if (r == 0 && !s.valued_read.empty()) return leaf(Expr::value, pick(rng, s.valued_read));
  if (r == 1 && !s.vars.empty()) return leaf(Expr::variable, pick(rng, s.vars));
  if (r == 2 && !s.valued_pres.empty()) return leaf(Expr::pre_value, pick(rng, s.valued_pres));
  if (r == 3) return leaf(Expr::constant);
  if (r <= 4) return leaf(Expr::number, 0, below(rng, 13) - 3);
  if (r == 5) return node(Expr::neg, {random_int(rng, s, depth - 1)});
  if (r == 6)
    return node(Expr::mod,
                {random_int(rng, s, depth - 1), leaf(Expr::number, 0, 2 + below(rng, 4))});
  static const Expr::Op ops[] = {Expr::add, Expr::sub, Expr::mul};
  return node(ops[below(rng, 3)], {random_int(rng, s, depth - 1), random_int(rng, s, depth - 1)});
}

// A pure condition over inputs, locals and pres.
inline Expr random_condition(std::mt19937 &rng, const Scope &s, int depth) {
  const int r = below(rng, depth <= 0 ? 10 : 16);
  if (r < 8) {
    if (r == 7 && !(s.pure_pres.empty() && s.valued_pres.empty())) {
      std::vector<int> all = s.pure_pres;
      all.insert(all.end(), s.valued_pres.begin(), s.valued_pres.end());
      return leaf(Expr::pre, pick(rng, all));
    }
    if (r >= 5 && !s.valued_read.empty()) return leaf(Expr::present, pick(rng, s.valued_read));
    if (!s.pure_read.empty()) return leaf(Expr::present, pick(rng, s.pure_read));
    return leaf(Expr::tru);
  }
  if (r == 8) return leaf(Expr::fls);
  if (r == 9) return leaf(Expr::tru);
  if (r == 10) return node(Expr::no, {random_condition(rng, s, depth - 1)});
  static const Expr::Op ops[] = {Expr::and_, Expr::or_, Expr::xor_, Expr::xnor_, Expr::and_};
  return node(ops[r - 11],
              {random_condition(rng, s, depth - 1), random_condition(rng, s, depth - 1)});
}

// A value test: a comparison, sometimes joined to a presence by and/or/not.
inline Expr random_value_test(std::mt19937 &rng, const Scope &s) {
  static const Expr::Op cmps[] = {Expr::lt, Expr::le, Expr::gt, Expr::ge, Expr::eq, Expr::ne};
  Expr cmp = node(cmps[below(rng, 6)], {random_int(rng, s, 1), random_int(rng, s, 0)});
  const int r = below(rng, 5);
  if (r == 0 && !s.pure_read.empty())
    return node(rng() % 2 ? Expr::and_ : Expr::or_,
                {leaf(Expr::present, pick(rng, s.pure_read)), cmp});
  if (r == 1) return node(Expr::no, {cmp});
  return cmp;
}

inline String pick_word(std::mt19937 &rng, std::initializer_list<const char *> words) {
  return *(words.begin() + below(rng, static_cast<int>(words.size())));
}

// Texts: every binary operand of more than a leaf is bracketed, so that
// precedence never matters.
inline String condition_text(const Chart &c, const Expr &e, std::mt19937 &rng);
inline String operand(const Chart &c, const Expr &e, std::mt19937 &rng) {
  if (e.kids.empty()) return condition_text(c, e, rng);
  return rng() % 2 ? "(" + condition_text(c, e, rng) + ")"
                   : "[ " + condition_text(c, e, rng) + " ]";
}
inline String condition_text(const Chart &c, const Expr &e, std::mt19937 &rng) {
  switch (e.op) {
    case Expr::present: return c.signals[e.index].name;
    case Expr::pre: return c.pres[e.index].name;
    case Expr::tru: return "1";
    case Expr::fls: return "0";
    case Expr::no: return pick_word(rng, {"not ", "NOT ", "!", "~"}) + operand(c, e.kids[0], rng);
    case Expr::and_:
      return operand(c, e.kids[0], rng) + pick_word(rng, {" and ", " AND ", " . ", "&"}) +
             operand(c, e.kids[1], rng);
    case Expr::or_:
      return operand(c, e.kids[0], rng) + pick_word(rng, {" or ", " OR ", " + ", "|"}) +
             operand(c, e.kids[1], rng);
    case Expr::xor_:
      return operand(c, e.kids[0], rng) + pick_word(rng, {" xor ", " XOR "}) +
             operand(c, e.kids[1], rng);
    case Expr::xnor_:
      return operand(c, e.kids[0], rng) + pick_word(rng, {" xnor ", " XNOR "}) +
             operand(c, e.kids[1], rng);
    default: return "?";
  }
}

inline String expr_text(const Chart &c, const Expr &e, std::mt19937 &rng);
inline String expr_operand(const Chart &c, const Expr &e, std::mt19937 &rng) {
  if (e.kids.empty() && !(e.op == Expr::number && e.number_value < 0)) return expr_text(c, e, rng);
  return "(" + expr_text(c, e, rng) + ")";
}
inline String expr_text(const Chart &c, const Expr &e, std::mt19937 &rng) {
  auto bin = [&](const char *op) {
    return expr_operand(c, e.kids[0], rng) + op + expr_operand(c, e.kids[1], rng);
  };
  switch (e.op) {
    case Expr::present: return c.signals[e.index].name;
    case Expr::pre: return c.pres[e.index].name;
    case Expr::value: return "?" + c.signals[e.index].name;
    case Expr::pre_value: return "?" + c.pres[e.index].name;
    case Expr::variable: return c.variables[e.index];
    case Expr::constant: return c.constant_name;
    case Expr::number: return std::to_string(e.number_value);
    case Expr::tru: return "true";
    case Expr::fls: return "false";
    case Expr::no: return pick_word(rng, {"not ", "!"}) + expr_operand(c, e.kids[0], rng);
    case Expr::and_: return bin(rng() % 2 ? " and " : " && ");
    case Expr::or_: return bin(rng() % 2 ? " or " : " || ");
    case Expr::lt: return bin(" < ");
    case Expr::le: return bin(" <= ");
    case Expr::gt: return bin(" > ");
    case Expr::ge: return bin(" >= ");
    case Expr::eq: return bin(" == ");  // a lone "=" does not make a value test
    case Expr::ne: return bin(rng() % 2 ? " != " : " <> ");
    case Expr::add: return bin(" + ");
    case Expr::sub: return bin(" - ");
    case Expr::mul: return bin(" * ");
    case Expr::mod: return bin(rng() % 2 ? " mod " : " % ");
    case Expr::neg: return "-" + expr_operand(c, e.kids[0], rng);
    default: return "?";
  }
}

inline String stmt_text(const Chart &c, const Stmt &s, std::mt19937 &rng) {
  if (s.kind == Stmt::assign) return c.variables[s.target] + " := " + expr_text(c, s.value, rng);
  const String &name = c.signals[s.target].name;
  if (s.has_value) return "emit " + name + "(" + expr_text(c, s.value, rng) + ")";
  return rng() % 3 ? "emit " + name : name;
}

// A boolean of true, false and the scope's boolean variables.
inline Expr random_bool(std::mt19937 &rng, const Scope &s, int depth) {
  const int r = below(rng, depth <= 0 ? 4 : 8);
  if (r < 2) return leaf(Expr::variable, pick(rng, s.bool_vars));
  if (r == 2) return leaf(Expr::tru);
  if (r == 3) return leaf(Expr::fls);
  if (r == 4) return node(Expr::no, {random_bool(rng, s, depth - 1)});
  static const Expr::Op ops[] = {Expr::and_, Expr::or_, Expr::eq};
  return node(ops[r - 5], {random_bool(rng, s, depth - 1), random_bool(rng, s, depth - 1)});
}

inline std::vector<Stmt> random_actions(std::mt19937 &rng, const Scope &s, int max_count,
                                        bool bool_assigns = false) {
  std::vector<Stmt> out;
  const int count = below(rng, max_count + 1);
  for (int i = 0; i < count; ++i) {
    Stmt st;
    const int r = below(rng, 6);
    if (r <= 1 && bool_assigns && !s.bool_vars.empty()) {
      st.kind = Stmt::assign;
      st.target = pick(rng, s.bool_vars);
      st.value = random_bool(rng, s, 1);
    } else if (r == 0 && !s.vars.empty()) {
      st.kind = Stmt::assign;
      st.target = pick(rng, s.vars);
      st.value = random_int(rng, s, 1);
    } else if (r == 1 && !s.valued_emit.empty()) {
      st.target = pick(rng, s.valued_emit);
      st.has_value = true;
      st.value = random_int(rng, s, 1);
    } else if (!s.pure_emit.empty()) {
      st.target = pick(rng, s.pure_emit);
    } else {
      continue;
    }
    out.push_back(st);
  }
  return out;
}

inline int random_priority(std::mt19937 &rng) {
  static const int pool[] = {-1, -1, 0, 0, 1, 1, 2, 3, 10, 1000, 1500, INT_MAX};
  if (rng() % 10 == 0) return below(rng, INT_MAX);
  return pool[below(rng, static_cast<int>(sizeof pool / sizeof pool[0]))];
}

inline void add_signals(Chart &c, const char *prefix, const char *valued_prefix, Sig_kind kind,
                        int pure, int valued) {
  for (int i = 0; i < pure; ++i)
    c.signals.push_back({String(prefix) + std::to_string(i), kind, false});
  for (int i = 0; i < valued; ++i)
    c.signals.push_back({String(valued_prefix) + std::to_string(i), kind, true});
}

// The components, stars and transitions of c, with names prefixed.
inline void random_body(std::mt19937 &rng, Chart &c, const Options &o,
                        const std::vector<Chart> *runs) {
  const int components = 1 + below(rng, o.components);
  for (int k = 0; k < components; ++k) {
    std::vector<int> vars;
    for (int v = 0; v < o.variables; ++v) {
      vars.push_back(static_cast<int>(c.variables.size()));
      c.variables.push_back("x" + std::to_string(k) + "_" + std::to_string(v));
    }
    std::vector<int> bool_vars;
    for (int v = 0; v < o.bool_variables; ++v) {
      c.variable_is_bool.resize(c.variables.size(), false);
      bool_vars.push_back(static_cast<int>(c.variables.size()));
      c.variables.push_back("b" + std::to_string(k) + "_" + std::to_string(v));
      c.variable_is_bool.push_back(true);
    }
    Scope s = scope_of(c, vars);
    s.bool_vars = bool_vars;
    const int first = static_cast<int>(c.stars.size());
    const int n = 1 + below(rng, o.stars);
    for (int i = 0; i < n; ++i) {
      Star st;
      st.name = "S" + std::to_string(first + i);
      st.final = o.final_stars && i > 0 && chance(rng, 10);
      st.actions = random_actions(rng, s, 2, o.star_bool_assigns);
      // Toggles, so that a body's actions change what its later tests read.
      if (o.star_bool_assigns)
        for (Stmt &a : st.actions)
          if (a.kind == Stmt::assign && static_cast<size_t>(a.target) < c.variable_is_bool.size() &&
              c.variable_is_bool[a.target] && chance(rng, 50))
            a.value = node(Expr::no, {leaf(Expr::variable, chance(rng, 70) ? a.target : pick(rng, s.bool_vars))});
      if (runs && !runs->empty() && !st.final && chance(rng, o.run_star_percent)) {
        st.run = below(rng, static_cast<int>(runs->size()));
        const Chart &r = (*runs)[st.run];
        for (int f : r.formals) {
          const Signal &formal = r.signals[f];
          const std::vector<int> actual = formal.kind == input
                                              ? signals_where(c, formal.valued, {input, local})
                                              : signals_where(c, formal.valued, {output, local});
          st.binding.push_back(pick(rng, actual));
        }
      }
      c.stars.push_back(st);
    }
    auto condition = [&](Transition &t) {
      if (o.empty_conditions && chance(rng, 8)) {
        t.empty = true;
      } else if (!s.bool_vars.empty() && chance(rng, 30)) {
        t.value_test = true;
        t.condition = node(rng() % 2 ? Expr::eq : Expr::ne,
                           {leaf(Expr::variable, pick(rng, s.bool_vars)), random_bool(rng, s, 1)});
        if (chance(rng, 40) && !s.pure_read.empty())
          t.condition = node(rng() % 2 ? Expr::and_ : Expr::or_,
                             {t.condition, leaf(Expr::present, pick(rng, s.pure_read))});
        t.text = expr_text(c, t.condition, rng);
      } else if (o.value_tests && chance(rng, 15)) {
        t.value_test = true;
        t.condition = random_value_test(rng, s);
        t.text = expr_text(c, t.condition, rng);
      } else {
        t.condition = random_condition(rng, s, o.condition_depth);
        t.text = condition_text(c, t.condition, rng);
      }
    };
    // Initial transitions: one to the first star, sometimes a second one,
    // conditioned, to any star.
    const int initials = o.second_initials && chance(rng, 15) ? 2 : 1;
    for (int i = 0; i < initials; ++i) {
      Transition t;
      t.target = i == 0 ? first : first + below(rng, n);
      t.kind = rng() % 4 ? 1 : 0;
      t.priority = i == 0 ? -1 : random_priority(rng);
      if (i == 0) {
        t.empty = true;
      } else {
        condition(t);
      }
      if (i == 0 && chance(rng, 5)) {
        t.empty = false;
        t.condition = random_condition(rng, s, 1);
        t.text = condition_text(c, t.condition, rng);
      }
      t.actions = random_actions(rng, s, 1, true);
      c.transitions.push_back(t);
    }
    for (int i = 0; i < n; ++i) {
      const int source = first + i;
      const int count = (n > 1 ? 1 : 0) + below(rng, o.transitions + (n > 1 ? 0 : 1));
      std::vector<int> priorities;
      for (int p = 0; p < count; ++p) priorities.push_back(random_priority(rng));
      if (o.distinct_priorities) {
        std::sort(priorities.begin(), priorities.end());
        priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());
        // At most one default.
        priorities.resize(std::min<size_t>(priorities.size(), static_cast<size_t>(count)));
      }
      std::shuffle(priorities.begin(), priorities.end(), rng);
      for (size_t p = 0; p < priorities.size(); ++p) {
        Transition t;
        t.source = source;
        t.target = p == 0 && n > 1 ? first + (i + 1) % n : first + below(rng, n);
        int kind = below(rng, 4);
        // The transition to the next star keeps the component connected: no
        // suspension (a suspension stays in its star).
        if (kind == 2 && (!o.suspensions || p == 0)) kind = 1;
        if (kind == 3 && !o.normal_terminations) kind = 0;
        t.kind = kind;
        if (kind == 2) t.target = source;
        if (o.final_stars && kind < 2 && p > 0 && chance(rng, 6)) t.target = -1;
        t.priority = priorities[p];
        condition(t);
        t.actions = random_actions(rng, s, 2, true);
        c.transitions.push_back(t);
      }
    }
  }
}

inline void add_pres(std::mt19937 &rng, Chart &c, int count, std::vector<Sig_kind> of) {
  const std::vector<int> pure = signals_where(c, false, of);
  const std::vector<int> valued = signals_where(c, true, of);
  for (int p = 0; p < count; ++p) {
    Pre pre;
    pre.name = "P" + std::to_string(p);
    const bool v = !valued.empty() && (pure.empty() || rng() % 2);
    if (!v && pure.empty()) return;
    pre.signal = pick(rng, v ? valued : pure);
    pre.has_initial = v && rng() % 2;
    c.pres.push_back(pre);
  }
}

inline Chart random_run_chart(std::mt19937 &rng, const Options &top, int index) {
  Options o = top;
  o.components = std::max(1, top.components - 1);
  o.stars = std::max(2, top.stars - 1);
  o.runs = 0;
  o.variables = std::min(top.variables, 1);
  Chart c;
  c.module = "R" + std::to_string(index);
  c.file = "r" + std::to_string(index);
  c.constant_value = 1 + below(rng, 5);
  const int valued = top.run_valued ? 1 : 0;
  add_signals(c, "i", "u", input, 2, valued);
  add_signals(c, "o", "w", output, 2, valued);
  add_signals(c, "l", "m", local, 1, below(rng, 2) * valued);
  for (size_t s = 0; s < c.signals.size(); ++s)
    if (c.signals[s].kind != local) c.formals.push_back(static_cast<int>(s));
  // A run's pres follow its own locals.
  add_pres(rng, c, below(rng, 2), {local});
  random_body(rng, c, o, nullptr);
  return c;
}

}  // namespace detail

inline Chart random_chart(std::mt19937 &rng, const Options &o) {
  Chart c;
  c.module = "top";
  c.file = "top";
  detail::add_signals(c, "a", "V", input, o.pure_inputs, o.valued_inputs);
  detail::add_signals(c, "O", "N", output, o.pure_outputs, o.valued_outputs);
  detail::add_signals(c, "L", "M", local, o.pure_locals, o.valued_locals);
  // Inputs are a, b, c, ... rather than a0, a1, ...
  for (int i = 0; i < o.pure_inputs; ++i) c.signals[i].name = String(1, static_cast<char>('a' + i));
  detail::add_pres(rng, c, o.pres, {random_chart::input, random_chart::local});
  for (int r = 0; r < o.runs; ++r) c.runs.push_back(detail::random_run_chart(rng, o, r));
  detail::random_body(rng, c, o, &c.runs);
  return c;
}

inline String type_of(const Signal &s) { return s.valued ? "integer" : "pure"; }

inline String action_text(const Chart &c, const std::vector<Stmt> &actions, std::mt19937 &rng) {
  String text;
  for (const Stmt &s : actions) text += (text.empty() ? "" : "; ") + detail::stmt_text(c, s, rng);
  return text;
}

// The document of c. Action texts are written with a generator of their own
// (seeded from the chart's size), so that building twice gives one text.
inline std::unique_ptr<znt_tpen_fichier> build(const Chart &c) {
  std::mt19937 rng(static_cast<unsigned>(c.stars.size() * 131 + c.transitions.size()));
  std::list<znt_declaration_variables> ins, outs, locals, vars;
  for (const Signal &s : c.signals)
    (s.kind == input ? ins : s.kind == output ? outs : locals).emplace_back(type_of(s), s.name);
  for (size_t v = 0; v < c.variables.size(); ++v)
    vars.emplace_back(v < c.variable_is_bool.size() && c.variable_is_bool[v] ? "boolean" : "integer",
                      c.variables[v]);
  std::list<znt_declaration_constants> constants{znt_declaration_constants(
      "integer", c.constant_name, {{0, std::to_string(c.constant_value)}})};
  std::list<znt_declaration_pres> pres;
  for (const Pre &p : c.pres)
    pres.emplace_back(p.name, c.signals[p.signal].name,
                      p.has_initial ? c.constant_name : String("---"));
  std::list<znt_declaration_progs> progs;
  for (const Chart &r : c.runs) {
    std::list<znt_declaration_variables> rin, rout;
    for (int f : r.formals)
      (r.signals[f].kind == input ? rin : rout)
          .emplace_back(type_of(r.signals[f]), r.signals[f].name);
    progs.emplace_back(".", r.file, r.module, rin, std::list<znt_declaration_variables>(), rout);
  }
  list_String actions;
  auto action_ids = [&](const std::vector<Stmt> &stmts) {
    list_int ids;
    if (stmts.empty()) return ids;
    ids.push_back(static_cast<int>(actions.size()));
    actions.push_back(action_text(c, stmts, rng));
    return ids;
  };
  std::list<znt_tpen_etat> stars;
  for (size_t i = 0; i < c.stars.size(); ++i) {
    const Star &s = c.stars[i];
    String renaming;
    for (size_t f = 0; f < s.binding.size(); ++f)
      renaming += (f ? "," : "") + c.signals[s.binding[f]].name + "\\" +
                  c.runs[s.run].signals[c.runs[s.run].formals[f]].name;
    stars.emplace_back(s.final ? 2 : 1, s.name, 3.0 * static_cast<double>(i), 3.0,
                       znt_run_instance(s.run, renaming), action_ids(s.actions));
  }
  std::list<znt_tpen_transition> transitions;
  for (const Transition &t : c.transitions)
    transitions.emplace_back(t.source, t.target, t.kind, std::vector<double>(), 0.0, 0.0,
                             t.priority, t.empty ? String() : t.text, action_ids(t.actions));
  auto doc = std::make_unique<znt_tpen_fichier>(
      c.module, 3, list_String{"pure", "integer", "boolean"}, ins,
      std::list<znt_declaration_variables>(), outs, locals, vars, progs,
      std::list<znt_declaration_functions>(), constants, pres, actions);
  doc->parse_etats(stars);
  doc->parse_transitions(transitions);
  doc->raj_pre_post_transitions();
  doc->update_simple_connexite();
  return doc;
}

// Writes c as folder/<c.file>.znt and its run charts beside it; returns the
// chart's path, or "" when a file could not be written.
inline String write(const Chart &c, const String &folder) {
  for (const Chart &r : c.runs)
    if (write(r, folder).empty()) return "";
  const String path = folder + "/" + c.file + ".znt";
  return build(c)->put_znt(path, c.module) ? path : String();
}

inline Trace random_trace(std::mt19937 &rng, const Chart &c, int length) {
  Trace t(length);
  for (Instant &i : t) {
    i.present.assign(c.signals.size(), false);
    i.value.assign(c.signals.size(), 0);
    for (size_t s = 0; s < c.signals.size(); ++s) {
      if (c.signals[s].kind != input) continue;
      i.present[s] = detail::chance(rng, 40);
      i.value[s] = detail::below(rng, 13) - 3;
    }
  }
  return t;
}

inline String trace_line(const Chart &c, const Instant &i) {
  String line;
  for (size_t s = 0; s < c.signals.size(); ++s) {
    if (!i.present[s]) continue;
    line += (line.empty() ? "" : " ") + c.signals[s].name;
    if (c.signals[s].valued) line += "=" + std::to_string(i.value[s]);
  }
  return line;
}

inline String trace_text(const Chart &c, const Trace &t) {
  String text;
  for (const Instant &i : t) text += trace_line(c, i) + "\n";
  return text;
}

}  // namespace random_chart
