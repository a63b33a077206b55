// A reference for what one instant of a random chart (random_chart.h)
// computes, written from the semantics note, independently of simulate/.
//
// Each instant is computed constructively by repeated passes over the
// chart, each pass from the state at the start of the instant and with what
// is known of the signals so far:
// - a pass performs what the knowledge decides (emissions are then sure:
//   "must"), and where a test cannot be decided it explores what could still
//   happen from there with the same knowledge ("can");
// - between passes a signal emitted becomes present, a signal asked for and
//   that nothing can emit any more becomes absent, and the value of a present
//   signal that nothing else can emit becomes known;
// - a pass where nothing waits gives the reaction; a pass that teaches
//   nothing new while something waits is a causality error.
// A transition group (strong, suspension, weak, normal termination, or a
// component's initial transitions) is tested by rank, smaller first, the
// default after every number; a transition is enabled when its condition
// holds and no better-ranked transition of the star of another kind holds
// (a normal termination holds only when the star's run has terminated and
// its condition holds). Runs are fresh at each start, with locals of their
// own for each start (two incarnations may live in one instant); a
// terminated component does nothing.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "random_chart.h"

namespace reference {

using random_chart::Chart;
using random_chart::Expr;
using random_chart::Stmt;

enum Tri { no, yes, unknown };

inline Tri tri_not(Tri a) { return a == unknown ? unknown : a == yes ? no : yes; }
inline Tri tri_and(Tri a, Tri b) {
  if (a == no || b == no) return no;
  return a == yes && b == yes ? yes : unknown;
}
inline Tri tri_or(Tri a, Tri b) { return tri_not(tri_and(tri_not(a), tri_not(b))); }
inline Tri tri_of(bool b) { return b ? yes : no; }

// An integer or boolean, or not known yet.
struct Val {
  bool known = false;
  int64_t v = 0;
};
inline Val known(int64_t v) { return {true, v}; }

// What a chart's reaction shows: the emitted outputs ("O", "N(3)") in
// declaration order, the top components' stars, the whole tree as
// "[0: A [0: X]] [1: B]"; or the error class ("non-determinism",
// "causality", "error") with a short description.
struct Result {
  bool ok = true;
  String error_class, error;
  std::vector<String> outputs;
  std::vector<int> active_stars;
  String states;
};

class Reference {
 public:
  explicit Reference(const Chart &top) : top_(top) {
    describe(top);
    for (const Chart &r : top.runs) describe(r);
    root_ = start_instance(top, "", {}, 0);
  }

  Result react(const random_chart::Instant &in) {
    ++instant_;
    Result result;
    Knowledge k;
    for (size_t s = 0; s < top_.signals.size(); ++s) {
      if (top_.signals[s].kind != random_chart::input) continue;
      const String key = root_.keys[s];
      k.status[key] = in.present[s] ? yes : no;
      if (in.present[s] && top_.signals[s].valued) k.value[key] = in.value[s];
    }
    if (instant_ == 1) root_.start = 1;
    for (int round = 0;; ++round) {
      Pass p(k);
      Instance state = root_;
      current_ = &p;
      react_instance(state, true);
      current_ = nullptr;
      if (!p.error.empty()) {
        result.ok = false;
        result.error_class = p.error_class;
        result.error = p.error;
        return result;
      }
      for (const auto &e : p.must) {
        auto st = k.status.find(e.first);
        if (st != k.status.end() && st->second == no) {
          result.ok = false;
          result.error_class = "reference";
          result.error = e.first + " emitted after it was found absent";
          return result;
        }
      }
      if (!p.waiting) {
        commit(k, p, in);
        root_ = state;
        break;
      }
      // Learn from the pass.
      bool learnt = false;
      for (const auto &e : p.must)
        if (!k.status.count(e.first)) {
          k.status[e.first] = yes;
          learnt = true;
        }
      for (const String &key : p.asked) {
        if (k.status.count(key) || p.can.count(key)) continue;
        k.status[key] = no;
        learnt = true;
      }
      for (const auto &e : k.status)
        if (e.second == yes && !k.value.count(e.first) && !p.can.count(e.first)) {
          auto m = p.must.find(e.first);
          if (m != p.must.end() && !m->second.empty()) {
            k.value[e.first] = m->second.front();
            learnt = true;
          }
        }
      if (!learnt) {
        result.ok = false;
        result.error_class = "causality";
        result.error = "no constructive reaction";
        return result;
      }
    }
    // Outputs in declaration order.
    for (size_t s = 0; s < top_.signals.size(); ++s) {
      if (top_.signals[s].kind != random_chart::output) continue;
      const String &key = root_.keys[s];
      if (!present_now_.count(key)) continue;
      result.outputs.push_back(top_.signals[s].valued
                                   ? top_.signals[s].name + "(" +
                                         std::to_string(history_[key].value) + ")"
                                   : top_.signals[s].name);
    }
    for (const Comp &c : root_.comps) result.active_stars.push_back(c.star);
    result.states = states(root_);
    return result;
  }

