#include "verify/model.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace zver {

namespace {

int bits_for(size_t values) {
  int bits = 1;
  while ((size_t{1} << bits) < values) ++bits;
  return bits;
}

size_t at(int i) { return static_cast<size_t>(i); }

}  // namespace

Model::Model(const zsem::Compiled_chart &chart, size_t node_budget)
    : chart_(chart), m_(std::make_unique<bddpp_manager>(node_budget)) {
  declare();
  react();
  finish();
}

// Order: inputs and oracles on top (free in every instant), then every
// state bit with its next-state twin right below it: the first bit, the
// components of every instance, the pres, the followed variables.
void Model::declare() {
  const size_t n_sig = chart_.signals.size();
  input_var_.assign(n_sig, -1);
  pre_bit_.assign(n_sig, -1);
  std::vector<int> inputs;
  for (size_t g = 0; g < n_sig; ++g) {
    const zsem::Global_signal &s = chart_.signals[g];
    if (s.valued) has_data_ = true;
    if (s.environment) {
      input_var_[g] = m_->New_var_last("in:" + s.name).mon_node()->var_index;
      inputs.push_back(input_var_[g]);
    }
  }
  bits_.resize(chart_.instances.size());
  for (size_t i = 0; i < chart_.instances.size(); ++i) {
    bits_[i].var = track_variables(module(static_cast<int>(i)), bits_[i].owner);
    for (int bit : bits_[i].var)
      if (bit < 0) has_data_ = true;
    for (const zsem::Star &st : module(static_cast<int>(i)).stars) {
      bits_[i].body_changes.push_back(!st.final && body_changes_tests(static_cast<int>(i), st));
      if (bits_[i].body_changes.back()) settle_at_fixpoint_ = true;
    }
  }
  // The chart going on and starting share its signals; below them, the
  // roles of every run.
  incs_.resize(n_sig);
  for (size_t g = 0; g < n_sig; ++g) incs_[g].global = static_cast<int>(g);
  make_roles(-1, 0, -1, false);
  top_start_ = static_cast<int>(roles_.size());
  make_roles(-1, 0, -1, true);
  for (Role &r : roles_)
    for (size_t t = 0; t < r.oracle.size(); ++t) {
      const zsem::Condition &c = module(r.inst).transitions[t].condition;
      if (c.language != zsem::Condition::value ||
          boolean_tree(c.tree, c.tree.root, true, bits_[at(r.inst)].var))
        continue;
      has_data_ = true;
      if (r.inst == 0 && &r != &roles_[0]) {  // the chart starting: its going-on oracles
        r.oracle[t] = roles_[0].oracle[t];
        continue;
      }
      r.oracle[t] = m_->New_var_last("oracle:" + std::to_string(&r - roles_.data()) + "." + std::to_string(t))
                        .mon_node()->var_index;
      inputs.push_back(r.oracle[t]);
    }
  auto pair = [&](const String &name) {
    const int v = m_->New_var_last(name).mon_node()->var_index;
    m_->New_var_last(name + "'");
    cur_vars_.push_back(v);
    next_vars_.push_back(v + 1);
    return v;
  };
  first_ = pair("first");
  for (size_t i = 0; i < chart_.instances.size(); ++i) {
    const zsem::Module &mod = module(static_cast<int>(i));
    const String prefix = i == 0 ? String("c") : "r" + std::to_string(i) + ".c";
    for (size_t c = 0; c < mod.components.size(); ++c) {
      std::vector<int> bits;
      const int n = bits_for(mod.components[c].stars.size() + 1);
      for (int b = 0; b < n; ++b) bits.push_back(pair(prefix + std::to_string(c) + "." + std::to_string(b)));
      bits_[i].comp.push_back(bits);
    }
  }
  for (size_t g = 0; g < n_sig; ++g)
    if (chart_.signals[g].kind == zsem::Signal_kind::pre) pre_bit_[g] = pair("pre:" + chart_.signals[g].name);
  for (size_t i = 0; i < chart_.instances.size(); ++i) {
    const zsem::Module &mod = module(static_cast<int>(i));
    for (size_t v = 0; v < bits_[i].var.size(); ++v)
      if (bits_[i].var[v] >= 0)
        bits_[i].var[v] = pair("var:" + mod.variables[v].name + chart_.instances[i].where);
  }
  for (Incarnation &inc : incs_) {
    if (inc.global < 0) continue;
    inc.input_var = input_var_[at(inc.global)];
    if (!inc.fixed_absent) inc.pre_bit = pre_bit_[at(inc.global)];
  }
  for (Role &r : roles_) {
    const std::vector<int> &bits = bits_[at(r.inst)].var;
    r.var_now.assign(bits.size(), m_->Bdd_zero());
    if (r.fresh) continue;
    for (size_t v = 0; v < bits.size(); ++v)
      if (bits[v] >= 0) r.var_now[v] = m_->Bdd_var_by_id(bits[v]);
  }
  bits_[0].alive_now = m_->Bdd_not(m_->Bdd_var_by_id(first_));
  for (size_t i = 1; i < chart_.instances.size(); ++i) {
    const zsem::Instance &in = chart_.instances[i];
    bits_[i].alive_now = active(in.parent, in.parent_star);
  }
  to_current_ = m_->New_renaming(next_vars_, cur_vars_);
  to_next_ = m_->New_renaming(cur_vars_, next_vars_);
  state_set_ = m_->Bdd_var_set(cur_vars_);
  next_set_ = m_->Bdd_var_set(next_vars_);
  input_set_ = m_->Bdd_var_set(inputs);
  // Before the first instant: the first bit, every other bit 0.
  std::vector<int> literals(static_cast<size_t>(m_->Var_count()), 2);
  for (int v : cur_vars_) literals[static_cast<size_t>(m_->Var_position(v))] = v == first_ ? 1 : 0;
  initial_ = m_->Literals_to_bdd(literals);
}

// A role of instance `inst` (the chart when parent is -1) and, below it, the
// roles of the runs of its stars: going on (only below a role going on) and
// starting. A run's role has its own incarnation of the run's locals and
// pres; its inputs and outputs are its parent role's.
void Model::make_roles(int parent, int inst, int host, bool starting) {
  const zsem::Module &mod = module(inst);
  const zsem::Instance &in = chart_.instances[at(inst)];
  Role r;
  r.inst = inst;
  r.parent = parent;
  r.host = host;
  r.starting = starting;
  r.fresh = starting && parent >= 0;
  r.oracle.assign(mod.transitions.size(), -1);
  if (parent < 0) {
    r.by_global.assign(chart_.signals.size(), -1);
    for (size_t g = 0; g < chart_.signals.size(); ++g)
      if (chart_.signals[g].instance == 0) r.by_global[g] = static_cast<int>(g);
  } else {
    r.by_global = roles_[at(parent)].by_global;
    for (size_t g = 0; g < chart_.signals.size(); ++g) {
      if (chart_.signals[g].instance != inst) continue;
      Incarnation inc;
      inc.global = static_cast<int>(g);
      inc.fixed_absent = r.fresh && chart_.signals[g].kind == zsem::Signal_kind::pre;
      r.by_global[g] = static_cast<int>(incs_.size());
      incs_.push_back(inc);
    }
  }
  r.inc.resize(in.signal_of.size());
  for (size_t s = 0; s < in.signal_of.size(); ++s) r.inc[s] = r.by_global[at(in.signal_of[s])];
  r.going_on.assign(mod.stars.size(), -1);
  r.start.assign(mod.stars.size(), -1);
  const int me = static_cast<int>(roles_.size());
  roles_.push_back(r);
  for (size_t s = 0; s < mod.stars.size(); ++s) {
    const int child = in.child.empty() ? -1 : in.child[s];
    if (child < 0) continue;
    if (!starting) {
      roles_[at(me)].going_on[s] = static_cast<int>(roles_.size());
      make_roles(me, child, static_cast<int>(s), false);
    }
    roles_[at(me)].start[s] = static_cast<int>(roles_.size());
    make_roles(me, child, static_cast<int>(s), true);
  }
}

