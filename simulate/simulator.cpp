// The reaction engine: reads the compiled chart (semantics/) and computes
// each instant constructively (docs/semantics.md). The compiled chart gives
// the static instance tree; this file keeps what changes: current stars,
// phases, signal statuses and values, variables.
#include "simulate/simulator.h"

#include <algorithm>

#include "semantics/compiled_chart.h"

namespace zsim {

namespace {

using zsem::Statement;
using zsem::Expr;
using zsem::Node;
using zsem::Op;

String quoted(const String &s) { return "\"" + s + "\""; }

// For example, (1, true) gives "true" and (-5, false) gives "-5".
String value_text(int64_t v, bool is_bool) {
  if (is_bool) return v ? "true" : "false";
  return std::to_string(v);
}

enum Phase {
  ph_init, ph_strong, ph_suspend, ph_todo, ph_body_child, ph_weak, ph_normal, ph_after_trans,
  ph_start_child, ph_enter_child, ph_done
};

struct Comp {
  int star = -1;
  Phase phase = ph_done;
  // Set by take() and by the star phases before switching to ph_todo.
  Phase after = ph_done;  // phase once the statements to do are done
  std::vector<const Statement *> todo;
  // pc stays put while a statement waits, so statements already done are not run again.
  size_t pc = 0;
  int taken = -1;  // transition taken in this instant
};

struct Value {
  // State 0 is not a failure. It means the value is not yet decided in this instant, and the
  // evaluation is retried after more of the instant is known.
  int state = 0;  // 0 unknown, 1 known, 2 error
  bool is_bool = false;
  int64_t v = 0;
};

// Tracks one variable within one instant: the first component that read or wrote it, whether
// another component has touched it since, and whether it was written. A use in a new instant
// resets the record, so nothing is cleared between instants.
struct Var_use {
  int instant = -1;
  const Comp *first = nullptr;
  bool shared = false;
  bool written = false;
};

// One incarnation of a signal in the current instant. A run's locals and
// pres have two incarnations (banks): a run left and entered again in one
// instant reacts for the last time with one and starts with the other.
struct Signal {
  int status = 0;  // 0 unknown, 1 present, 2 absent
  // No emission can still change the value in this instant, so a read of the value may proceed.
  bool final_value = false;
  bool emitted = false;
  int64_t value = 0;
  // The signal's status and value at the end of the last instant, which its pre shows at the start
  // of the next.
  bool prev_present = false;
  int64_t prev_value = 0;
  // An index into Engine::sigs, not a slot.
  int pre_of = -1;  // pre: the incarnation it follows
};

}  // namespace

struct Instance {
  const zsem::Instance *ci = nullptr;
  const zsem::Module *m = nullptr;
  int index = 0;
  int subtree_end = 0;  // instances index..subtree_end-1 are this one and below
  Instance *parent = nullptr;
  // Each entry is an index into Engine::sigs, as given by map_signals.
  std::vector<int> sig;  // slot -> incarnation
  int bank = 0;
  // Used by start() and next_bank() to tell whether a restart in the same instant needs the other
  // bank.
  int killed_at = -1;  // the instant it was last killed
  std::vector<Value> vars;
  std::vector<Var_use> var_use;
  // nullptr for a star that has no run.
  std::vector<Instance *> child;  // per star
  std::vector<Comp> comps;
  bool active = false;
};

struct Engine {
  std::unique_ptr<const zsem::Compiled_chart> cc;
  std::vector<std::unique_ptr<Instance>> insts;  // by compiled instance index
  Instance *top = nullptr;
  // Compiled signal g in bank b is at g + b * signal_count(). With 10 signals, signal 3 in bank 1
  // is at 13.
  std::vector<Signal> sigs;  // bank 0 then bank 1, each as compiled signals
  // The number of reactions begun since reset. It is 0 before the first, and 1 during the first.
  int instant = 0;
  bool stopped = false;
  String error;
  // Set only while react() runs; take() records fired transitions into it.
  Reaction *reaction = nullptr;

  int signal_count() const { return static_cast<int>(cc->signals.size()); }

  // ---- loading -----------------------------------------------------------

  void build();

  // ---- incarnations ------------------------------------------------------

  // The incarnation of compiled signal g as the running instances see it.
  int current(int g) const { return g + signal_count() * insts[cc->signals[g].instance]->bank; }
  // The bank an instance will use when it starts later in this instant.
  int next_bank(const Instance &in) const {
    // Matches start(). A run that is active now is killed before it restarts, and a run already
    // killed in this instant restarts on the other bank.
    return in.active || in.killed_at == instant ? 1 - in.bank : in.bank;
  }
  // The incarnation of g emitted by a start of `root` still to come.
  int future(int g, const Instance *root) const {
    const Instance &owner = *insts[cc->signals[g].instance];
    // Only signals owned by root or an instance below it (index in root's subtree range) move to
    // the next bank. The rest keep their current incarnation, as they do when root is null.
    if (!root || owner.index < root->index || owner.index >= root->subtree_end) return current(g);
    return g + signal_count() * next_bank(owner);
  }
  void map_signals(Instance &in);

  // ---- reacting ----------------------------------------------------------

  void start(Instance &in);
  void kill(Instance &in);
  void prepare(Instance &in);
  bool step_instance(Instance &in);
  bool step_comp(Instance &in, Comp &c, int ci);
  bool done(const Instance &in) const;
  bool terminated(const Instance &in) const;
  bool comp_terminated(const Instance &in, const Comp &c) const;
  Value eval(Instance &in, const Expr &e, int node, const Comp *who, bool track);
  bool known_true(Instance &in, int t);
  bool known_false(Instance &in, int t);
  bool enabled_nt(Instance &in, int t);
  bool holds_yes(Instance &in, int t);
  bool holds_no(Instance &in, int t);
  bool surely_enabled(Instance &in, int t);
  bool dead(Instance &in, const Comp &c, int t);
  bool can_end(Instance &in);
  bool comp_can_end(Instance &in, const Comp &c, int ci);
  bool may_end_by(Instance &in, const Comp &c, const std::vector<int> &group);
  bool body_dead(Instance &in, const Comp &c);
  int fresh_value(const Instance &x, const Expr &e, int node, const std::vector<char> &absent);
  void start_can(Instance &x, std::vector<int> &out);
  void entering_can(Instance &in, int target, std::vector<int> &out);
  int test_group(Instance &in, Comp &c, const std::vector<int> &group, int &chosen);
  int shadowed(Instance &in, Comp &c, int star, int kind, int64_t rank);
  int exec(Instance &in, Comp &c, const Statement &s);
  void take(Instance &in, Comp &c, int t);
  void potential(Instance &in, std::vector<char> &marks);
  void potential_comp(Instance &in, Comp &c, int ci, std::vector<char> &marks);
  void add_group(Instance &in, const Comp &c, const std::vector<int> &group,
                 std::vector<char> &marks);
  void add_emits(const std::vector<int> &emits, const Instance *root, std::vector<char> &marks);
  void add_entering(Instance &in, int target, std::vector<char> &marks);
  bool settle();
  String waiting(Instance &in);
  String states(const Instance &in) const;