 private:
  // One component: not started yet, at a star, or terminated (at a final
  // star, or without star after a transition without target).
  struct Comp {
    bool started = false, terminated = false;
    int star = -1;
  };
  struct Instance {
    const Chart *chart = nullptr;
    String key;
    int start = 0;             // the instant it started
    std::vector<String> keys;  // per signal of its chart
    std::vector<Comp> comps;
    std::vector<Val> vars;
    std::vector<Instance> child;  // per star; running when child[s].chart
  };
  struct Info {
    std::vector<std::vector<int>> components;
    std::vector<std::vector<int>> initial;   // per component, by rank
    std::vector<std::vector<int>> outgoing;  // per star, by rank
  };
  struct Knowledge {
    std::map<String, Tri> status;
    std::map<String, int64_t> value;
  };
  struct Pass {
    explicit Pass(const Knowledge &known) : k(known) {}
    const Knowledge &k;
    std::map<String, std::vector<int64_t>> must;
    std::set<String> can, asked;
    bool waiting = false;
    String error_class, error;
  };
  struct History {
    bool present = false;
    int64_t value = 0;
  };

  const Chart &top_;
  std::map<const Chart *, Info> info_;
  Instance root_;
  std::map<String, History> history_;
  std::set<String> present_now_;
  int instant_ = 0;
  Pass *current_ = nullptr;
  long waits_ = 0;  // tests and statements found waiting, ever

  static int64_t rank(int priority) {
    return priority < 0 ? static_cast<int64_t>(INT_MAX) + 1 : priority;
  }

  void describe(const Chart &c) {
    Info &info = info_[&c];
    auto doc = random_chart::build(c);
    for (const list_int &comp : doc->mes_composantes())
      info.components.emplace_back(comp.begin(), comp.end());
    auto by_rank = [&](int a, int b) {
      const int64_t ra = rank(c.transitions[a].priority), rb = rank(c.transitions[b].priority);
      return ra != rb ? ra < rb : a < b;
    };
    info.outgoing.resize(c.stars.size());
    info.initial.resize(info.components.size());
    for (size_t t = 0; t < c.transitions.size(); ++t) {
      const auto &tr = c.transitions[t];
      if (tr.source >= 0) {
        info.outgoing[tr.source].push_back(static_cast<int>(t));
        continue;
      }
      if (tr.kind == 2 || tr.target < 0) continue;
      for (size_t k = 0; k < info.components.size(); ++k)
        for (int s : info.components[k])
          if (s == tr.target) info.initial[k].push_back(static_cast<int>(t));
    }
    for (auto &o : info.outgoing) std::sort(o.begin(), o.end(), by_rank);
    for (auto &o : info.initial) std::sort(o.begin(), o.end(), by_rank);
  }

  // A run of chart c started now at key, its inputs and outputs being the
  // parent's signals bound.
  Instance start_instance(const Chart &c, const String &key, const std::vector<String> &bound,
                          int start) {
    Instance in;
    in.chart = &c;
    in.key = key;
    in.start = start;
    for (size_t s = 0; s < c.signals.size(); ++s) {
      String k = key + "." + c.signals[s].name;
      for (size_t f = 0; f < c.formals.size(); ++f)
        if (c.formals[f] == static_cast<int>(s) && f < bound.size()) k = bound[f];
      in.keys.push_back(k);
    }
    in.comps.assign(info_[&c].components.size(), Comp());
    in.vars.assign(c.variables.size(), known(0));
    in.child.resize(c.stars.size());
    return in;
  }