// A variable is followed exactly when it is a boolean that one component
// alone reads and writes (in its transitions' actions and its stars'
// actions), each time from constants and followed variables; `owner` gets
// that component. Marks them with 0, the others with -1.
std::vector<int> Model::track_variables(const zsem::Module &mod, std::vector<int> &owner) const {
  const size_t n = mod.variables.size();
  std::vector<int> followed(n, -1);
  owner.assign(n, -2);  // -2: unused, -1: several components
  for (size_t v = 0; v < n; ++v)
    if (mod.variables[v].is_bool) followed[v] = 0;
  auto use = [&](int v, int component) {
    int &o = owner[static_cast<size_t>(v)];
    o = component >= 0 && (o == -2 || o == component) ? component : -1;
  };
  auto reads = [&](const zsem::Expr &e, int component) {
    for (const zsem::Node &node : e.nodes)
      if (node.op == zsem::Op::Var) use(node.slot, component);
  };
  auto actions = [&](const std::vector<zsem::Statement> &stmts, int component) {
    for (const zsem::Statement &s : stmts) {
      reads(s.value, component);
      if (s.kind == zsem::Statement::assign) use(s.slot, component);
    }
  };
  for (const zsem::Transition &t : mod.transitions) {
    reads(t.condition.tree, t.component);
    actions(t.actions, t.component);
  }
  for (const zsem::Star &st : mod.stars) actions(st.actions, st.component);
  for (size_t v = 0; v < n; ++v)
    if (owner[v] == -1) followed[v] = -1;
  auto values_followed = [&](const std::vector<zsem::Statement> &stmts) {
    bool changed = false;
    for (const zsem::Statement &s : stmts) {
      if (s.kind != zsem::Statement::assign || followed[static_cast<size_t>(s.slot)] < 0) continue;
      if (boolean_tree(s.value, s.value.root, false, followed)) continue;
      followed[static_cast<size_t>(s.slot)] = -1;
      changed = true;
    }
    return changed;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (const zsem::Transition &t : mod.transitions) changed |= values_followed(t.actions);
    for (const zsem::Star &st : mod.stars) changed |= values_followed(st.actions);
  }
  return followed;
}

bool Model::body_changes_tests(int inst, const zsem::Star &st) const {
  const zsem::Module &mod = module(inst);
  const std::vector<int> &bits = bits_[at(inst)].var;
  std::vector<char> assigned(bits.size(), 0);
  bool any = false;
  for (const zsem::Statement &s : st.actions)
    if (s.kind == zsem::Statement::assign && bits[at(s.slot)] >= 0) assigned[at(s.slot)] = any = true;
  if (!any) return false;
  for (int t : st.outgoing)
    for (const zsem::Node &node : mod.transitions[at(t)].condition.tree.nodes)
      if (node.op == zsem::Op::Var && assigned[at(node.slot)]) return true;
  return false;
}

std::vector<bdd> Model::perform(Role &r, const std::vector<zsem::Statement> &stmts, std::vector<bdd> values) {
  const std::vector<int> &bits = bits_[at(r.inst)].var;
  std::swap(r.var_now, values);
  for (const zsem::Statement &s : stmts)
    if (s.kind == zsem::Statement::assign && bits[at(s.slot)] >= 0)
      r.var_now[at(s.slot)] = expr(r, s.value, s.value.root, false).t;
  std::swap(r.var_now, values);
  return values;
}

Model::Tri Model::condition_at(Role &r, int t, std::vector<bdd> &values) {
  std::swap(r.var_now, values);
  const Tri c = condition(r, t, false);
  std::swap(r.var_now, values);
  return c;
}

// Whether a tree is a boolean of constants, followed variables and (when
// `signals`) signal presences.
bool Model::boolean_tree(const zsem::Expr &e, int node, bool signals, const std::vector<int> &followed) const {
  if (node < 0) return false;
  const zsem::Node &n = e.nodes[static_cast<size_t>(node)];
  switch (n.op) {
    case zsem::Op::Const:
      return n.kbool;
    case zsem::Op::Sig:
      return signals;
    case zsem::Op::Var:
      return followed[static_cast<size_t>(n.slot)] >= 0;
    case zsem::Op::Not:
      return boolean_tree(e, n.a, signals, followed);
    case zsem::Op::And:
    case zsem::Op::Or:
    case zsem::Op::Xor:
    case zsem::Op::Xnor:
    case zsem::Op::Eq:
    case zsem::Op::Ne:
      return boolean_tree(e, n.a, signals, followed) && boolean_tree(e, n.b, signals, followed);
    default:
      return false;
  }
}

bdd Model::code(int instance, int component, int value, bool next) const {
  bddpp_manager &m = *m_;
  bdd c = m.Bdd_one();
  const std::vector<int> &bits = bits_[at(instance)].comp[at(component)];
  for (size_t b = 0; b < bits.size(); ++b) {
    const bdd v = m.Bdd_var_by_id(bits[b] + (next ? 1 : 0));
    c = m.Bdd_and(c, ((value >> b) & 1) ? v : m.Bdd_not(v));
  }
  return c;
}

// The code of a star in its component, the code after the last star for
// "no star".
int Model::code_of(const zsem::Module &mod, int component, int star) const {
  const std::vector<int> &stars = mod.components[at(component)].stars;
  return star < 0 ? static_cast<int>(stars.size())
                  : static_cast<int>(std::find(stars.begin(), stars.end(), star) - stars.begin());
}

bdd Model::code_is(int instance, int component, int star) const {
  // A star no initial transition reaches belongs to no component: it is
  // never active.
  if (component < 0) return m_->Bdd_zero();
  return code(instance, component, code_of(module(instance), component, star), false);
}

bdd Model::active(int instance, int star) const {
  const zsem::Star &s = module(instance).stars[at(star)];
  return m_->Bdd_and(code_is(instance, s.component, star), bits_[at(instance)].alive_now);
}

bdd Model::next_active(int instance, int star) {
  const zsem::Module &mod = module(instance);
  const zsem::Star &s = mod.stars[at(star)];
  if (s.component < 0) return m_->Bdd_zero();
  return next_is_[at(instance)][at(s.component)][at(code_of(mod, s.component, star))];
}

Model::Tri Model::signal(const Role &r, int slot) const {
  bddpp_manager &m = *m_;
  const int i = r.inc[at(slot)];
  const Incarnation &inc = incs_[at(i)];
  if (inc.input_var >= 0 || inc.pre_bit >= 0) {
    const bdd v = m.Bdd_var_by_id(inc.input_var >= 0 ? inc.input_var : inc.pre_bit);
    return {v, m.Bdd_not(v)};
  }
  if (inc.fixed_absent) return {m.Bdd_zero(), m.Bdd_one()};
  return {must_[at(i)], m.Bdd_not(may_[at(i)])};
}