  const String &where(const Instance &in) const { return in.ci->where; }
  String trans_name(const Instance &in, int t) const;
  String star_name(const Instance &in, int s) const {
    return "star " + in.m->stars[s].name + where(in);
  }
  String signal_name(int incarnation) const {
    return cc->signals[incarnation % signal_count()].name;
  }
};

// ---------------------------------------------------------------------------
// Loading

String Engine::trans_name(const Instance &in, int t) const {
  const zsem::Transition &tr = in.m->transitions[t];
  String from = tr.source < 0 ? String("initial") : in.m->stars[tr.source].name;
  String to = tr.target < 0 ? String("final") : in.m->stars[tr.target].name;
  return "transition " + std::to_string(t) + " (" + from + " -> " + to + ")" + where(in);
}

void Engine::build() {
  const int n = signal_count();
  // Two incarnations of every compiled signal, bank 0 first.
  sigs.assign(2 * static_cast<size_t>(n), Signal());
  for (size_t i = 0; i < cc->instances.size(); ++i) {
    auto in = std::make_unique<Instance>();
    in->ci = &cc->instances[i];
    in->m = &cc->module_of(*in->ci);
    in->index = static_cast<int>(i);
    in->vars.assign(in->m->variables.size(), Value());
    in->var_use.assign(in->m->variables.size(), Var_use());
    in->comps.assign(in->m->components.size(), Comp());
    insts.push_back(std::move(in));
  }
  // Walking from the last index down lets each instance read the subtree_end of any child with a
  // higher index, already computed.
  for (size_t i = insts.size(); i-- > 0;) {
    Instance &in = *insts[i];
    in.subtree_end = in.index + 1;
    in.parent = in.ci->parent >= 0 ? insts[in.ci->parent].get() : nullptr;
    for (int c : in.ci->child) {
      in.child.push_back(c >= 0 ? insts[c].get() : nullptr);
      if (c >= 0) in.subtree_end = std::max(in.subtree_end, insts[c]->subtree_end);
    }
  }
  // Only the top's slots are mapped here. Other instances map theirs at each start, after their
  // bank may have changed.
  top = insts[0].get();
  map_signals(*top);
}

// The instance's slots to incarnations: its locals and pres in its bank,
// its inputs and outputs its parent's.
void Engine::map_signals(Instance &in) {
  const std::vector<int> &of = in.ci->signal_of;
  in.sig.resize(of.size());
  // Slots are mapped through current(), so each uses the bank of the instance that owns the
  // signal.
  for (size_t s = 0; s < of.size(); ++s) in.sig[s] = current(of[s]);
  // Links each pre incarnation to the incarnation it follows in this mapping; react() reads that
  // link at the start of each instant.
  for (size_t s = 0; s < of.size(); ++s)
    if (in.m->signals[s].kind == zsem::Signal_kind::pre)
      sigs[in.sig[s]].pre_of = in.sig[in.m->signals[s].pre_of];
}

namespace {

// Collects compiled-signal indices, not incarnations; add_emits maps them later.
void emits_of(const Instance &in, const std::vector<Statement> &stmts, std::vector<int> &to) {
  for (const Statement &s : stmts)
    if (s.kind == Statement::emit) to.push_back(in.ci->signal_of[s.slot]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reacting

// A run starts fresh: a new incarnation of its locals when the old one
// reacted in this instant, locals absent with their values back to 0, pres
// absent with their initial values, variables at 0 (false).
void Engine::start(Instance &in) {
  // Only a run killed in this very instant switches bank. The top instance never switches.
  if (in.killed_at == instant && in.parent) in.bank = 1 - in.bank;
  in.active = true;
  if (in.parent) {
    // Must follow the bank switch so that sig points at the new incarnations.
    map_signals(in);
    for (size_t s = 0; s < in.sig.size(); ++s) {
      const zsem::Signal &slot = in.m->signals[s];
      if (slot.kind != zsem::Signal_kind::local && slot.kind != zsem::Signal_kind::pre) continue;
      Signal &g = sigs[in.sig[s]];
      // Everything but pre_of is reset; pre_of was just set by map_signals.
      g = Signal{0, false, false, 0, false, 0, g.pre_of};
      // A pre starts absent, with a final value equal to its declared initial value.
      if (slot.kind == zsem::Signal_kind::pre) {
        g.status = 2;
        g.final_value = true;
        g.value = slot.initial;
      }
    }
  }
  // Variables restart known, at 0, which reads as false for booleans.
  for (size_t v = 0; v < in.vars.size(); ++v) {
    in.vars[v] = Value();
    in.vars[v].state = 1;
    in.vars[v].is_bool = in.m->variables[v].is_bool;
    in.var_use[v] = Var_use();
  }
  // Every component goes back to ph_init with no star.
  for (Comp &c : in.comps) {
    c = Comp();
    c.phase = ph_init;
  }
  // Any child run still active is killed, which also marks it as killed in this instant.
  for (Instance *ch : in.child)
    if (ch && ch->active) kill(*ch);
}

void Engine::kill(Instance &in) {
  // Only flags the run and its active descendants. Their stars, variables and signals stay as they
  // are until a start resets them.
  in.active = false;
  in.killed_at = instant;
  for (Instance *ch : in.child)
    if (ch && ch->active) kill(*ch);
}

// A terminated component does nothing more.
void Engine::prepare(Instance &in) {
  // Runs at the start of every instant after the first, from the top down.
  for (Comp &c : in.comps) {
    c.taken = -1;
    c.todo.clear();
    c.pc = 0;
    // A component that is not terminated has c.star >= 0, so child[c.star] below is in range.
    if (comp_terminated(in, c)) {
      c.phase = ph_done;
      continue;
    }
    c.phase = ph_strong;
    Instance *ch = in.child[c.star];
    if (ch && ch->active) prepare(*ch);
  }
}

bool Engine::done(const Instance &in) const {
  // An instance with no components counts as both done and terminated.
  for (const Comp &c : in.comps)
    if (c.phase != ph_done) return false;
  return true;
}

bool Engine::comp_terminated(const Instance &in, const Comp &c) const {
  return c.star < 0 || in.m->stars[c.star].final;
}

bool Engine::terminated(const Instance &in) const {
  for (const Comp &c : in.comps)
    if (!comp_terminated(in, c)) return false;
  return true;
}

// Three-valued evaluation: known, unknown (state 0, waiting on more of the instant) or error. With
// track set, variable reads count toward the concurrent-use rule and messages go to error. Without
// it, who may be null and an error only yields state 2.
Value Engine::eval(Instance &in, const Expr &e, int node, const Comp *who, bool track) {
  Value r;
  // The empty condition is true.
  if (node < 0) {  // the empty condition
    r.state = 1;
    r.is_bool = true;
    r.v = 1;
    return r;
  }
  const Node &n = e.nodes[node];
  auto err = [&](const String &message) {
    if (track) error = message;
    Value x;
    x.state = 2;
    return x;
  };
  auto boolean = [&](int state, bool v) {
    Value x;
    x.state = state;
    x.is_bool = true;
    x.v = v;
    return x;
  };
  switch (n.op) {
    case Op::Const:
      r.state = 1;
      r.is_bool = n.kbool;
      r.v = n.k;
      return r;
    case Op::Sig: {
      const Signal &g = sigs[in.sig[n.slot]];
      // Presence is known once the status is decided; present reads as true.
      return boolean(g.status == 0 ? 0 : 1, g.status == 1);
    }
    case Op::SigVal: {
      const Signal &g = sigs[in.sig[n.slot]];
      r.is_bool = in.m->signals[n.slot].is_bool;
      r.v = g.value;
      // The value is known when the signal is absent, giving the value it holds, or present with
      // its value final. A present signal whose value is not final could still be emitted with a
      // value.
      r.state = g.status == 2 || (g.status == 1 && g.final_value) ? 1 : 0;
      return r;
    }
    case Op::Var: {
      if (track) {
        Var_use &u = in.var_use[n.slot];
        // The first use in an instant records who. A use by any other component marks the variable
        // shared, which is an error once it is written.
        if (u.instant != instant) u = Var_use{instant, who, false, false};
        if (u.first != who) u.shared = true;
        if (u.shared && u.written)
          return err("variable " + quoted(in.m->variables[n.slot].name) +
                     " is used by concurrent components in one instant");
      }
      return in.vars[n.slot];
    }
    case Op::Not: {
      Value a = eval(in, e, n.a, who, track);
      if (a.state == 2) return a;
      if (a.state == 1 && !a.is_bool) return err("type error: not of an integer");
      return boolean(a.state, !a.v);
    }
    case Op::And:
    case Op::Or: {
      Value a = eval(in, e, n.a, who, track);
      if (a.state == 2) return a;
      Value b = eval(in, e, n.b, who, track);
      if (b.state == 2) return b;
      if ((a.state == 1 && !a.is_bool) || (b.state == 1 && !b.is_bool))
        return err("type error: and/or of an integer");
      // The dominant value decides alone: a known true operand for Or, a known false one for And.
      // Or(unknown, true) is true, while And(unknown, true) stays unknown. Both operands are
      // evaluated first, so an error in either comes back before this test.
      const bool dominant = n.op == Op::Or;  // the value that decides alone
      if ((a.state == 1 && (a.v != 0) == dominant) || (b.state == 1 && (b.v != 0) == dominant))
        return boolean(1, dominant);
      if (a.state == 0 || b.state == 0) return boolean(0, false);
      return boolean(1, !dominant);
    }
    default:
      break;
  }
  // Operators needing every operand.
  Value a = eval(in, e, n.a, who, track);
  if (a.state == 2) return a;
  Value b;
  if (n.b >= 0) {
    b = eval(in, e, n.b, who, track);
    if (b.state == 2) return b;
  }
  // From here an unknown operand makes the result unknown. Unary nodes have b = -1, so only a is
  // evaluated.
  if (a.state == 0 || (n.b >= 0 && b.state == 0)) return Value();
  int64_t x = a.v, y = b.v, z = 0;
  switch (n.op) {
    case Op::Xor:
    case Op::Xnor:
      if (!a.is_bool || !b.is_bool) return err("type error: xor of an integer");
      return boolean(1, (n.op == Op::Xor) == (x != y));
    case Op::Eq:
    case Op::Ne:
      if (a.is_bool != b.is_bool) return err("type error: comparison of a boolean and an integer");
      return boolean(1, (n.op == Op::Eq) == (x == y));
    default:
      break;
  }
  if (a.is_bool || (n.b >= 0 && b.is_bool)) return err("type error: arithmetic on a boolean");
  switch (n.op) {
    case Op::Neg:
      // Negating INT64_MIN is the one case that overflows.
      if (__builtin_sub_overflow(int64_t(0), x, &z)) return err("integer overflow");
      break;
    case Op::Add:
      if (__builtin_add_overflow(x, y, &z)) return err("integer overflow");
      break;
    case Op::Sub:
      if (__builtin_sub_overflow(x, y, &z)) return err("integer overflow");
      break;
    case Op::Mul:
      if (__builtin_mul_overflow(x, y, &z)) return err("integer overflow");
      break;
    case Op::Div:
    case Op::Mod:
      if (y == 0) return err("division by zero");
      // INT64_MIN / -1 overflows. Otherwise division truncates toward zero: -7 / 2 is -3 and -7 %
      // 2 is -1.
      if (x == INT64_MIN && y == -1) return err("integer overflow");
      z = n.op == Op::Div ? x / y : x % y;
      break;
    case Op::Lt: return boolean(1, x < y);
    case Op::Le: return boolean(1, x <= y);
    case Op::Gt: return boolean(1, x > y);
    case Op::Ge: return boolean(1, x >= y);
    default: return err("unsupported operator");
  }
  r.state = 1;
  r.v = z;
  return r;
}

bool Engine::known_true(Instance &in, int t) {
  const zsem::Transition &tr = in.m->transitions[t];
  // An untracked read for the static analyses, which must not record variable uses or set error.
  const Value v = eval(in, tr.condition.tree, tr.condition.tree.root, nullptr, false);
  return v.state == 1 && v.is_bool && v.v;
}

bool Engine::known_false(Instance &in, int t) {
  const zsem::Transition &tr = in.m->transitions[t];
  const Value v = eval(in, tr.condition.tree, tr.condition.tree.root, nullptr, false);
  return v.state == 1 && v.is_bool && !v.v;
}

// A normal termination transition is enabled only once its star's run has
// terminated; before that it shadows nothing.
bool Engine::enabled_nt(Instance &in, int t) {
  const zsem::Transition &tr = in.m->transitions[t];
  const Instance *ch = tr.source >= 0 ? in.child[tr.source] : nullptr;
  // A star without a run never enables its normal termination transitions.
  return ch && terminated(*ch);
}

// Whether transition t holds now (yes) or surely not (no): its condition,
// and for a normal termination one also its run having terminated.
bool Engine::holds_yes(Instance &in, int t) {
  const zsem::Transition &tr = in.m->transitions[t];
  if (tr.kind == zsem::normal_termination && tr.source >= 0 && !enabled_nt(in, t)) return false;
  return known_true(in, t);
}

bool Engine::holds_no(Instance &in, int t) {
  const zsem::Transition &tr = in.m->transitions[t];
  if (tr.kind == zsem::normal_termination && tr.source >= 0 && !enabled_nt(in, t)) return true;
  return known_false(in, t);
}

// Enabled for sure: it holds and every transition of another kind of its
// star with a better rank surely does not (three-valued, as the tests read
// it: no case analysis).
bool Engine::surely_enabled(Instance &in, int t) {
  // The source's outgoing list is scanned in order, and the scan stops at the first transition
  // whose rank does not shadow t's. Initial transitions have no source and no star rivals here.
  if (!holds_yes(in, t)) return false;
  const zsem::Transition &tr = in.m->transitions[t];
  if (tr.source < 0) return true;
  for (int o : in.m->stars[tr.source].outgoing) {
    const zsem::Transition &other = in.m->transitions[o];
    if (!zsem::shadows(other.rank, tr.rank)) break;
    if (other.kind != tr.kind && !holds_no(in, o)) return false;
  }
  return true;
}

// A test is dead when a transition of its star of another kind and a better
// rank holds, or one of its own group (or of the same component's start)
// of a better rank is surely enabled: that one, or a better one, is taken.
bool Engine::dead(Instance &in, const Comp &c, int t) {
  const zsem::Transition &tr = in.m->transitions[t];
  // For an initial transition, the rivals are the component's initial list, found from c's
  // position in in.comps.
  const std::vector<int> &all = tr.source >= 0
                                    ? in.m->stars[tr.source].outgoing
                                    : in.m->components[static_cast<size_t>(&c - in.comps.data())].initial;
  for (int o : all) {
    const zsem::Transition &other = in.m->transitions[o];
    if (!zsem::shadows(other.rank, tr.rank)) break;
    // A rival of another kind only has to hold. One of the same kind must also be surely enabled,
    // which rules out its own rivals of another kind.
    if (other.kind != tr.kind ? holds_yes(in, o) : surely_enabled(in, o)) return true;
  }
  return false;
}

// Whether the transitions of group may still end the component in this
// instant (a target that is final, or none).
bool Engine::may_end_by(Instance &in, const Comp &c, const std::vector<int> &group) {
  // Only a transition leaving the component (no target) or going to a final star can end it. Such
  // a transition counts unless it is known false or dead.
  for (int t : group) {
    const zsem::Transition &tr = in.m->transitions[t];
    if (tr.target >= 0 && !in.m->stars[tr.target].final) continue;
    if (!known_false(in, t) && !dead(in, c, t)) return true;
  }
  return false;
}

// Whether the component could still be terminated when this instant ends. Once a transition is
// taken, its target decides. While the star's groups are still to test, any live transition to a
// final star or out of the component may end it.
bool Engine::comp_can_end(Instance &in, const Comp &c, int ci) {
  switch (c.phase) {
    case ph_done:
      return comp_terminated(in, c);
    case ph_init:
      return may_end_by(in, c, in.m->components[ci].initial);
    case ph_after_trans:
      return in.m->transitions[c.taken].target < 0 ||
             in.m->stars[in.m->transitions[c.taken].target].final;
    case ph_todo:
      if (c.after == ph_after_trans) {
        const int target = in.m->transitions[c.taken].target;
        return target < 0 || in.m->stars[target].final;
      }
      // After a suspension transition (after == ph_done), or with the target's run still to start,
      // the star will not change again, so it decides.
      if (c.after == ph_start_child || c.after == ph_done) return comp_terminated(in, c);
      break;
    case ph_start_child:
    case ph_enter_child:
      return comp_terminated(in, c);
    default:
      break;
  }
  // Groups still to be tested.
  const zsem::Star &st = in.m->stars[c.star];
  // Strong transitions count in every phase before weak, weak ones in every phase before normal,
  // and normal termination ones in all of them.
  const bool strong_left = c.phase != ph_weak && c.phase != ph_normal;
  return (strong_left && may_end_by(in, c, st.strong)) ||
         (c.phase != ph_normal && may_end_by(in, c, st.weak)) ||
         may_end_by(in, c, st.normal_termination);
}

bool Engine::can_end(Instance &in) {
  for (size_t i = 0; i < in.comps.size(); ++i)
    if (!comp_can_end(in, in.comps[i], static_cast<int>(i))) return false;
  return true;
}

// 0 waits, 1 none enabled, 2 chosen, 3 error.
int Engine::test_group(Instance &in, Comp &c, const std::vector<int> &group, int &chosen) {
  // Walks the group level by level, a level being a run of consecutive transitions of equal rank:
  // ranks 1,1,2 give levels {1,1} and {2}. A level whose conditions are all known false is passed
  // over. The first other level decides: wait if any condition is unknown, error if two hold, else
  // the one that holds.
  size_t i = 0;
  while (i < group.size()) {
    const int64_t rank = in.m->transitions[group[i]].rank;
    int first = -1, second = -1;
    bool unknown = false;
    for (; i < group.size() && in.m->transitions[group[i]].rank == rank; ++i) {
      const zsem::Transition &t = in.m->transitions[group[i]];
      Value v = eval(in, t.condition.tree, t.condition.tree.root, &c, true);
      if (v.state == 2) {
        error = trans_name(in, group[i]) + ": cannot evaluate condition " +
                quoted(t.condition.text) + ": " + error;
        return 3;
      }
      if (v.state == 1 && !v.is_bool) {
        error = trans_name(in, group[i]) + ": condition " + quoted(t.condition.text) +
                " is not a boolean";
        return 3;
      }
      if (v.state == 0) unknown = true;
      // The first true transition goes to first and the next to second. Later ones are not
      // recorded, since two already make the error.
      if (v.state == 1 && v.v) (first < 0 ? first : second) = group[i];
    }
    if (!unknown && first < 0) continue;
    // Priorities are the star's, whatever the kind: a transition of another
    // kind with a better rank that is enabled shadows this level and every
    // later one, even while this level still waits.
    const zsem::Transition &t = in.m->transitions[group[i - 1]];
    // Shadowing is checked even while the level waits. An enabled rival of another kind with a
    // better rank makes the group report none enabled (1), so the component moves on to its next
    // group.
    if (t.source >= 0) {
      const int s = shadowed(in, c, t.source, t.kind, rank);
      if (s != 1) return s == 2 ? 1 : s;
    }
    if (unknown) return 0;
    if (second >= 0) {
      String place = t.source >= 0 ? star_name(in, t.source) : "component" + where(in);
      error = "non-determinism in " + place + ": " + trans_name(in, first) + " and " +
              trans_name(in, second) + " are both enabled";
      return 3;
    }
    chosen = first;
    return 2;
  }
  return 1;
}

// Whether a transition of star, of another kind than kind and of a better
// rank, is enabled: 0 waits, 1 no, 2 yes, 3 error. A normal termination
// transition counts only once the star's run has terminated.
int Engine::shadowed(Instance &in, Comp &c, int star, int kind, int64_t rank) {
  bool unknown = false;
  // Returns yes at the first rival known true, even if others are still unknown.
  for (int o : in.m->stars[star].outgoing) {
    const zsem::Transition &t = in.m->transitions[o];
    if (!zsem::shadows(t.rank, rank)) break;
    if (t.kind == kind) continue;
    if (t.kind == zsem::normal_termination && !enabled_nt(in, o)) continue;
    Value v = eval(in, t.condition.tree, t.condition.tree.root, &c, true);
    if (v.state == 2) {
      error = trans_name(in, o) + ": cannot evaluate condition " + quoted(t.condition.text) +
              ": " + error;
      return 3;
    }
    if (v.state == 1 && v.v) return 2;
    if (v.state == 0) unknown = true;
  }
  return unknown ? 0 : 1;
}

// 0 waits, 1 done, 2 error.
int Engine::exec(Instance &in, Comp &c, const Statement &s) {
  Value v;
  // A pure emission has root -1 and skips evaluation. A wait on an unknown value records nothing,
  // so the statement is simply retried later.
  if (s.value.root >= 0) {
    v = eval(in, s.value, s.value.root, &c, true);
    if (v.state == 2) return 2;
    if (v.state == 0) return 0;
  }
  if (s.kind == Statement::assign) {
    if (v.is_bool != in.m->variables[s.slot].is_bool) {
      error = "type error: assignment to " + quoted(in.m->variables[s.slot].name);
      return 2;
    }
    Var_use &u = in.var_use[s.slot];
    if (u.instant != instant) u = Var_use{instant, &c, false, false};
    if (u.first != &c) u.shared = true;
    // The variable is marked written before the shared check, so another component's later read
    // also fails, in eval.
    u.written = true;
    if (u.shared) {
      error = "variable " + quoted(in.m->variables[s.slot].name) +
              " is used by concurrent components in one instant";
      return 2;
    }
    in.vars[s.slot] = v;
    return 1;
  }
  Signal &g = sigs[in.sig[s.slot]];
  const zsem::Signal &decl = in.m->signals[s.slot];
  const String name = signal_name(in.sig[s.slot]);
  if (decl.valued && v.is_bool != decl.is_bool) {
    error = "type error: value of " + quoted(name);
    return 2;
  }
  // Emitting a signal already decided absent contradicts that decision. Re-emitting with the same
  // value is allowed.
  if (g.status == 2) {
    error = "causality cycle: " + quoted(name) + " emitted after it was found absent";
    return 2;
  }
  if (decl.valued && g.emitted && g.value != v.v) {
    error = "signal " + quoted(name) + " emitted twice with different values";
    return 2;
  }
  g.status = 1;
  g.emitted = true;
  if (decl.valued) g.value = v.v;
  return 1;
}

void Engine::take(Instance &in, Comp &c, int t) {
  const zsem::Transition &tr = in.m->transitions[t];
  c.taken = t;
  // Fired transitions go into the top-level list only for the top instance, and into the
  // per-instance list for every instance.
  if (!in.parent) reaction->fired_transitions.push_back(t);
  reaction->instances[static_cast<size_t>(in.index)].fired.push_back(t);
  c.todo.clear();
  c.pc = 0;
  for (const Statement &s : tr.actions) c.todo.push_back(&s);
  // A suspension transition ends the component's instant in the same star, without running the
  // body. Any other transition goes on to leave the star.
  c.after = tr.kind == zsem::suspension ? ph_done : ph_after_trans;
  c.phase = ph_todo;
}

// Advances the component as far as it can in one call, stopping on a wait, on an error or at done.
// The result says whether anything changed, which react() uses to choose between stepping again
// and settling signals.
bool Engine::step_comp(Instance &in, Comp &c, int ci) {
  bool progress = false;
  for (;;) {
    if (!error.empty()) return progress;
    const zsem::Star *st = c.star >= 0 ? &in.m->stars[c.star] : nullptr;
    int chosen = -1, r = 0;
    switch (c.phase) {
      case ph_done:
        return progress;
      case ph_init:
        r = test_group(in, c, in.m->components[ci].initial, chosen);
        if (r == 0 || r == 3) return progress;
        // Unlike the star groups, a component with no enabled initial transition is an error.
        if (r == 1) {
          error = "component " + std::to_string(ci) + where(in) + ": no initial transition enabled";
          return progress;
        }
        take(in, c, chosen);
        break;
      case ph_strong:
      case ph_suspend:
      case ph_weak:
        r = test_group(in, c,
                       c.phase == ph_strong    ? st->strong
                       : c.phase == ph_suspend ? st->suspension
                                               : st->weak,
                       chosen);
        if (r == 0 || r == 3) return progress;
        // When none is enabled: strong moves to suspend, suspend moves to the star's actions and
        // then its body, and weak moves to normal termination.
        if (r == 2) {
          take(in, c, chosen);
        } else if (c.phase == ph_strong) {
          c.phase = ph_suspend;
        } else if (c.phase == ph_suspend) {
          c.todo.clear();
          c.pc = 0;
          // The star's actions run in every instant that the component stays in the star
          // unsuspended, before its run reacts.
          for (const Statement &s : st->actions) c.todo.push_back(&s);
          c.after = ph_body_child;
          c.phase = ph_todo;
        } else {
          c.phase = ph_normal;
        }
        break;
      case ph_normal: {
        Instance *ch = in.child[c.star];
        // With no run, or a run not yet terminated, no normal termination transition can be taken,
        // so the component stays.
        if (!ch || !terminated(*ch)) {
          c.phase = ph_done;
          break;
        }
        r = test_group(in, c, st->normal_termination, chosen);
        if (r == 0 || r == 3) return progress;
        if (r == 2)
          take(in, c, chosen);
        else
          c.phase = ph_done;
        break;
      }
      case ph_todo:
        // Statements run in order, and pc advances only past completed ones, so a waiting
        // statement is retried where it stopped.
        while (c.pc < c.todo.size()) {
          r = exec(in, c, *c.todo[c.pc]);
          if (r != 1) {
            if (r == 2) {
              // Queues that lead to the body or to a child start hold the star's own actions;
              // every other queue came from c.taken.
              const bool of_trans = c.after != ph_body_child && c.after != ph_start_child;
              error = (of_trans ? trans_name(in, c.taken) : star_name(in, c.star)) +
                      ": cannot perform action " + quoted(c.todo[c.pc]->text) + ": " + error;
            }
            return progress;
          }
          ++c.pc;
          progress = true;
        }
        c.phase = c.after;
        break;
      case ph_body_child:
      case ph_enter_child: {
        Instance *ch = in.child[c.star];
        if (ch) {
          // The child is stepped within the parent's step, and the parent waits until every
          // component of the child is done.
          progress |= step_instance(*ch);
          if (!done(*ch)) return progress;
        }
        // Weak transitions are tested only after the body has reacted.
        c.phase = c.phase == ph_body_child ? ph_weak : ph_done;
        break;
      }
      case ph_after_trans: {
        const zsem::Transition &tr = in.m->transitions[c.taken];
        // The old star's run is killed before the star changes. A transition back to the same star
        // therefore kills its run, then restarts it on the other bank.
        if (c.star >= 0 && in.child[c.star] && in.child[c.star]->active) kill(*in.child[c.star]);
        c.star = tr.target;
        if (c.star < 0) {
          c.phase = ph_done;
          break;
        }
        c.todo.clear();
        c.pc = 0;
        for (const Statement &s : in.m->stars[c.star].actions) c.todo.push_back(&s);
        c.after = ph_start_child;
        c.phase = ph_todo;
        break;
      }
      case ph_start_child: {
        Instance *ch = in.child[c.star];
        // The freshly started run reacts in ph_enter_child, in this same instant.
        if (ch) start(*ch);
        c.phase = ph_enter_child;
        break;
      }
    }
    // Any phase change counts as progress.
    progress = true;
  }
}

bool Engine::step_instance(Instance &in) {
  bool progress = false;
  for (size_t i = 0; i < in.comps.size() && error.empty(); ++i)
    progress |= step_comp(in, in.comps[i], static_cast<int>(i));
  return progress;
}

// The body of the current star cannot react when a strong or suspension
// transition still to be tested is surely enabled: one of them is taken (or
// the instant stops on an error).
bool Engine::body_dead(Instance &in, const Comp &c) {
  const zsem::Star &st = in.m->stars[c.star];
  // Strong transitions count only while they are still to be tested, in ph_strong. Suspension ones
  // count in both ph_strong and ph_suspend, the only phases that call this.
  if (c.phase == ph_strong)
    for (int t : st.strong)
      if (surely_enabled(in, t)) return true;
  for (int t : st.suspension)
    if (surely_enabled(in, t)) return true;
  return false;
}

// A presence condition of instance x as it would read at x's start later in
// this instant: its locals are absent when marked so, its pres absent, the
// signals it shares with its parent as they are now. 0 false, 1 true, 2
// unknown (value tests are left unknown).
int Engine::fresh_value(const Instance &x, const Expr &e, int node,
                        const std::vector<char> &absent) {
  if (node < 0) return 1;
  const Node &n = e.nodes[node];
  switch (n.op) {
    case Op::Const:
      // An integer constant is not a presence value, so it reads as unknown.
      return n.kbool ? (n.k ? 1 : 0) : 2;
    case Op::Sig: {
      const zsem::Signal_kind kind = x.m->signals[n.slot].kind;
      // A pre starts absent (see start).
      if (kind == zsem::Signal_kind::pre) return 0;
      if (kind == zsem::Signal_kind::local) return absent[n.slot] ? 0 : 2;
      // Signals shared with the parent keep their current incarnation, so their current status
      // applies.
      const Signal &g = sigs[current(x.ci->signal_of[n.slot])];
      return g.status == 0 ? 2 : g.status == 1 ? 1 : 0;
    }
    case Op::Not: {
      const int a = fresh_value(x, e, n.a, absent);
      return a == 2 ? 2 : 1 - a;
    }
    case Op::And:
    case Op::Or: {
      const int a = fresh_value(x, e, n.a, absent), b = fresh_value(x, e, n.b, absent);
      const int dominant = n.op == Op::Or ? 1 : 0;
      if (a == dominant || b == dominant) return dominant;
      return a == 2 || b == 2 ? 2 : 1 - dominant;
    }
    case Op::Xor:
    case Op::Xnor: {
      const int a = fresh_value(x, e, n.a, absent), b = fresh_value(x, e, n.b, absent);
      if (a == 2 || b == 2) return 2;
      return (n.op == Op::Xor) == (a != b) ? 1 : 0;
    }
    default:
      // Value reads and comparisons are left unknown.
      return 2;
  }
}

// What starting x later in this instant can emit, as compiled signals. Its
// locals are fresh: a local that nothing of the start can emit is absent,
// which may in turn rule out initial transitions testing it, until nothing
// changes.
void Engine::start_can(Instance &x, std::vector<int> &out) {
  const zsem::Module &m = *x.m;
  std::vector<char> absent(m.signals.size(), 0);
  std::vector<int> emits;
  // absent only grows, and each round either marks a new local or stops. So the loop runs at most
  // one round more than the number of locals.
  for (;;) {
    emits.clear();
    for (const zsem::Component &comp : m.components) {
      bool held = false;  // an initial transition of a better rank holds
      int64_t held_rank = 0;
      for (int t : comp.initial) {
        const zsem::Transition &tr = m.transitions[t];
        // Once a transition is known true, the transitions it shadows are skipped. Unknown ones
        // seen before it still count.
        if (held && zsem::shadows(held_rank, tr.rank)) break;
        const int v = fresh_value(x, tr.condition.tree, tr.condition.tree.root, absent);
        if (v == 0) continue;
        if (v == 1 && !held) {
          held = true;
          held_rank = tr.rank;
        }
        emits_of(x, tr.actions, emits);
        entering_can(x, tr.target, emits);
      }
    }
    bool grew = false;
    for (size_t s = 0; s < m.signals.size(); ++s) {
      if (m.signals[s].kind != zsem::Signal_kind::local || absent[s]) continue;
      // A local that nothing can emit is marked absent. If no initial transition emits local L, a
      // transition conditioned on L is false in the next round and its emissions drop out.
      if (std::find(emits.begin(), emits.end(), x.ci->signal_of[s]) != emits.end()) continue;
      absent[s] = 1;
      grew = true;
    }
    if (!grew) break;
  }
  out.insert(out.end(), emits.begin(), emits.end());
}

// What entering target (its actions, its run's start) can emit.
void Engine::entering_can(Instance &in, int target, std::vector<int> &out) {
  emits_of(in, in.m->stars[target].actions, out);
  // Recurses through start_can into the target's run, and through it into every run its initial
  // transitions may enter.
  if (Instance *y = in.child[target]) start_can(*y, out);
}

void Engine::add_entering(Instance &in, int target, std::vector<char> &marks) {
  std::vector<int> emits;
  entering_can(in, target, emits);
  // Emissions are mapped with the target's run as root, so that run's own signals land on the bank
  // its coming start will use.
  add_emits(emits, in.child[target], marks);
}

void Engine::add_emits(const std::vector<int> &emits, const Instance *root,
                       std::vector<char> &marks) {
  for (int g : emits) marks[future(g, root)] = 1;
}

// What the tests of group that are still alive can emit. A normal
// termination transition can emit only when its run has terminated or can
// still terminate in this instant.
void Engine::add_group(Instance &in, const Comp &c, const std::vector<int> &group,
                       std::vector<char> &marks) {
  for (int t : group) {
    const zsem::Transition &tr = in.m->transitions[t];
    // Transitions known false or dead cannot emit anything.
    if (known_false(in, t) || dead(in, c, t)) continue;
    if (tr.kind == zsem::normal_termination && tr.source >= 0) {
      Instance *ch = in.child[tr.source];
      // A normal termination transition counts only if its run has terminated or can still end in
      // this instant.
      if (!ch || !(terminated(*ch) || can_end(*ch))) continue;
    }
    // The transition's own actions run in this instance; entering its
    // target starts the target's run anew.
    std::vector<int> emits;
    emits_of(in, tr.actions, emits);
    // The transition's own actions run in this instance, on current incarnations (no root).
    add_emits(emits, nullptr, marks);
    // A suspension transition does not enter its target, so only its actions count.
    if (tr.target >= 0 && tr.kind != zsem::suspension) add_entering(in, tr.target, marks);
  }
}

// Marks every incarnation that some behaviour remaining in this instant might still emit; settle
// decides only the unmarked ones.
void Engine::potential(Instance &in, std::vector<char> &marks) {
  for (size_t i = 0; i < in.comps.size(); ++i)
    potential_comp(in, in.comps[i], static_cast<int>(i), marks);
}

void Engine::potential_comp(Instance &in, Comp &c, int ci, std::vector<char> &marks) {
  const zsem::Star *st = c.star >= 0 ? &in.m->stars[c.star] : nullptr;
  Instance *ch = c.star >= 0 ? in.child[c.star] : nullptr;
  auto stmt = [&](const Statement &s) {
    // This instance's statements emit on its current incarnations.
    if (s.kind == Statement::emit) marks[in.sig[s.slot]] = 1;
  };
  // Covers the star's actions (when still to run), its run's potential, and the weak and normal
  // termination transitions that follow the body.
  auto body_and_after = [&](bool actions) {
    if (actions)
      for (const Statement &s : st->actions) stmt(s);
    if (ch) potential(*ch, marks);
    add_group(in, c, st->weak, marks);
    add_group(in, c, st->normal_termination, marks);
  };
  auto entering = [&](int target) {
    if (target >= 0) add_entering(in, target, marks);
  };
  auto starting = [&]() {
    std::vector<int> emits;
    start_can(*ch, emits);
    add_emits(emits, ch, marks);
  };
  switch (c.phase) {
    case ph_done:
      return;
    case ph_init:
      add_group(in, c, in.m->components[ci].initial, marks);
      return;
    case ph_strong:
      add_group(in, c, st->strong, marks);
      [[fallthrough]];
    case ph_suspend:
      add_group(in, c, st->suspension, marks);
      // When a strong or suspension transition is surely taken, the body and the groups after it
      // are not counted.
      if (!body_dead(in, c)) body_and_after(true);
      return;
    case ph_weak:
      add_group(in, c, st->weak, marks);
      [[fallthrough]];
    case ph_normal:
      add_group(in, c, st->normal_termination, marks);
      return;
    case ph_body_child:
      body_and_after(false);
      return;
    case ph_todo:
      // Only statements from pc on are still to run; whatever follows the queue is added after
      // them. A queue ending in ph_done adds nothing more.
      for (size_t i = c.pc; i < c.todo.size(); ++i) stmt(*c.todo[i]);
      if (c.after == ph_body_child) body_and_after(false);
      if (c.after == ph_after_trans) entering(in.m->transitions[c.taken].target);
      if (c.after == ph_start_child && ch) starting();
      return;
    case ph_after_trans:
      entering(in.m->transitions[c.taken].target);
      return;
    case ph_start_child:
      if (ch) starting();
      return;
    case ph_enter_child:
      if (ch) potential(*ch, marks);
      return;
  }
}

// Decides what no remaining behaviour can emit; false when nothing could be
// decided.
bool Engine::settle() {
  // Unmarked unknown signals become absent, and unmarked present ones get a final value, in both
  // banks. False means nothing could be decided, which react() reports as a causality cycle.
  std::vector<char> marks(sigs.size(), 0);
  potential(*top, marks);
  bool changed = false;
  for (size_t g = 0; g < sigs.size(); ++g) {
    if (marks[g]) continue;
    if (sigs[g].status == 0) {
      sigs[g].status = 2;
      changed = true;
    } else if (sigs[g].status == 1 && !sigs[g].final_value) {
      sigs[g].final_value = true;
      changed = true;
    }
  }
  return changed;
}

String Engine::waiting(Instance &in) {
  String text;
  for (const Comp &c : in.comps) {
    if (c.phase == ph_done) continue;
    // Descends into the child run when the wait is inside it. Otherwise it names the star, or the
    // component's start when there is no star yet.
    if (c.star >= 0 && (c.phase == ph_body_child || c.phase == ph_enter_child) &&
        in.child[c.star] && !done(*in.child[c.star])) {
      text += waiting(*in.child[c.star]);
      continue;
    }
    if (!text.empty()) text += ", ";
    text += c.star >= 0 ? star_name(in, c.star)
                        : "the start of component " + std::to_string(&c - in.comps.data()) + where(in);
  }
  return text;
}

String Engine::states(const Instance &in) const {
  String text;
  // Nests the active runs. For example, "[0: A [0: B]] [1:]" is component 0 in A with its run in
  // B, and component 1 with no star.
  for (size_t i = 0; i < in.comps.size(); ++i) {
    const Comp &c = in.comps[i];
    if (!text.empty()) text += " ";
    text += "[" + std::to_string(i) + ":";
    if (c.star >= 0) {
      text += " " + in.m->stars[c.star].name;
      const Instance *ch = in.child[c.star];
      if (ch && ch->active) text += " " + states(*ch);
    }
    text += "]";
  }
  return text;
}

// ---------------------------------------------------------------------------
// The public face

Simulator::Simulator() : engine_(std::make_unique<Engine>()) {}
Simulator::~Simulator() = default;

bool Simulator::load(const znt_tpen_fichier &chart, const String &chart_dir, String &error) {
  // The engine is replaced before compiling, so a failed load leaves no chart. react() then
  // answers "no chart loaded", and input_count() gives 0.
  engine_ = std::make_unique<Engine>();
  zsem::Compile_result compiled = zsem::compile(chart, chart_dir);
  if (!compiled.chart) {
    error = compiled.errors.empty() ? String("the chart cannot be compiled")
                                    : compiled.errors.front().message;
    return false;
  }
  engine_->cc = std::move(compiled.chart);
  // build needs the compiled chart and sets top, which reset needs.
  engine_->build();
  reset();
  return true;
}

const zsem::Compiled_chart *Simulator::compiled() const { return engine_->cc.get(); }

void Simulator::reset() {
  Engine &e = *engine_;
  e.instant = 0;
  e.stopped = false;
  e.error.clear();
  // With no chart, only the counters are reset.
  if (!e.top) return;
  for (auto &in : e.insts) {
    in->bank = 0;
    in->killed_at = -1;
  }
  for (size_t i = 0; i < e.sigs.size(); ++i) {
    Signal &g = e.sigs[i];
    const zsem::Global_signal &decl = e.cc->signals[i % e.cc->signals.size()];
    // Every incarnation in both banks goes back to unknown. Pres take their declared initial
    // value, others 0, and the pre_of links are kept.
    g = Signal{0, false, false, decl.pre_of >= 0 ? decl.initial : 0, false, 0, g.pre_of};
  }
  // Killing the top marks it and its active runs inactive, so the next react() starts from the
  // top. killed_at is then cleared on every instance.
  e.kill(*e.top);
  for (auto &in : e.insts) in->killed_at = -1;
}

Reaction Simulator::react(const std::vector<Input_event> &inputs) {
  Engine &e = *engine_;
  Reaction r;
  // After an error the simulator stays stopped until load or reset.
  if (!e.top || e.stopped) {
    r.ok = false;
    r.error = e.top ? "the simulation stopped on an error" : "no chart loaded";
    return r;
  }
  e.reaction = &r;
  r.instances.resize(e.insts.size());
  e.error.clear();
  const int n = e.signal_count();
  // Signals at the start of the instant.
  for (size_t i = 0; i < e.sigs.size(); ++i) {
    Signal &g = e.sigs[i];
    g.emitted = false;
    g.final_value = false;
    // Signals marked environment start absent, and the listed inputs are set present below. All
    // others start unknown.
    g.status = e.cc->signals[i % n].environment ? 2 : 0;
  }
  // Each pre takes the presence its signal had at the end of the last instant. instant still
  // counts earlier reactions here, so the first reaction keeps the pre's initial value.
  for (Signal &g : e.sigs)
    if (g.pre_of >= 0) {
      const Signal &s = e.sigs[g.pre_of];
      g.status = s.prev_present ? 1 : 2;
      if (e.instant > 0) g.value = s.prev_value;
      g.final_value = true;
    }
  const zsem::Module &m = e.cc->top();
  for (const Input_event &ev : inputs) {
    // Input indices out of range are ignored.
    if (ev.input < 0 || ev.input >= static_cast<int>(m.inputs.size())) continue;
    Signal &g = e.sigs[e.top->sig[m.inputs[ev.input]]];
    g.status = 1;
    // Without a value, a valued input keeps its last value.
    if (ev.has_value) g.value = ev.value;
  }
  for (int i = 0; i < n; ++i)
    if (e.cc->signals[i].environment) e.sigs[i].final_value = true;
  ++e.instant;
  if (e.instant == 1)
    e.start(*e.top);
  else
    e.prepare(*e.top);
  // Stepping and settling alternate. The engine steps while anything progresses; when stuck and
  // not done, settle decides signals so that waiting components can go on. When settle decides
  // nothing either, the instant fails as a causality cycle.
  while (e.error.empty()) {
    if (e.step_instance(*e.top) || !e.error.empty()) continue;
    if (e.done(*e.top)) break;
    if (!e.settle()) {
      // The incarnations the running instances see.
      String unknown;
      // Lists each compiled signal whose current incarnation is unknown, or present with a value
      // not yet final.
      for (int g = 0; g < n; ++g) {
        const Signal &s = e.sigs[e.current(g)];
        if (s.status == 0 || (s.status == 1 && !s.final_value))
          unknown += (unknown.empty() ? "" : " ") + e.cc->signals[g].name;
      }
      e.error = "causality cycle: no constructive reaction; signals not decided: " + unknown +
                "; waiting: " + e.waiting(*e.top);
    }
  }
  e.reaction = nullptr;
  if (!e.error.empty()) {
    // The failed instant is not completed: statuses are not saved for the pres, and later
    // reactions are refused.
    e.stopped = true;
    r.ok = false;
    r.error = e.error;
    return r;
  }
  // Anything still unknown is absent. Presence and values are saved for the pres of the next
  // instant.
  for (Signal &g : e.sigs) {
    if (g.status == 0) g.status = 2;
    g.prev_present = g.status == 1;
    g.prev_value = g.value;
  }
  for (int slot : m.outputs) {
    const Signal &g = e.sigs[e.top->sig[slot]];
    if (g.status != 1) continue;
    // A present output is listed by name, with its value for a valued one, e.g. "speed(3)" or
    // "flag(true)".
    r.outputs.push_back(m.signals[slot].valued
                            ? m.signals[slot].name + "(" +
                                  value_text(g.value, m.signals[slot].is_bool) + ")"
                            : m.signals[slot].name);
  }
  // One entry per top-level component; -1 when it has no star.
  for (const Comp &c : e.top->comps) r.active_stars.push_back(c.star);
  for (const Value &v : e.top->vars) r.variables.push_back(v.v);
  r.states = e.states(*e.top);
  for (const auto &in : e.insts) {
    Reaction::Instance_state &is = r.instances[static_cast<size_t>(in->index)];
    is.active = in->active;
    if (!is.active) continue;
    for (const Comp &c : in->comps) is.stars.push_back(c.star);
    // For each pre of the instance, whether its followed signal was present in this instant, which
    // the pre will show in the next one.
    for (int p : in->m->pres) is.pres_next.push_back(e.sigs[in->sig[in->m->signals[p].pre_of]].prev_present);
    for (const Value &v : in->vars) is.variables.push_back(v.v);
  }
  return r;
}

int Simulator::input_count() const {
  return engine_->top ? static_cast<int>(engine_->cc->top().inputs.size()) : 0;
}

String Simulator::input_name(int index) const {
  const zsem::Module &m = engine_->cc->top();
  return m.signals[m.inputs[index]].name;
}

bool Simulator::input_valued(int index) const {
  const zsem::Module &m = engine_->cc->top();
  return m.signals[m.inputs[index]].valued;
}

bool Simulator::input_is_bool(int index) const {
  const zsem::Module &m = engine_->cc->top();
  return m.signals[m.inputs[index]].is_bool;
}

// Gives -1 when no input has that name; with duplicate names the first index is returned.
int Simulator::input_index(const String &name) const {
  for (int i = 0; i < input_count(); ++i)
    if (input_name(i) == name) return i;
  return -1;
}

int Simulator::instant() const { return engine_->instant; }

}  // namespace zsim