  // ---- signals

  Tri status(const String &key) {
    auto s = current_->k.status.find(key);
    if (s != current_->k.status.end()) return s->second;
    current_->asked.insert(key);
    return unknown;
  }
  Val value(const String &key) {
    const Tri st = status(key);
    if (st == no) {
      auto h = history_.find(key);
      return known(h == history_.end() ? 0 : h->second.value);
    }
    if (st == yes) {
      auto v = current_->k.value.find(key);
      if (v != current_->k.value.end()) return known(v->second);
    }
    return Val();
  }
  Tri pre_present(const Instance &in, int pre) {
    if (in.start == instant_) return no;
    auto h = history_.find(in.keys[in.chart->pres[pre].signal]);
    return tri_of(h != history_.end() && h->second.present);
  }
  int64_t pre_value(const Instance &in, int pre) {
    const auto &p = in.chart->pres[pre];
    if (in.start == instant_) return p.has_initial ? in.chart->constant_value : 0;
    auto h = history_.find(in.keys[p.signal]);
    return h == history_.end() ? 0 : h->second.value;
  }

  void wait() {
    current_->waiting = true;
    ++waits_;
  }

  void fail(bool must, const String &error_class, const String &what) {
    if (must && current_->error.empty()) {
      current_->error_class = error_class;
      current_->error = what;
    }
  }

  // ---- expressions: a value, not known yet, or an error (overflow).

  Val eval(Instance &in, const Expr &e, bool must) {
    auto arith = [&](int64_t a, int64_t b, Expr::Op op) {
      int64_t r = 0;
      bool over = op == Expr::add   ? __builtin_add_overflow(a, b, &r)
                  : op == Expr::sub ? __builtin_sub_overflow(a, b, &r)
                                    : __builtin_mul_overflow(a, b, &r);
      if (over) {
        fail(must, "error", "overflow");
        return Val();
      }
      return known(r);
    };
    switch (e.op) {
      case Expr::present: {
        const Tri t = status(in.keys[e.index]);
        return t == unknown ? Val() : known(t == yes);
      }
      case Expr::pre: return known(pre_present(in, e.index) == yes);
      case Expr::value: return value(in.keys[e.index]);
      case Expr::pre_value: return known(pre_value(in, e.index));
      case Expr::variable: return in.vars[e.index];
      case Expr::constant: return known(in.chart->constant_value);
      case Expr::number: return known(e.number_value);
      case Expr::tru: return known(1);
      case Expr::fls: return known(0);
      case Expr::no:
      case Expr::and_:
      case Expr::or_:
      case Expr::xor_:
      case Expr::xnor_: {
        const Tri t = truth(in, e, must);
        return t == unknown ? Val() : known(t == yes);
      }
      default: break;
    }
    const Val a = eval(in, e.kids[0], must);
    if (e.op == Expr::neg) return a.known ? arith(0, a.v, Expr::sub) : Val();
    const Val b = eval(in, e.kids[1], must);
    if (!a.known || !b.known) return Val();
    switch (e.op) {
      case Expr::lt: return known(a.v < b.v);
      case Expr::le: return known(a.v <= b.v);
      case Expr::gt: return known(a.v > b.v);
      case Expr::ge: return known(a.v >= b.v);
      case Expr::eq: return known(a.v == b.v);
      case Expr::ne: return known(a.v != b.v);
      case Expr::mod: return known(a.v % b.v);  // b is 2 to 5
      default: return arith(a.v, b.v, e.op);
    }
  }