bdd Model::incarnation_present(int i) const {
  const Incarnation &inc = incs_[at(i)];
  if (inc.input_var >= 0) return m_->Bdd_var_by_id(inc.input_var);
  if (inc.pre_bit >= 0) return m_->Bdd_var_by_id(inc.pre_bit);
  if (inc.fixed_absent) return m_->Bdd_zero();
  return must_[at(i)];
}

// A tree read three-valued in role r. `fresh`: as a run's start is foreseen
// before it happens: a value test or a variable is unknown.
Model::Tri Model::expr(const Role &r, const zsem::Expr &e, int node, bool fresh) {
  bddpp_manager &m = *m_;
  const zsem::Node &n = e.nodes[static_cast<size_t>(node)];
  const Tri unknown{m.Bdd_zero(), m.Bdd_zero()};
  switch (n.op) {
    case zsem::Op::Const:
      if (fresh && !n.kbool) return unknown;
      return n.k ? Tri{m.Bdd_one(), m.Bdd_zero()} : Tri{m.Bdd_zero(), m.Bdd_one()};
    case zsem::Op::Sig:
      return signal(r, n.slot);
    case zsem::Op::Var: {
      if (fresh) return unknown;
      const bdd &v = r.var_now[static_cast<size_t>(n.slot)];
      return {v, m.Bdd_not(v)};
    }
    case zsem::Op::Not: {
      const Tri a = expr(r, e, n.a, fresh);
      return {a.f, a.t};
    }
    case zsem::Op::And: {
      const Tri a = expr(r, e, n.a, fresh), b = expr(r, e, n.b, fresh);
      return {m.Bdd_and(a.t, b.t), m.Bdd_or(a.f, b.f)};
    }
    case zsem::Op::Or: {
      const Tri a = expr(r, e, n.a, fresh), b = expr(r, e, n.b, fresh);
      return {m.Bdd_or(a.t, b.t), m.Bdd_and(a.f, b.f)};
    }
    case zsem::Op::Eq:  // only met between booleans (boolean_tree)
    case zsem::Op::Ne:
      if (fresh) return unknown;
      [[fallthrough]];
    case zsem::Op::Xor:
    case zsem::Op::Xnor: {
      const Tri a = expr(r, e, n.a, fresh), b = expr(r, e, n.b, fresh);
      const bdd differ = m.Bdd_or(m.Bdd_and(a.t, b.f), m.Bdd_and(a.f, b.t));
      const bdd same = m.Bdd_or(m.Bdd_and(a.t, b.t), m.Bdd_and(a.f, b.f));
      return n.op == zsem::Op::Xor || n.op == zsem::Op::Ne ? Tri{differ, same} : Tri{same, differ};
    }
    default:  // not in the condition language
      return unknown;
  }
}

Model::Tri Model::condition(const Role &r, int transition, bool fresh) {
  bddpp_manager &m = *m_;
  const zsem::Condition &c = module(r.inst).transitions[at(transition)].condition;
  if (c.language == zsem::Condition::empty || c.tree.root < 0) return {m.Bdd_one(), m.Bdd_zero()};
  const int oracle = r.oracle[at(transition)];
  if (c.language == zsem::Condition::value && oracle >= 0) {
    if (fresh) return {m.Bdd_zero(), m.Bdd_zero()};
    const bdd v = m.Bdd_var_by_id(oracle);
    return {v, m.Bdd_not(v)};
  }
  return expr(r, c.tree, c.tree.root, fresh);
}

// The passes repeat until nothing changes, which is the simulator's
// constructive reaction: a signal is present once something surely emits
// it, absent once nothing can.
void Model::react() {
  bddpp_manager &m = *m_;
  const size_t n_inc = incs_.size();
  must_.assign(n_inc, m.Bdd_zero());
  may_.assign(n_inc, m.Bdd_zero());
  // Incarnations that something may emit: outputs and locals in scope.
  std::vector<char> computed(n_inc, 0);
  for (const Role &r : roles_)
    for (int i : r.inc) {
      const Incarnation &inc = incs_[at(i)];
      const zsem::Signal_kind k = chart_.signals[at(inc.global)].kind;
      if (inc.input_var < 0 && k != zsem::Signal_kind::pre) computed[at(i)] = 1;
    }
  for (size_t i = 0; i < n_inc; ++i)
    if (computed[i]) may_[i] = m.Bdd_one();
  const bdd first = m.Bdd_var_by_id(first_);
  roles_[0].gate_def = roles_[0].gate_pos = m.Bdd_not(first);
  roles_[at(top_start_)].gate_def = roles_[at(top_start_)].gate_pos = first;
  for (;;) {
    std::vector<bdd> out_must(n_inc, m.Bdd_zero()), out_may(n_inc, m.Bdd_zero());
    pass(0, out_must, out_may);
    pass(top_start_, out_must, out_may);
    // Inputs and pres are known from the start; only outputs and locals move.
    bool grew = false, shrank = false;
    for (size_t i = 0; i < n_inc; ++i) {
      if (!computed[i]) continue;
      const bdd nm = m.Bdd_or(must_[i], out_must[i]);
      if (nm != must_[i]) grew = true;
      must_[i] = nm;
    }
    if (!settle_at_fixpoint_ || !grew)
      for (size_t i = 0; i < n_inc; ++i) {
        if (!computed[i]) continue;
        const bdd np = m.Bdd_and(may_[i], out_may[i]);
        if (np != may_[i]) shrank = true;
        may_[i] = np;
      }
    if (!grew && !shrank) break;
  }
  // Undecided signals, and signals surely emitted once found absent (a
  // behaviour that came alive again, as the simulator meets it), are
  // causality errors.
  present_.assign(chart_.signals.size(), m.Bdd_zero());
  causality_ = m.Bdd_zero();
  for (size_t g = 0; g < chart_.signals.size(); ++g)
    if (chart_.signals[g].instance == 0) present_[g] = incarnation_present(static_cast<int>(g));
  for (size_t i = 0; i < n_inc; ++i)
    if (computed[i]) causality_ = m.Bdd_or(causality_, m.Bdd_xor(may_[i], must_[i]));
}