  // A condition, three-valued: and/or are known as soon as one side decides.
  Tri truth(Instance &in, const Expr &e, bool must) {
    switch (e.op) {
      case Expr::no: return tri_not(truth(in, e.kids[0], must));
      case Expr::and_: return tri_and(truth(in, e.kids[0], must), truth(in, e.kids[1], must));
      case Expr::or_: return tri_or(truth(in, e.kids[0], must), truth(in, e.kids[1], must));
      case Expr::xor_:
      case Expr::xnor_: {
        const Tri a = truth(in, e.kids[0], must), b = truth(in, e.kids[1], must);
        if (a == unknown || b == unknown) return unknown;
        return tri_of((a != b) == (e.op == Expr::xor_));
      }
      case Expr::pre: return pre_present(in, e.index);
      case Expr::present: return status(in.keys[e.index]);
      default: {
        const Val v = eval(in, e, must);
        return v.known ? tri_of(v.v != 0) : unknown;
      }
    }
  }

  Tri condition(Instance &in, const random_chart::Transition &t, bool must) {
    return t.empty ? yes : truth(in, t.condition, must);
  }

  // ---- actions

  void emit(const String &key, bool must, bool has_value, int64_t v) {
    if (!must) {
      current_->can.insert(key);
      return;
    }
    std::vector<int64_t> &values = current_->must[key];
    if (has_value) {
      if (!values.empty() && values.front() != v)
        fail(true, "error", "emitted twice with different values");
      values.push_back(v);
    }
  }

  // Performs stmts; false when one waits (what the rest can emit is then
  // noted, and the rest is not performed).
  bool perform(Instance &in, const std::vector<Stmt> &stmts, bool must) {
    for (size_t i = 0; i < stmts.size(); ++i) {
      const Stmt &s = stmts[i];
      Val v;
      if (s.kind == Stmt::assign || s.has_value) v = eval(in, s.value, must);
      if ((s.kind == Stmt::assign || s.has_value) && !v.known && must) {
        for (size_t j = i; j < stmts.size(); ++j)
          if (stmts[j].kind == Stmt::emit) current_->can.insert(in.keys[stmts[j].target]);
        wait();
        return false;
      }
      if (s.kind == Stmt::assign) {
        in.vars[s.target] = v;
      } else {
        emit(in.keys[s.target], must, s.has_value, v.v);
      }
    }
    return true;
  }

  // ---- reactions. Each returns whether the component (or instance) has
  // terminated at the end of the instant: yes, no, or unknown while
  // something waits. Without must, nothing is sure: emissions only say what
  // can still be emitted, and undecided tests explore every outcome.

  Tri react_instance(Instance &in, bool must) {
    Tri all = yes;
    for (size_t c = 0; c < in.comps.size(); ++c)
      all = tri_and(all, react_component(in, static_cast<int>(c), must));
    return all;
  }

  static Tri terminated(const Instance &in) {
    for (const Comp &c : in.comps)
      if (!c.terminated) return no;
    return yes;
  }

  // Enters star s (or leaves the chart when s is -1) in component c.
  Tri enter(Instance &in, int c, int s, bool must) {
    Comp &comp = in.comps[c];
    comp.star = s;
    if (s < 0) {
      comp.terminated = true;
      return yes;
    }
    const random_chart::Star &star = in.chart->stars[s];
    comp.terminated = star.final;
    if (!perform(in, star.actions, must)) {
      if (star.run >= 0) start_run(in, s, false);
      return tri_of(star.final);
    }
    if (star.run >= 0) start_run(in, s, must);
    return tri_of(star.final);
  }

  // Runs are the top chart's run charts (runs nest one level).
  void start_run(Instance &in, int s, bool must) {
    const random_chart::Star &star = in.chart->stars[s];
    std::vector<String> bound;
    for (int b : star.binding) bound.push_back(in.keys[b]);
    in.child[s] = start_instance(top_.runs[star.run],
                                 in.key + "/" + std::to_string(s) + "@" + std::to_string(instant_),
                                 bound, instant_);
    react_instance(in.child[s], must);
  }

  // Takes transition t of component c: its actions, the source's run killed,
  // the target entered.
  Tri take(Instance &in, int c, int t, bool must) {
    const random_chart::Transition &tr = in.chart->transitions[t];
    const bool done = perform(in, tr.actions, must);
    if (tr.source >= 0) in.child[tr.source] = Instance();
    return enter(in, c, tr.target, must && done);
  }

  // How a group was decided.
  struct Decision {
    bool decided = false;
    int winner = -1;
    std::vector<int> possible;   // when not decided: the transitions that may win
    bool none_possible = false;  // when not decided: that none may win
  };