// One pass of role ri: from what is known of the signals (must: surely
// present, may: possibly present), every behaviour of its components as
// surely (def) and possibly (pos) performed, gated by the role's gates, and
// what they emit; then the roles of its runs.
void Model::pass(int ri, std::vector<bdd> &out_must, std::vector<bdd> &out_may) {
  bddpp_manager &m = *m_;
  Role &r = roles_[at(ri)];
  const zsem::Module &mod = module(r.inst);
  const size_t nt = mod.transitions.size(), ns = mod.stars.size();
  r.def.assign(nt, m.Bdd_zero());
  r.pos.assign(nt, m.Bdd_zero());
  r.raw.assign(nt, m.Bdd_zero());
  r.en_t.assign(nt, m.Bdd_zero());
  r.surely.assign(nt, m.Bdd_zero());
  r.body_def.assign(ns, m.Bdd_zero());
  r.body_pos.assign(ns, m.Bdd_zero());
  r.strong_none.assign(ns, m.Bdd_zero());
  r.weak_none.assign(ns, m.Bdd_zero());
  r.nt_none.assign(ns, m.Bdd_zero());
  r.after_body.assign(ns, m.Bdd_zero());
  r.initial_none.assign(mod.components.size(), m.Bdd_zero());
  auto emits = [&](const std::vector<zsem::Statement> &stmts, const bdd &d, const bdd &p) {
    for (const zsem::Statement &s : stmts) {
      if (s.kind != zsem::Statement::emit) continue;
      const size_t i = at(r.inc[at(s.slot)]);
      out_must[i] = m.Bdd_or(out_must[i], d);
      out_may[i] = m.Bdd_or(out_may[i], p);
    }
  };
  // Read three-valued, as the simulator reads its tests. Surely enabled:
  // the condition holds and every transition of the star of another kind
  // with a better rank surely does not. Alive (pos): the condition is not
  // false, no transition of another kind with a better rank holds and none
  // of its own group with a better rank is surely enabled. `all` is the
  // star's outgoing transitions (or a component's initial ones), by rank;
  // only the transitions of the kinds in `kinds` (a mask) are computed.
  // `own` reads t's own condition, `cond` the others' (they differ for a
  // normal termination: alive while its run may still terminate, holding
  // for the others only once it has).
  struct Alive {
    std::vector<bdd> surely, p;  // per transition of `all`, by position
  };
  auto alive = [&](const std::vector<int> &all, const std::vector<Tri> &cond, int kinds,
                   const std::vector<Tri> *own) {
    Alive a;
    a.surely.assign(all.size(), m.Bdd_zero());
    a.p.assign(all.size(), m.Bdd_zero());
    for (size_t k = 0; k < all.size(); ++k) {
      const int t = all[k];
      const zsem::Transition &tt = mod.transitions[at(t)];
      if (!((kinds >> tt.kind) & 1)) continue;
      bdd se = cond[at(t)].t, p = m.Bdd_not((own ? *own : cond)[at(t)].f);
      for (size_t j = 0; j < all.size(); ++j) {
        const int u = all[j];
        const zsem::Transition &uu = mod.transitions[at(u)];
        if (!zsem::shadows(uu.rank, tt.rank)) break;
        if (uu.kind != tt.kind) {
          se = m.Bdd_and(se, cond[at(u)].f);
          p = m.Bdd_and(p, m.Bdd_not(cond[at(u)].t));
        } else {
          p = m.Bdd_and(p, m.Bdd_not(a.surely[j]));
        }
      }
      a.surely[k] = se;
      a.p[k] = p;
    }
    return a;
  };
  auto enable = [&](const std::vector<int> &all, const std::vector<Tri> &cond, int kinds,
                    const std::vector<Tri> *own = nullptr) {
    const Alive a = alive(all, cond, kinds, own);
    for (size_t k = 0; k < all.size(); ++k) {
      const size_t t = at(all[k]);
      if (!((kinds >> mod.transitions[t].kind) & 1)) continue;
      r.surely[t] = r.def[t] = r.en_t[t] = a.surely[k];
      r.pos[t] = r.raw[t] = a.p[k];
    }
  };
  // Surely taken, as the simulator tests a group (one kind, by rank): a
  // level is reached when every better level is known false; the first
  // level not known false stops the test: it takes nothing when a
  // transition of another kind with a better rank holds, waits while one
  // may or while a condition of the level is unknown, and takes the true
  // one otherwise. Sets def (and en_t) of the group's transitions; returns
  // where the group surely takes none.
  auto group_def = [&](const std::vector<int> &g, const std::vector<int> &others, int kind,
                       const std::vector<Tri> &cond) {
    bdd reached = m.Bdd_one(), none = m.Bdd_zero();
    for (size_t i = 0; i < g.size();) {
      const int64_t rank = mod.transitions[at(g[i])].rank;
      size_t j = i;
      bdd known = m.Bdd_one(), all_false = m.Bdd_one();
      for (; j < g.size() && mod.transitions[at(g[j])].rank == rank; ++j) {
        const Tri &c = cond[at(g[j])];
        known = m.Bdd_and(known, m.Bdd_or(c.t, c.f));
        all_false = m.Bdd_and(all_false, c.f);
      }
      bdd shadow_t = m.Bdd_zero(), shadow_f = m.Bdd_one();
      for (int u : others) {
        const zsem::Transition &o = mod.transitions[at(u)];
        if (!zsem::shadows(o.rank, rank)) break;
        if (o.kind == kind) continue;
        shadow_t = m.Bdd_or(shadow_t, cond[at(u)].t);
        shadow_f = m.Bdd_and(shadow_f, cond[at(u)].f);
      }
      const bdd level = m.Bdd_and(reached, known);
      none = m.Bdd_or(none, m.Bdd_and(reached, m.Bdd_and(m.Bdd_not(all_false), shadow_t)));
      const bdd chosen = m.Bdd_and(level, shadow_f);
      for (size_t k = i; k < j; ++k) {
        const size_t t = at(g[k]);
        r.def[t] = r.en_t[t] = m.Bdd_and(chosen, cond[t].t);
      }
      reached = m.Bdd_and(reached, all_false);
      i = j;
    }
    return m.Bdd_or(none, reached);
  };
  auto any = [&](const std::vector<int> &group, const std::vector<bdd> &of) {
    bdd x = m.Bdd_zero();
    for (int t : group) x = m.Bdd_or(x, of[at(t)]);
    return x;
  };
  // A transition taken only where `d` (surely) or `p` (possibly) holds, and
  // what taking it emits: its actions and its target's.
  auto taken_where = [&](int t, const bdd &d, const bdd &p) {
    const zsem::Transition &tr = mod.transitions[at(t)];
    r.def[at(t)] = m.Bdd_and(d, r.def[at(t)]);
    r.pos[at(t)] = m.Bdd_and(p, r.pos[at(t)]);
    emits(tr.actions, r.def[at(t)], r.pos[at(t)]);
    if (tr.target >= 0 && tr.kind != zsem::suspension)
      emits(mod.stars[at(tr.target)].actions, r.def[at(t)], r.pos[at(t)]);
  };
  // The roles starting a run: gated by the transitions entering its star.
  auto starts = [&]() {
    for (size_t s = 0; s < ns; ++s) {
      if (r.start[s] < 0) continue;
      bdd d = m.Bdd_zero(), p = m.Bdd_zero();
      for (size_t t = 0; t < nt; ++t) {
        const zsem::Transition &tr = mod.transitions[t];
        if (tr.target != static_cast<int>(s) || tr.kind == zsem::suspension) continue;
        if ((tr.source < 0) != r.starting) continue;
        d = m.Bdd_or(d, r.def[t]);
        p = m.Bdd_or(p, r.pos[t]);
      }
      Role &c = roles_[at(r.start[s])];
      c.gate_def = d;
      c.gate_pos = p;
      pass(r.start[s], out_must, out_may);
    }
  };
  // A transition surely taken and what it starts surely done.
  auto entered_done = [&](int t) {
    const zsem::Transition &tr = mod.transitions[at(t)];
    if (tr.target < 0 || tr.kind == zsem::suspension || r.start[at(tr.target)] < 0) return r.def[at(t)];
    return m.Bdd_and(r.def[at(t)], roles_[at(r.start[at(tr.target)])].done);
  };
  std::vector<Tri> cond(nt);
  if (r.starting) {
    for (size_t t = 0; t < nt; ++t)
      if (mod.transitions[t].source < 0) cond[t] = condition(r, static_cast<int>(t), false);
    for (size_t ci = 0; ci < mod.components.size(); ++ci) {
      const std::vector<int> &init = mod.components[ci].initial;
      enable(init, cond, ~0);
      r.initial_none[ci] = group_def(init, {}, -1, cond);
      // A run whose start is possible but not sure yet emits what its
      // initial transitions may, read as the start would read them: its
      // locals absent once nothing can emit them, its pres absent, value
      // tests unknown; a transition is dead once one of a better rank holds.
      std::vector<bdd> ahead(init.size(), m.Bdd_zero());
      if (r.fresh) {
        std::vector<Tri> fresh(init.size());
        for (size_t k = 0; k < init.size(); ++k) fresh[k] = condition(r, init[k], true);
        for (size_t k = 0; k < init.size(); ++k) {
          bdd p = m.Bdd_not(fresh[k].f);
          for (size_t u = 0; u < k; ++u)
            if (zsem::shadows(mod.transitions[at(init[u])].rank, mod.transitions[at(init[k])].rank))
              p = m.Bdd_and(p, m.Bdd_not(fresh[u].t));
          ahead[k] = m.Bdd_and(m.Bdd_and(r.gate_pos, m.Bdd_not(r.gate_def)), p);
        }
      }
      for (size_t k = 0; k < init.size(); ++k) {
        const size_t t = at(init[k]);
        r.pos[t] = m.Bdd_or(m.Bdd_and(r.gate_def, r.pos[t]), ahead[k]);
        taken_where(init[k], r.gate_def, m.Bdd_one());
      }
    }
    starts();
    if (r.parent >= 0) {
      r.done = m.Bdd_one();
      for (const zsem::Component &comp : mod.components) {
        bdd any_done = m.Bdd_zero();
        for (int t : comp.initial) any_done = m.Bdd_or(any_done, entered_done(t));
        r.done = m.Bdd_and(r.done, any_done);
      }
    }
    return;
  }
  // A star's run after its reaction: terminated surely (term_def) or
  // possibly (can_end); before it: terminated at the instant's start.
  auto term_pre = [&](int star) {
    const int ci = r.going_on[at(star)] >= 0 ? roles_[at(r.going_on[at(star)])].inst : -1;
    const zsem::Module &cm = module(ci);
    bdd all = m.Bdd_one();
    for (size_t c = 0; c < cm.components.size(); ++c) {
      bdd done = code_is(ci, static_cast<int>(c), -1);
      for (int s : cm.components[c].stars)
        if (cm.stars[at(s)].final) done = m.Bdd_or(done, code_is(ci, static_cast<int>(c), s));
      all = m.Bdd_and(all, done);
    }
    return all;
  };
  for (size_t t = 0; t < nt; ++t)
    if (mod.transitions[t].source >= 0) cond[t] = condition(r, static_cast<int>(t), false);
  // Normal termination transitions hold only once their star's run has
  // terminated: before the body reacts, as the run was; after it, as it is.
  // `late` for the tests themselves (the run is done then), `now` for what
  // is alive while it may still be reacting: the simulator reads a normal
  // termination as not holding until its run has terminated.
  std::vector<Tri> late = cond, now = cond;
  const std::vector<Tri> plain = cond;
  // A star's body may assign variables that its later tests read: the
  // simulator tests the weak and normal termination transitions (and reads
  // the star's other transitions that shadow them) at the values after the
  // body's actions (`plain_late`, in `late` and `now`); until the body has
  // reacted, it reads them at the values the instant began with to tell
  // what they may still do (`late_s`, `now_s`).
  std::vector<Tri> plain_late = cond, late_s, now_s;
  const std::vector<char> &changes = bits_[at(r.inst)].body_changes;
  for (size_t s = 0; s < ns; ++s) {
    if (!changes[s]) continue;
    const zsem::Star &st = mod.stars[s];
    if (late_s.empty()) late_s = now_s = plain;
    std::vector<bdd> after = perform(r, st.actions, r.var_now);
    for (int t : st.outgoing) late[at(t)] = now[at(t)] = plain_late[at(t)] = condition_at(r, t, after);
  }
  for (size_t t = 0; t < nt; ++t) {
    const zsem::Transition &tr = mod.transitions[t];
    if (tr.kind != zsem::normal_termination || tr.source < 0) continue;
    if (r.going_on[at(tr.source)] < 0) {
      cond[t] = late[t] = now[t] = {m.Bdd_zero(), m.Bdd_one()};
      if (changes[at(tr.source)]) late_s[t] = now_s[t] = cond[t];
      continue;
    }
    const bdd pre = term_pre(tr.source);
    cond[t] = {m.Bdd_and(pre, plain[t].t), m.Bdd_or(m.Bdd_not(pre), plain[t].f)};
  }
  const int early_kinds = (1 << zsem::strong) | (1 << zsem::suspension);
  const int late_kinds = (1 << zsem::weak) | (1 << zsem::normal_termination);
  for (size_t ci = 0; ci < mod.components.size(); ++ci)
    for (int s : mod.components[ci].stars) {
      const zsem::Star &st = mod.stars[at(s)];
      if (st.final) {  // its run never reacts again
        if (r.going_on[at(s)] >= 0) {
          roles_[at(r.going_on[at(s)])].gate_def = roles_[at(r.going_on[at(s)])].gate_pos = m.Bdd_zero();
          pass(r.going_on[at(s)], out_must, out_may);
        }
        continue;
      }
      const bdd here = code_is(r.inst, static_cast<int>(ci), s);
      const bdd here_d = m.Bdd_and(here, r.gate_def), here_p = m.Bdd_and(here, r.gate_pos);
      enable(st.outgoing, cond, early_kinds);
      const bdd strong_none = group_def(st.strong, st.outgoing, zsem::strong, cond);
      const bdd suspend_none = group_def(st.suspension, st.outgoing, zsem::suspension, cond);
      // A suspension is dead once a strong transition is surely taken: its
      // test reached (a run's star tests only when its host's body reacts)
      // and decided.
      const bdd strong_t = m.Bdd_and(here_d, any(st.strong, r.def));
      for (int t : st.suspension) {
        r.def[at(t)] = m.Bdd_and(strong_none, r.def[at(t)]);
        r.pos[at(t)] = m.Bdd_and(m.Bdd_not(strong_t), r.pos[at(t)]);
      }
      // The body is dead once a strong or suspension transition is surely
      // enabled.
      const bdd body_dead = m.Bdd_or(any(st.strong, r.surely), any(st.suspension, r.surely));
      r.strong_none[at(s)] = strong_none;
      r.body_def[at(s)] = m.Bdd_and(here_d, m.Bdd_and(strong_none, suspend_none));
      r.body_pos[at(s)] = m.Bdd_and(here_p, m.Bdd_not(body_dead));
      emits(st.actions, r.body_def[at(s)], r.body_pos[at(s)]);
      for (int t : st.strong) taken_where(t, here_d, here_p);
      for (int t : st.suspension) taken_where(t, here_d, here_p);
      // The run reacts with the body; the weak and normal termination
      // tests wait until it is done.
      r.after_body[at(s)] = r.body_def[at(s)];
      if (r.going_on[at(s)] >= 0) {
        Role &c = roles_[at(r.going_on[at(s)])];
        c.gate_def = r.body_def[at(s)];
        c.gate_pos = r.body_pos[at(s)];
        pass(r.going_on[at(s)], out_must, out_may);
        const Role &done = roles_[at(r.going_on[at(s)])];
        r.after_body[at(s)] = m.Bdd_and(r.after_body[at(s)], done.done);
        auto by_run = [&](const Tri &c, Tri &l, Tri &n) {
          l = {m.Bdd_and(done.term_def, c.t), m.Bdd_or(m.Bdd_not(done.can_end), c.f)};
          n = {l.t, m.Bdd_or(m.Bdd_not(done.term_def), c.f)};
        };
        for (int t : st.normal_termination) {
          by_run(plain_late[at(t)], late[at(t)], now[at(t)]);
          if (changes[at(s)]) by_run(plain[at(t)], late_s[at(t)], now_s[at(t)]);
        }
      }
      enable(st.outgoing, now, late_kinds, &late);
      // Before the body has reacted (body_def), what the later tests may
      // do reads the values the instant began with.
      const bdd reacted = r.body_def[at(s)];
      Alive before;
      if (changes[at(s)]) {
        before = alive(st.outgoing, now_s, late_kinds, &late_s);
        for (size_t k = 0; k < st.outgoing.size(); ++k) {
          const size_t t = at(st.outgoing[k]);
          if (!((late_kinds >> mod.transitions[t].kind) & 1)) continue;
          r.pos[t] = m.Bdd_ite(reacted, r.pos[t], before.p[k]);
          r.raw[t] = m.Bdd_ite(reacted, r.raw[t], before.p[k]);
        }
      }
      // Whether a normal termination may still end the component reads its
      // condition alone, as if its star's run had terminated.
      for (size_t k = 0; k < st.outgoing.size(); ++k) {
        const int t = st.outgoing[k];
        const zsem::Transition &tt = mod.transitions[at(t)];
        if (tt.kind != zsem::normal_termination) continue;
        bdd p = m.Bdd_not(plain_late[at(t)].f);
        bdd p_s = changes[at(s)] ? m.Bdd_not(plain[at(t)].f) : m.Bdd_zero();
        for (size_t j = 0; j < st.outgoing.size(); ++j) {
          const int u = st.outgoing[j];
          const zsem::Transition &uu = mod.transitions[at(u)];
          if (!zsem::shadows(uu.rank, tt.rank)) break;
          p = m.Bdd_and(p, m.Bdd_not(uu.kind != tt.kind ? now[at(u)].t : r.surely[at(u)]));
          if (changes[at(s)])
            p_s = m.Bdd_and(p_s, m.Bdd_not(uu.kind != tt.kind ? now_s[at(u)].t : before.surely[j]));
        }
        r.raw[at(t)] = changes[at(s)] ? m.Bdd_ite(reacted, p, p_s) : p;
      }
      // While its run reacts, the body has reacted but the strong
      // transitions still count for whether the component may end, read
      // at the values after the body's actions.
      if (changes[at(s)] && r.going_on[at(s)] >= 0 && r.parent >= 0) {
        const Alive during = alive(st.outgoing, now, 1 << zsem::strong, nullptr);
        const bdd mid = m.Bdd_and(reacted, m.Bdd_not(r.after_body[at(s)]));
        for (size_t k = 0; k < st.outgoing.size(); ++k) {
          const size_t t = at(st.outgoing[k]);
          if (mod.transitions[t].kind == zsem::strong) r.raw[t] = m.Bdd_ite(mid, during.p[k], r.raw[t]);
        }
      }
      r.weak_none[at(s)] = group_def(st.weak, st.outgoing, zsem::weak, late);
      r.nt_none[at(s)] = group_def(st.normal_termination, st.outgoing, zsem::normal_termination, late);
      for (int t : st.weak) {
        r.def[at(t)] = m.Bdd_and(r.after_body[at(s)], r.def[at(t)]);
        r.pos[at(t)] = m.Bdd_and(r.body_pos[at(s)], r.pos[at(t)]);
      }
      // Normal terminations are tested once the weak test took none.
      const bdd weak_t = any(st.weak, r.def);
      for (int t : st.normal_termination) {
        r.def[at(t)] = m.Bdd_and(m.Bdd_and(r.after_body[at(s)], r.weak_none[at(s)]), r.def[at(t)]);
        r.pos[at(t)] = m.Bdd_and(m.Bdd_and(r.body_pos[at(s)], m.Bdd_not(weak_t)), r.pos[at(t)]);
      }
      for (int t : st.weak) taken_where(t, here_d, here_p);
      for (int t : st.normal_termination) taken_where(t, here_d, here_p);
    }
  starts();
  // Per component, after the instant: terminated surely (at a final star or
  // none, or surely taking a transition there: term_def) or possibly (still
  // able to, as long as it has not surely moved elsewhere, been suspended or
  // finished its instant: can_end); done: at a final star or none, or surely
  // through its instant (a transition taken and what it starts done, or the
  // body, its run and the later tests done without taking any).
  if (r.parent < 0) return;
  r.term_def = r.can_end = r.done = m.Bdd_one();
  for (size_t ci = 0; ci < mod.components.size(); ++ci) {
    bdd ends = code_is(r.inst, static_cast<int>(ci), -1), stuck = m.Bdd_zero(), may = m.Bdd_zero();
    bdd done = ends;
    for (int s : mod.components[ci].stars) {
      const zsem::Star &st = mod.stars[at(s)];
      const bdd here = code_is(r.inst, static_cast<int>(ci), s);
      if (st.final) {
        ends = m.Bdd_or(ends, here);
        done = m.Bdd_or(done, here);
        continue;
      }
      bdd through = m.Bdd_and(r.after_body[at(s)], r.weak_none[at(s)]);
      if (r.going_on[at(s)] >= 0) {
        const Role &c = roles_[at(r.going_on[at(s)])];
        through = m.Bdd_and(through, m.Bdd_or(m.Bdd_not(c.can_end), m.Bdd_and(c.term_def, r.nt_none[at(s)])));
      }
      stuck = m.Bdd_or(stuck, m.Bdd_and(here, through));
      for (int t : st.outgoing) {
        const zsem::Transition &tr = mod.transitions[at(t)];
        through = m.Bdd_or(through, entered_done(t));
        if (tr.kind == zsem::suspension) {
          stuck = m.Bdd_or(stuck, r.def[at(t)]);
        } else if (tr.target < 0 || mod.stars[at(tr.target)].final) {
          ends = m.Bdd_or(ends, r.def[at(t)]);
          may = m.Bdd_or(may, m.Bdd_and(here, r.raw[at(t)]));
        } else {
          stuck = m.Bdd_or(stuck, r.def[at(t)]);
        }
      }
      done = m.Bdd_or(done, m.Bdd_and(here, through));
    }
    r.term_def = m.Bdd_and(r.term_def, ends);
    r.can_end = m.Bdd_and(r.can_end, m.Bdd_or(ends, m.Bdd_and(m.Bdd_not(stuck), may)));
    r.done = m.Bdd_and(r.done, done);
  }
}