  // Tests a group (transitions of kind, or every transition of all when
  // kind is -1: a component's initial transitions); holds gives, for each
  // of all, whether it holds. A transition better ranked and of another kind
  // that holds shadows it.
  Decision decide(Instance &in, const std::vector<int> &all, int kind,
                  const std::vector<Tri> &holds, bool must, const String &where) {
    const auto &trs = in.chart->transitions;
    auto member = [&](size_t i) { return kind < 0 || trs[all[i]].kind == kind; };
    auto rank_at = [&](size_t i) { return rank(trs[all[i]].priority); };
    std::vector<Tri> enabled(all.size(), no);
    for (size_t i = 0; i < all.size(); ++i) {
      if (!member(i)) continue;
      Tri e = holds[i];
      for (size_t j = 0; j < all.size(); ++j)
        if (!member(j) && rank_at(j) < rank_at(i)) e = tri_and(e, tri_not(holds[j]));
      enabled[i] = e;
    }
    Decision d;
    bool undecided = false, certain = false;
    for (size_t i = 0; i < all.size() && !certain;) {
      size_t j = i;
      std::vector<int> yes_at, open_at;  // enabled, and not known disabled
      for (; j < all.size() && rank_at(j) == rank_at(i); ++j) {
        if (!member(j)) continue;
        if (enabled[j] == yes) yes_at.push_back(all[j]);
        if (enabled[j] != no) open_at.push_back(all[j]);
      }
      i = j;
      if (!undecided && open_at.size() == yes_at.size()) {
        if (yes_at.size() == 1) {
          d.decided = true;
          d.winner = yes_at.front();
          return d;
        }
        if (yes_at.size() >= 2) {
          fail(must, "non-determinism", "non-determinism in " + where);
          if (must) {
            d.decided = true;
            return d;
          }
          d.possible = yes_at;
          return d;
        }
        continue;
      }
      undecided = true;
      d.possible.insert(d.possible.end(), open_at.begin(), open_at.end());
      certain = !yes_at.empty();
    }
    if (!undecided) {
      d.decided = true;
      return d;
    }
    d.none_possible = !certain;
    return d;
  }

  // The outcomes of an undecided group, explored without must; then rest
  // (what follows when none wins) when that is possible.
  template <class Rest>
  Tri explore(Instance &in, int c, const Decision &d, Rest rest) {
    // When waiting: the outcomes are explored, nothing is performed.
    Tri result = unknown;
    bool first = true;
    auto join = [&](Tri t) {
      result = first ? t : (result == t ? t : unknown);
      first = false;
    };
    for (int t : d.possible) {
      Instance copy = in;
      if (in.chart->transitions[t].kind == 2) {
        perform(copy, in.chart->transitions[t].actions, false);
        join(no);
      } else {
        join(take(copy, c, t, false));
      }
    }
    if (d.none_possible) {
      Instance copy = in;
      join(rest(copy));
    }
    return first ? no : result;
  }

  Tri react_component(Instance &in, int c, bool must) {
    const Info &info = info_[in.chart];
    Comp &comp = in.comps[c];
    if (comp.terminated) return yes;
    const String where = "component " + std::to_string(c) + " of " + in.key;
    if (!comp.started) {
      comp.started = true;
      const std::vector<int> &group = info.initial[c];
      std::vector<Tri> holds;
      for (int t : group) holds.push_back(condition(in, in.chart->transitions[t], must));
      const Decision d = decide(in, group, -1, holds, must, where);
      if (!d.decided) {
        if (must) wait();
        return explore(in, c, d, [&](Instance &) { return no; });
      }
      if (d.winner < 0) {
        fail(must, "error", "no initial transition enabled in " + where);
        return no;
      }
      return take(in, c, d.winner, must);
    }
    return react_star(in, c, 1, must);
  }