// From the last pass: the transitions taken, the errors, the next state of
// every instance (the role whose run is current at the end of the instant
// gives it; a run not current is all 0) and the transition relation.
void Model::finish() {
  bddpp_manager &m = *m_;
  const bdd first = m.Bdd_var_by_id(first_);
  const size_t n_inst = chart_.instances.size();
  // Which role's run is current at the end of the instant.
  roles_[0].end = m.Bdd_not(first);
  roles_[at(top_start_)].end = first;
  for (size_t ri = 0; ri < roles_.size(); ++ri) {
    const Role &r = roles_[ri];
    const zsem::Module &mod = module(r.inst);
    for (size_t s = 0; s < mod.stars.size(); ++s) {
      bdd entered = m.Bdd_zero(), leaves = m.Bdd_zero();
      for (size_t t = 0; t < mod.transitions.size(); ++t) {
        const zsem::Transition &tr = mod.transitions[t];
        if (tr.kind == zsem::suspension || (tr.source < 0) != r.starting) continue;
        if (tr.target == static_cast<int>(s)) entered = m.Bdd_or(entered, r.def[t]);
        if (tr.source == static_cast<int>(s)) leaves = m.Bdd_or(leaves, r.def[t]);
      }
      if (r.start[s] >= 0) roles_[at(r.start[s])].end = m.Bdd_and(r.end, entered);
      if (r.going_on[s] >= 0) {
        const bdd stays = m.Bdd_and(code_is(r.inst, mod.stars[s].component, static_cast<int>(s)),
                                    m.Bdd_not(leaves));
        roles_[at(r.going_on[s])].end = m.Bdd_and(r.end, stays);
      }
    }
  }
  taken_.assign(n_inst, {});
  next_is_.assign(n_inst, {});
  alive_next_.assign(n_inst, m.Bdd_zero());
  for (size_t i = 0; i < n_inst; ++i) {
    const zsem::Module &mod = module(static_cast<int>(i));
    taken_[i].assign(mod.transitions.size(), m.Bdd_zero());
    next_is_[i].resize(mod.components.size());
    for (size_t c = 0; c < mod.components.size(); ++c)
      next_is_[i][c].assign(mod.components[c].stars.size() + 1, m.Bdd_zero());
  }
  bdd errors = causality_;
  std::map<std::tuple<int, int, int, int, int>, size_t> conflict_at;
  auto conflicts = [&](const Role &r, int component, int star, const std::vector<int> &group,
                       const bdd &gate) {
    const zsem::Module &mod = module(r.inst);
    for (size_t a = 0; a < group.size(); ++a)
      for (size_t b = a + 1; b < group.size(); ++b) {
        const zsem::Transition &x = mod.transitions[at(group[a])];
        const zsem::Transition &y = mod.transitions[at(group[b])];
        if (x.rank != y.rank) continue;
        const bdd when = m.Bdd_and(gate, m.Bdd_and(r.en_t[at(group[a])], r.en_t[at(group[b])]));
        if (m.Bdd_is_zero_tautologic(when)) continue;
        errors = m.Bdd_or(errors, when);
        const auto key = std::make_tuple(r.inst, star, component, group[a], group[b]);
        const auto found = conflict_at.find(key);
        if (found != conflict_at.end()) {
          Conflict &c = conflicts_[found->second];
          c.when = m.Bdd_or(c.when, when);
          continue;
        }
        conflict_at[key] = conflicts_.size();
        conflicts_.push_back({r.inst, star, component, group[a], group[b], when});
      }
  };
  std::map<std::pair<int, int>, size_t> start_at;
  // The errors of role r's components; the chart's initial transitions
  // come before its stars, component by component.
  auto errors_of = [&](const Role &r, size_t ci) {
    const zsem::Module &mod = module(r.inst);
    const zsem::Component &comp = mod.components[ci];
    if (r.starting) {
      conflicts(r, static_cast<int>(ci), -1, comp.initial, r.gate_def);
      const bdd none = m.Bdd_and(r.gate_def, r.initial_none[ci]);
      errors = m.Bdd_or(errors, none);
      const auto key = std::make_pair(r.inst, static_cast<int>(ci));
      const auto found = start_at.find(key);
      if (found != start_at.end()) {
        no_initial_[found->second].when = m.Bdd_or(no_initial_[found->second].when, none);
      } else {
        start_at[key] = no_initial_.size();
        no_initial_.push_back({r.inst, static_cast<int>(ci), none});
      }
      return;
    }
    for (int s : comp.stars) {
      const zsem::Star &st = mod.stars[at(s)];
      if (st.final) continue;
      const bdd here = m.Bdd_and(code_is(r.inst, static_cast<int>(ci), s), r.gate_def);
      conflicts(r, static_cast<int>(ci), s, st.strong, here);
      conflicts(r, static_cast<int>(ci), s, st.suspension, m.Bdd_and(here, r.strong_none[at(s)]));
      conflicts(r, static_cast<int>(ci), s, st.weak, r.after_body[at(s)]);
      conflicts(r, static_cast<int>(ci), s, st.normal_termination,
                m.Bdd_and(r.after_body[at(s)], r.weak_none[at(s)]));
    }
  };
  for (size_t ci = 0; ci < module(0).components.size(); ++ci) {
    errors_of(roles_[at(top_start_)], ci);
    errors_of(roles_[0], ci);
  }
  for (size_t ri = 1; ri < roles_.size(); ++ri)
    if (static_cast<int>(ri) != top_start_)
      for (size_t ci = 0; ci < module(roles_[ri].inst).components.size(); ++ci) errors_of(roles_[ri], ci);
  valid_ = m.Bdd_not(errors);
  // Each role's next stars, gated by its run being the current one.
  for (const Role &r : roles_) {
    const zsem::Module &mod = module(r.inst);
    const size_t i = at(r.inst);
    alive_next_[i] = m.Bdd_or(alive_next_[i], r.end);
    for (size_t t = 0; t < mod.transitions.size(); ++t) taken_[i][t] = m.Bdd_or(taken_[i][t], r.def[t]);
    for (size_t ci = 0; ci < mod.components.size(); ++ci) {
      const zsem::Component &comp = mod.components[ci];
      std::vector<bdd> next(comp.stars.size() + 1, m.Bdd_zero());
      auto to = [&](int star, const bdd &when) {
        bdd &n = next[at(code_of(mod, static_cast<int>(ci), star))];
        n = m.Bdd_or(n, when);
      };
      if (r.starting) {
        for (int t : comp.initial) to(mod.transitions[at(t)].target, r.def[at(t)]);
      } else {
        to(-1, code_is(r.inst, static_cast<int>(ci), -1));  // no star stays so
        for (int s : comp.stars) {
          const zsem::Star &st = mod.stars[at(s)];
          bdd leaves = m.Bdd_zero();
          if (!st.final)
            for (int t : st.outgoing) {
              const zsem::Transition &tr = mod.transitions[at(t)];
              if (tr.kind == zsem::suspension) continue;
              to(tr.target, r.def[at(t)]);
              leaves = m.Bdd_or(leaves, r.def[at(t)]);
            }
          to(s, m.Bdd_and(code_is(r.inst, static_cast<int>(ci), s), m.Bdd_not(leaves)));
        }
      }
      for (size_t v = 0; v < next.size(); ++v)
        next_is_[i][ci][v] = m.Bdd_or(next_is_[i][ci][v], m.Bdd_and(r.end, next[v]));
    }
  }
  // The transition relation by parts: the instants without error, the
  // first bit, each instance's component codes, each pre, each followed
  // variable.
  partitions_.clear();
  partitions_.push_back(valid_);
  partitions_.push_back(m.Bdd_not(m.Bdd_var_by_id(first_ + 1)));
  for (size_t i = 0; i < n_inst; ++i)
    for (size_t ci = 0; ci < next_is_[i].size(); ++ci) {
      bdd rel = m.Bdd_zero();
      for (size_t v = 0; v < next_is_[i][ci].size(); ++v)
        rel = m.Bdd_or(rel, m.Bdd_and(next_is_[i][ci][v], code(static_cast<int>(i), static_cast<int>(ci),
                                                               static_cast<int>(v), true)));
      if (i > 0)  // a run not current is all 0
        rel = m.Bdd_or(rel, m.Bdd_and(m.Bdd_not(alive_next_[i]),
                                      code(static_cast<int>(i), static_cast<int>(ci), 0, true)));
      partitions_.push_back(rel);
    }
  for (size_t g = 0; g < chart_.signals.size(); ++g) {
    if (pre_bit_[g] < 0) continue;
    const int owner = chart_.signals[g].instance;
    const int of = chart_.signals[g].pre_of;
    bdd next = m.Bdd_zero();
    if (owner == 0) {
      next = present_[at(of)];
    } else {
      for (const Role &r : roles_)
        if (r.inst == owner) next = m.Bdd_or(next, m.Bdd_and(r.end, incarnation_present(r.by_global[at(of)])));
    }
    partitions_.push_back(m.Bdd_xnor(m.Bdd_var_by_id(pre_bit_[g] + 1), next));
  }
  // A followed variable: its value at the end of the instant, as its
  // component leaves it (the value it had, false when its run starts).
  // From a star S: the strong and suspension tests read the values the
  // instant began with; when the body reacts, S's actions assign, and the
  // weak and normal termination transitions start from there; a transition
  // taken performs its actions, then entering its target the target's.
  for (size_t i = 0; i < n_inst; ++i) {
    const zsem::Module &mod = module(static_cast<int>(i));
    const std::vector<int> &bits = bits_[i].var, &owner = bits_[i].owner;
    // Only the components that own a followed variable change one.
    std::vector<char> owns(mod.components.size(), 0);
    for (size_t v = 0; v < bits.size(); ++v)
      if (bits[v] >= 0 && owner[v] >= 0) owns[at(owner[v])] = 1;
    std::vector<bdd> next(bits.size(), m.Bdd_zero());
    for (Role &r : roles_) {
      if (r.inst != static_cast<int>(i)) continue;
      const std::vector<bdd> start = r.var_now;
      std::vector<bdd> value(bits.size(), m.Bdd_zero());
      // Where `when` holds, component ci leaves `values`.
      auto leaves = [&](int ci, const bdd &when, const std::vector<bdd> &values) {
        for (size_t v = 0; v < bits.size(); ++v)
          if (bits[v] >= 0 && owner[v] == ci) value[v] = m.Bdd_or(value[v], m.Bdd_and(when, values[v]));
      };
      auto take = [&](int ci, int t, const std::vector<bdd> &from) {
        const zsem::Transition &tr = mod.transitions[at(t)];
        std::vector<bdd> after = perform(r, tr.actions, from);
        if (tr.target >= 0 && tr.kind != zsem::suspension) after = perform(r, mod.stars[at(tr.target)].actions, after);
        leaves(ci, r.def[at(t)], after);
      };
      for (size_t ci = 0; ci < mod.components.size(); ++ci) {
        if (!owns[ci]) continue;
        const zsem::Component &comp = mod.components[ci];
        const int c = static_cast<int>(ci);
        if (r.starting) {
          for (int t : comp.initial) take(c, t, start);
          continue;
        }
        leaves(c, code_is(r.inst, c, -1), start);
        for (int s : comp.stars) {
          const zsem::Star &st = mod.stars[at(s)];
          const bdd here = code_is(r.inst, c, s);
          if (st.final) {
            leaves(c, here, start);
            continue;
          }
          const std::vector<bdd> body = perform(r, st.actions, start);
          bdd moved = m.Bdd_zero();
          for (int t : st.outgoing) {
            const int kind = mod.transitions[at(t)].kind;
            take(c, t, kind == zsem::strong || kind == zsem::suspension ? start : body);
            moved = m.Bdd_or(moved, r.def[at(t)]);
          }
          const bdd stays = m.Bdd_and(here, m.Bdd_not(moved));
          leaves(c, m.Bdd_and(stays, r.body_def[at(s)]), body);
          leaves(c, m.Bdd_and(stays, m.Bdd_not(r.body_def[at(s)])), start);
        }
      }
      for (size_t v = 0; v < bits.size(); ++v) {
        if (bits[v] < 0) continue;
        const bdd mine = owner[v] >= 0 ? value[v] : start[v];
        next[v] = m.Bdd_or(next[v], m.Bdd_and(r.end, mine));
      }
    }
    for (size_t v = 0; v < bits.size(); ++v)
      if (bits[v] >= 0) partitions_.push_back(m.Bdd_xnor(m.Bdd_var_by_id(bits[v] + 1), next[v]));
  }
}