  // The star's reaction from phase on: 1 strong, 2 suspension, 4 body, 0 weak,
  // 3 normal termination.
  Tri react_star(Instance &in, int c, int phase, bool must) {
    const Info &info = info_[in.chart];
    const int s = in.comps[c].star;
    const random_chart::Star &star = in.chart->stars[s];
    const std::vector<int> &all = info.outgoing[s];
    const String where = "star " + star.name + " of " + in.key;
    Instance *run = star.run >= 0 && in.child[s].chart ? &in.child[s] : nullptr;
    auto group = [&](int kind, Tri run_done, int next) -> Tri {
      const Decision d = decide(in, all, kind, holds(in, s, run_done, must), must, where);
      if (!d.decided) {
        if (must) wait();
        return explore(in, c, d, [&](Instance &copy) {
          return next < 0 ? no : react_star(copy, c, next, false);
        });
      }
      if (d.winner < 0) return next < 0 ? no : react_star(in, c, next, must);
      if (kind == 2) {
        perform(in, in.chart->transitions[d.winner].actions, must);
        return no;
      }
      return take(in, c, d.winner, must);
    };
    const Tri before = run ? terminated(*run) : no;
    switch (phase) {
      case 1: return group(1, before, 2);
      case 2: return group(2, before, 4);
      case 4: {
        Tri run_done = no;
        bool done = perform(in, star.actions, must);
        if (run) {
          const long waits = waits_;
          run_done = react_instance(*run, must && done);
          done = done && waits_ == waits;
          if (must && run_done != unknown && done) run_done = terminated(*run);
        }
        // When the body waits, what follows is only explored.
        return after_body(in, c, run_done, must && done, 0);
      }
      default: return no;
    }
  }

  // Whether each transition of star s holds; a normal termination holds
  // only when the star's run has terminated (run_done).
  std::vector<Tri> holds(Instance &in, int s, Tri run_done, bool must) {
    const bool has_run = in.chart->stars[s].run >= 0 && in.child[s].chart;
    std::vector<Tri> h;
    for (int t : info_[in.chart].outgoing[s]) {
      const auto &tr = in.chart->transitions[t];
      const Tri cond = condition(in, tr, must);
      h.push_back(tr.kind != 3 ? cond : has_run ? tri_and(run_done, cond) : no);
    }
    return h;
  }

  // The weak group (from kind 0), then the normal termination group.
  Tri after_body(Instance &in, int c, Tri run_done, bool must, int from_kind) {
    const int s = in.comps[c].star;
    const std::vector<int> &all = info_[in.chart].outgoing[s];
    const String where = "star " + in.chart->stars[s].name + " of " + in.key;
    const std::vector<Tri> h = holds(in, s, run_done, must);
    for (int kind : {0, 3}) {
      if (kind == 0 && from_kind != 0) continue;
      const Decision d = decide(in, all, kind, h, must, where);
      if (!d.decided) {
        if (must) wait();
        return explore(in, c, d, [&](Instance &copy) {
          return kind == 0 ? after_body(copy, c, run_done, false, 3) : no;
        });
      }
      if (d.winner >= 0) return take(in, c, d.winner, must);
    }
    return no;
  }

  void commit(const Knowledge &k, const Pass &p, const random_chart::Instant &in) {
    present_now_.clear();
    for (auto &h : history_) h.second.present = false;
    for (const auto &e : k.status)
      if (e.second == yes) present_now_.insert(e.first);
    for (const auto &e : p.must) present_now_.insert(e.first);
    for (const String &key : present_now_) {
      History &h = history_[key];
      h.present = true;
      auto m = p.must.find(key);
      if (m != p.must.end() && !m->second.empty()) h.value = m->second.front();
    }
    for (size_t s = 0; s < top_.signals.size(); ++s)
      if (top_.signals[s].kind == random_chart::input && top_.signals[s].valued && in.present[s])
        history_[root_.keys[s]].value = in.value[s];
  }

  String states(const Instance &in) const {
    String text;
    for (size_t i = 0; i < in.comps.size(); ++i) {
      if (i) text += " ";
      text += "[" + std::to_string(i) + ":";
      const int s = in.comps[i].star;
      if (s >= 0) {
        text += " " + in.chart->stars[s].name;
        if (in.child[s].chart) text += " " + states(in.child[s]);
      }
      text += "]";
    }
    return text;
  }
};

}  // namespace reference