bdd Model::image(const bdd &states) {
  bddpp_manager &m = *m_;
  // Each current-state or input variable is quantified after the last part
  // that reads it.
  const std::vector<int> quantified = [&] {
    std::vector<int> v(cur_vars_);
    for (int x : m.set_of_id_depend_on(input_set_)) v.push_back(x);
    return v;
  }();
  std::vector<int> last(static_cast<size_t>(m.Var_count()), -1);
  for (size_t k = 0; k < partitions_.size(); ++k)
    for (int v : m.set_of_id_depend_on(partitions_[k])) last[static_cast<size_t>(v)] = static_cast<int>(k);
  std::vector<int> now;
  for (int v : quantified)
    if (last[static_cast<size_t>(v)] < 0) now.push_back(v);
  bdd acc = m.Bdd_exists(states, m.Bdd_var_set(now));
  for (size_t k = 0; k < partitions_.size(); ++k) {
    std::vector<int> vars;
    for (int v : quantified)
      if (last[static_cast<size_t>(v)] == static_cast<int>(k)) vars.push_back(v);
    acc = m.Bdd_and_exists(acc, partitions_[k], m.Bdd_var_set(vars));
  }
  return m.Bdd_rename(acc, to_current_);
}

bdd Model::pre_pairs(const bdd &states, const bdd &next_cube) {
  bddpp_manager &m = *m_;
  bdd acc = states;
  for (const bdd &p : partitions_) acc = m.Bdd_and(acc, m.Bdd_cube_reduce(p, next_cube));
  return acc;
}

std::vector<int> Model::unknown_signals(const bdd &where) {
  std::vector<char> unknown(chart_.signals.size(), 0);
  for (size_t i = 0; i < incs_.size(); ++i) {
    const Incarnation &inc = incs_[i];
    if (inc.global < 0 || inc.input_var >= 0 || chart_.signals[at(inc.global)].kind == zsem::Signal_kind::pre)
      continue;
    const bdd u = m_->Bdd_xor(may_[i], must_[i]);
    if (!m_->Bdd_is_zero_tautologic(m_->Bdd_and(u, where))) unknown[at(inc.global)] = 1;
  }
  std::vector<int> out;
  for (size_t g = 0; g < unknown.size(); ++g)
    if (unknown[g]) out.push_back(static_cast<int>(g));
  return out;
}

std::vector<int> Model::inputs_of(const bdd &cube) {
  std::vector<int> literals;
  m_->Bdd_to_literals(cube, literals);
  std::vector<int> present;
  const zsem::Module &mod = top();
  for (size_t k = 0; k < mod.inputs.size(); ++k) {
    const size_t g = static_cast<size_t>(chart_.instances[0].signal_of[static_cast<size_t>(mod.inputs[k])]);
    if (input_var_[g] < 0) continue;
    if (literals[static_cast<size_t>(m_->Var_position(input_var_[g]))] == 1) present.push_back(static_cast<int>(k));
  }
  return present;
}

bdd Model::state_cube(const bdd &cube, bool from_next) {
  bddpp_manager &m = *m_;
  std::vector<int> literals;
  m.Bdd_to_literals(cube, literals);
  std::vector<int> out(literals.size(), 2);
  for (size_t k = 0; k < cur_vars_.size(); ++k) {
    const int from = from_next ? next_vars_[k] : cur_vars_[k];
    const int value = literals[static_cast<size_t>(m.Var_position(from))];
    // A bit the cube leaves free is taken as 0, as the pick does.
    out[static_cast<size_t>(m.Var_position(cur_vars_[k]))] = value == 2 ? 0 : value;
  }
  return m.Literals_to_bdd(out);
}

}  // namespace zver
