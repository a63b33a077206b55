#include "verify/model.h"

#include <algorithm>

namespace zver {

namespace {

int bits_for(size_t values) {
  int bits = 1;
  while ((size_t{1} << bits) < values) ++bits;
  return bits;
}

}  // namespace

Model::Model(const zsem::Compiled_chart &chart, size_t node_budget)
    : chart_(chart), m_(std::make_unique<bddpp_manager>(node_budget)) {
  declare();
  react();
}

// Order: inputs and oracles on top (free in every instant), then every
// state bit with its next-state twin right below it.
void Model::declare() {
  const zsem::Module &mod = top();
  input_var_.assign(chart_.signals.size(), -1);
  pre_bit_.assign(chart_.signals.size(), -1);
  oracle_.assign(mod.transitions.size(), -1);
  std::vector<int> inputs;
  for (size_t g = 0; g < chart_.signals.size(); ++g) {
    const zsem::Global_signal &s = chart_.signals[g];
    if (s.valued) has_data_ = true;
    if (s.environment) {
      input_var_[g] = m_->New_var_last("in:" + s.name).mon_node()->var_index;
      inputs.push_back(input_var_[g]);
    }
  }
  if (!chart_.variables.empty()) has_data_ = true;
  for (size_t t = 0; t < mod.transitions.size(); ++t) {
    if (mod.transitions[t].condition.language != zsem::Condition::value) continue;
    has_data_ = true;
    oracle_[t] = m_->New_var_last("oracle:" + std::to_string(t)).mon_node()->var_index;
    inputs.push_back(oracle_[t]);
  }
  auto pair = [&](const String &name) {
    const int v = m_->New_var_last(name).mon_node()->var_index;
    m_->New_var_last(name + "'");
    cur_vars_.push_back(v);
    next_vars_.push_back(v + 1);
    return v;
  };
  first_ = pair("first");
  for (size_t c = 0; c < mod.components.size(); ++c) {
    std::vector<int> bits;
    const int n = bits_for(mod.components[c].stars.size() + 1);
    for (int b = 0; b < n; ++b) bits.push_back(pair("c" + std::to_string(c) + "." + std::to_string(b)));
    comp_bits_.push_back(bits);
  }
  for (size_t g = 0; g < chart_.signals.size(); ++g)
    if (chart_.signals[g].kind == zsem::Signal_kind::pre) pre_bit_[g] = pair("pre:" + chart_.signals[g].name);
  to_current_ = m_->New_renaming(next_vars_, cur_vars_);
  to_next_ = m_->New_renaming(cur_vars_, next_vars_);
  state_set_ = m_->Bdd_var_set(cur_vars_);
  next_set_ = m_->Bdd_var_set(next_vars_);
  input_set_ = m_->Bdd_var_set(inputs);
  // Before the first instant: the first bit, every code 0, no pre present.
  std::vector<int> literals(static_cast<size_t>(m_->Var_count()), 2);
  for (int v : cur_vars_) literals[static_cast<size_t>(m_->Var_position(v))] = v == first_ ? 1 : 0;
  initial_ = m_->Literals_to_bdd(literals);
}

bdd Model::code(int component, int value, bool next) const {
  bddpp_manager &m = *m_;
  bdd c = m.Bdd_one();
  const std::vector<int> &bits = comp_bits_[static_cast<size_t>(component)];
  for (size_t b = 0; b < bits.size(); ++b) {
    const bdd v = m.Bdd_var_by_id(bits[b] + (next ? 1 : 0));
    c = m.Bdd_and(c, ((value >> b) & 1) ? v : m.Bdd_not(v));
  }
  return c;
}

bdd Model::active(int star) const {
  const zsem::Star &s = top().stars[static_cast<size_t>(star)];
  const std::vector<int> &stars = top().components[static_cast<size_t>(s.component)].stars;
  const int value = static_cast<int>(std::find(stars.begin(), stars.end(), star) - stars.begin());
  return m_->Bdd_and(code(s.component, value, false), m_->Bdd_not(m_->Bdd_var_by_id(first_)));
}

bdd Model::next_active(int star) {
  const zsem::Star &s = top().stars[static_cast<size_t>(star)];
  const std::vector<int> &stars = top().components[static_cast<size_t>(s.component)].stars;
  const size_t value = static_cast<size_t>(std::find(stars.begin(), stars.end(), star) - stars.begin());
  return next_is_[static_cast<size_t>(s.component)][value];
}

Model::Tri Model::expr(const zsem::Expr &e, int node, const std::vector<bdd> &must,
                       const std::vector<bdd> &may) {
  bddpp_manager &m = *m_;
  const zsem::Node &n = e.nodes[static_cast<size_t>(node)];
  switch (n.op) {
    case zsem::Op::Const:
      return n.k ? Tri{m.Bdd_one(), m.Bdd_zero()} : Tri{m.Bdd_zero(), m.Bdd_one()};
    case zsem::Op::Sig: {
      const size_t g = static_cast<size_t>(chart_.instances[0].signal_of[static_cast<size_t>(n.slot)]);
      if (input_var_[g] >= 0) {
        const bdd v = m.Bdd_var_by_id(input_var_[g]);
        return {v, m.Bdd_not(v)};
      }
      if (pre_bit_[g] >= 0) {
        const bdd v = m.Bdd_var_by_id(pre_bit_[g]);
        return {v, m.Bdd_not(v)};
      }
      return {must[g], m.Bdd_not(may[g])};
    }
    case zsem::Op::Not: {
      const Tri a = expr(e, n.a, must, may);
      return {a.f, a.t};
    }
    case zsem::Op::And: {
      const Tri a = expr(e, n.a, must, may), b = expr(e, n.b, must, may);
      return {m.Bdd_and(a.t, b.t), m.Bdd_or(a.f, b.f)};
    }
    case zsem::Op::Or: {
      const Tri a = expr(e, n.a, must, may), b = expr(e, n.b, must, may);
      return {m.Bdd_or(a.t, b.t), m.Bdd_and(a.f, b.f)};
    }
    case zsem::Op::Xor:
    case zsem::Op::Xnor: {
      const Tri a = expr(e, n.a, must, may), b = expr(e, n.b, must, may);
      const bdd differ = m.Bdd_or(m.Bdd_and(a.t, b.f), m.Bdd_and(a.f, b.t));
      const bdd same = m.Bdd_or(m.Bdd_and(a.t, b.t), m.Bdd_and(a.f, b.f));
      return n.op == zsem::Op::Xor ? Tri{differ, same} : Tri{same, differ};
    }
    default:  // not in the condition language
      return {m.Bdd_zero(), m.Bdd_zero()};
  }
}

Model::Tri Model::condition(const zsem::Condition &c, int transition, const std::vector<bdd> &must,
                            const std::vector<bdd> &may) {
  bddpp_manager &m = *m_;
  if (c.language == zsem::Condition::empty || c.tree.root < 0) return {m.Bdd_one(), m.Bdd_zero()};
  if (c.language == zsem::Condition::value) {
    const bdd v = m.Bdd_var_by_id(oracle_[static_cast<size_t>(transition)]);
    return {v, m.Bdd_not(v)};
  }
  return expr(c.tree, c.tree.root, must, may);
}

// One pass computes, from what is known of the signals (must: surely
// present, may: possibly present), every behaviour of every component as
// surely and possibly performed; the passes repeat until nothing changes,
// which is the simulator's constructive reaction: a signal is present once
// something surely emits it, absent once nothing can.
void Model::react() {
  bddpp_manager &m = *m_;
  const zsem::Module &mod = top();
  const size_t n_sig = chart_.signals.size();
  const bdd first = m.Bdd_var_by_id(first_), later = m.Bdd_not(first);
  must_.assign(n_sig, m.Bdd_zero());
  may_.assign(n_sig, m.Bdd_one());
  // Transitions no test reaches (an initial suspension) are never taken.
  std::vector<bdd> def(mod.transitions.size(), m.Bdd_zero()), pos(mod.transitions.size(), m.Bdd_zero());
  std::vector<bdd> en_t(mod.transitions.size(), m.Bdd_zero()), body_def(mod.stars.size(), m.Bdd_zero());
  struct Emitting {
    std::vector<bdd> must, may;
  };
  auto emits = [&](Emitting &out, const std::vector<zsem::Statement> &stmts, const bdd &d,
                   const bdd &p) {
    for (const zsem::Statement &s : stmts) {
      if (s.kind != zsem::Statement::emit) continue;
      const size_t g = static_cast<size_t>(chart_.instances[0].signal_of[static_cast<size_t>(s.slot)]);
      out.must[g] = m.Bdd_or(out.must[g], d);
      out.may[g] = m.Bdd_or(out.may[g], p);
    }
  };
  // Read three-valued, as the simulator reads its tests (normal termination
  // transitions never hold: a flat chart has no run to terminate). Surely
  // enabled: the condition holds and every transition of the star of
  // another kind with a better rank surely does not. Alive (pos): the
  // condition is not false, no transition of another kind with a better
  // rank holds and none of its own group with a better rank is surely
  // enabled. `all` is the star's outgoing transitions (or a component's
  // initial ones), by rank.
  std::vector<bdd> surely(mod.transitions.size(), m.Bdd_zero());
  auto enable = [&](const std::vector<int> &all, const std::vector<Tri> &cond) {
    for (int t : all) {
      const zsem::Transition &tt = mod.transitions[static_cast<size_t>(t)];
      bdd se = cond[static_cast<size_t>(t)].t, p = m.Bdd_not(cond[static_cast<size_t>(t)].f);
      for (int u : all) {
        const zsem::Transition &uu = mod.transitions[static_cast<size_t>(u)];
        if (!zsem::shadows(uu.rank, tt.rank)) break;
        if (uu.kind == zsem::normal_termination) continue;
        if (uu.kind != tt.kind) {
          se = m.Bdd_and(se, cond[static_cast<size_t>(u)].f);
          p = m.Bdd_and(p, m.Bdd_not(cond[static_cast<size_t>(u)].t));
        } else {
          p = m.Bdd_and(p, m.Bdd_not(surely[static_cast<size_t>(u)]));
        }
      }
      if (tt.kind == zsem::normal_termination) se = p = m.Bdd_zero();
      surely[static_cast<size_t>(t)] = se;
      def[static_cast<size_t>(t)] = en_t[static_cast<size_t>(t)] = se;
      pos[static_cast<size_t>(t)] = p;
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
      const int64_t rank = mod.transitions[static_cast<size_t>(g[i])].rank;
      size_t j = i;
      bdd known = m.Bdd_one(), all_false = m.Bdd_one();
      for (; j < g.size() && mod.transitions[static_cast<size_t>(g[j])].rank == rank; ++j) {
        const Tri &c = cond[static_cast<size_t>(g[j])];
        known = m.Bdd_and(known, m.Bdd_or(c.t, c.f));
        all_false = m.Bdd_and(all_false, c.f);
      }
      bdd shadow_t = m.Bdd_zero(), shadow_f = m.Bdd_one();
      for (int u : others) {
        const zsem::Transition &o = mod.transitions[static_cast<size_t>(u)];
        if (!zsem::shadows(o.rank, rank)) break;
        if (o.kind == kind || o.kind == zsem::normal_termination) continue;
        shadow_t = m.Bdd_or(shadow_t, cond[static_cast<size_t>(u)].t);
        shadow_f = m.Bdd_and(shadow_f, cond[static_cast<size_t>(u)].f);
      }
      const bdd level = m.Bdd_and(reached, known);
      none = m.Bdd_or(none, m.Bdd_and(reached, m.Bdd_and(m.Bdd_not(all_false), shadow_t)));
      const bdd chosen = m.Bdd_and(level, shadow_f);
      for (size_t k = i; k < j; ++k) {
        const size_t t = static_cast<size_t>(g[k]);
        def[t] = en_t[t] = m.Bdd_and(chosen, cond[t].t);
      }
      reached = m.Bdd_and(reached, all_false);
      i = j;
    }
    return m.Bdd_or(none, reached);
  };
  auto any = [&](const std::vector<int> &group, const std::vector<bdd> &of) {
    bdd r = m.Bdd_zero();
    for (int t : group) r = m.Bdd_or(r, of[static_cast<size_t>(t)]);
    return r;
  };
  auto target_actions = [&](const zsem::Transition &t) -> const std::vector<zsem::Statement> & {
    static const std::vector<zsem::Statement> none;
    return t.target >= 0 && t.kind != zsem::suspension ? mod.stars[static_cast<size_t>(t.target)].actions : none;
  };
  // A transition taken only where `where` holds, and what taking it emits:
  // its actions and its target's.
  auto taken_where = [&](Emitting &out, int t, const bdd &where) {
    const size_t i = static_cast<size_t>(t);
    def[i] = m.Bdd_and(where, def[i]);
    pos[i] = m.Bdd_and(where, pos[i]);
    emits(out, mod.transitions[i].actions, def[i], pos[i]);
    emits(out, target_actions(mod.transitions[i]), def[i], pos[i]);
  };
  std::vector<Tri> cond(mod.transitions.size());
  for (;;) {
    Emitting out{std::vector<bdd>(n_sig, m.Bdd_zero()), std::vector<bdd>(n_sig, m.Bdd_zero())};
    for (size_t t = 0; t < mod.transitions.size(); ++t)
      cond[t] = condition(mod.transitions[t].condition, static_cast<int>(t), must_, may_);
    for (size_t ci = 0; ci < mod.components.size(); ++ci) {
      const zsem::Component &comp = mod.components[ci];
      enable(comp.initial, cond);
      group_def(comp.initial, {}, -1, cond);
      for (int t : comp.initial) taken_where(out, t, first);
      for (int s : comp.stars) {
        const zsem::Star &st = mod.stars[static_cast<size_t>(s)];
        if (st.final) continue;
        const bdd here = active(s);
        // Possibly: alive while the test before it has not surely taken
        // another, as the simulator's potential counts.
        enable(st.outgoing, cond);
        const bdd strong_none = group_def(st.strong, st.outgoing, zsem::strong, cond);
        const bdd suspend_none = group_def(st.suspension, st.outgoing, zsem::suspension, cond);
        group_def(st.weak, st.outgoing, zsem::weak, cond);
        const bdd strong_t = any(st.strong, def);
        for (int t : st.suspension) {
          def[static_cast<size_t>(t)] = m.Bdd_and(strong_none, def[static_cast<size_t>(t)]);
          pos[static_cast<size_t>(t)] = m.Bdd_and(m.Bdd_not(strong_t), pos[static_cast<size_t>(t)]);
        }
        // The body is dead once a strong or suspension transition is surely
        // enabled.
        const bdd body_dead = m.Bdd_or(any(st.strong, surely), any(st.suspension, surely));
        const bdd bd = m.Bdd_and(here, m.Bdd_and(strong_none, suspend_none));
        const bdd bp = m.Bdd_and(here, m.Bdd_not(body_dead));
        body_def[static_cast<size_t>(s)] = bd;
        for (int t : st.weak) {
          def[static_cast<size_t>(t)] = m.Bdd_and(bd, def[static_cast<size_t>(t)]);
          pos[static_cast<size_t>(t)] = m.Bdd_and(bp, pos[static_cast<size_t>(t)]);
        }
        for (int t : st.normal_termination) def[static_cast<size_t>(t)] = pos[static_cast<size_t>(t)] = m.Bdd_zero();
        emits(out, st.actions, bd, bp);
        for (int t : st.outgoing) taken_where(out, t, here);
      }
    }
    // Inputs and pres are known from the start; only outputs and locals move.
    bool changed = false;
    for (size_t g = 0; g < n_sig; ++g) {
      if (input_var_[g] >= 0 || pre_bit_[g] >= 0) continue;
      const bdd nm = m.Bdd_or(must_[g], out.must[g]), np = m.Bdd_and(may_[g], out.may[g]);
      if (nm != must_[g] || np != may_[g]) changed = true;
      must_[g] = nm;
      may_[g] = np;
    }
    if (!changed) break;
  }
  // The reaction as the fixpoint leaves it.
  present_.assign(n_sig, m.Bdd_zero());
  causality_ = m.Bdd_zero();
  for (size_t g = 0; g < n_sig; ++g) {
    if (input_var_[g] >= 0) present_[g] = m.Bdd_var_by_id(input_var_[g]);
    else if (pre_bit_[g] >= 0) present_[g] = m.Bdd_var_by_id(pre_bit_[g]);
    else {
      present_[g] = must_[g];
      causality_ = m.Bdd_or(causality_, m.Bdd_and(may_[g], m.Bdd_not(must_[g])));
    }
  }
  taken_ = def;
  bdd errors = causality_;
  no_initial_.assign(mod.components.size(), m.Bdd_zero());
  next_is_.assign(mod.components.size(), {});
  for (size_t ci = 0; ci < mod.components.size(); ++ci) {
    const zsem::Component &comp = mod.components[ci];
    const int none = static_cast<int>(comp.stars.size());
    std::vector<bdd> &next = next_is_[ci];
    next.assign(comp.stars.size() + 1, m.Bdd_zero());
    auto code_of = [&](int star) {
      return star < 0 ? none
                      : static_cast<int>(std::find(comp.stars.begin(), comp.stars.end(), star) -
                                         comp.stars.begin());
    };
    auto conflicts = [&](int star, const std::vector<int> &group, const bdd &gate) {
      for (size_t a = 0; a < group.size(); ++a)
        for (size_t b = a + 1; b < group.size(); ++b) {
          const zsem::Transition &x = mod.transitions[static_cast<size_t>(group[a])];
          const zsem::Transition &y = mod.transitions[static_cast<size_t>(group[b])];
          if (x.rank != y.rank) continue;
          const bdd when = m.Bdd_and(gate, m.Bdd_and(en_t[static_cast<size_t>(group[a])],
                                                     en_t[static_cast<size_t>(group[b])]));
          if (m.Bdd_is_zero_tautologic(when)) continue;
          conflicts_.push_back({star, static_cast<int>(ci), group[a], group[b], when});
          errors = m.Bdd_or(errors, when);
        }
    };
    enable(comp.initial, cond);
    const bdd initial_none = group_def(comp.initial, {}, -1, cond);
    conflicts(-1, comp.initial, first);
    no_initial_[ci] = m.Bdd_and(first, initial_none);
    errors = m.Bdd_or(errors, no_initial_[ci]);
    for (int t : comp.initial)
      next[static_cast<size_t>(code_of(mod.transitions[static_cast<size_t>(t)].target))] =
          m.Bdd_or(next[static_cast<size_t>(code_of(mod.transitions[static_cast<size_t>(t)].target))], taken_[static_cast<size_t>(t)]);
    // No star (left by a transition without target): stays so.
    next[static_cast<size_t>(none)] =
        m.Bdd_or(next[static_cast<size_t>(none)], m.Bdd_and(later, code(static_cast<int>(ci), none, false)));
    for (int s : comp.stars) {
      const zsem::Star &st = mod.stars[static_cast<size_t>(s)];
      const bdd here = active(s);
      bdd leaves = m.Bdd_zero();
      if (!st.final) {
        enable(st.outgoing, cond);
        const bdd strong_none = group_def(st.strong, st.outgoing, zsem::strong, cond);
        group_def(st.suspension, st.outgoing, zsem::suspension, cond);
        group_def(st.weak, st.outgoing, zsem::weak, cond);
        conflicts(s, st.strong, here);
        conflicts(s, st.suspension, m.Bdd_and(here, strong_none));
        conflicts(s, st.weak, body_def[static_cast<size_t>(s)]);
        for (int t : st.outgoing) {
          const zsem::Transition &tr = mod.transitions[static_cast<size_t>(t)];
          if (tr.kind == zsem::suspension || tr.kind == zsem::normal_termination) continue;
          const size_t to = static_cast<size_t>(code_of(tr.target));
          next[to] = m.Bdd_or(next[to], taken_[static_cast<size_t>(t)]);
          leaves = m.Bdd_or(leaves, taken_[static_cast<size_t>(t)]);
        }
      }
      const size_t self = static_cast<size_t>(code_of(s));
      next[self] = m.Bdd_or(next[self], m.Bdd_and(here, m.Bdd_not(leaves)));
    }
  }
  valid_ = m.Bdd_not(errors);
  // The transition relation by parts: each component's code, the first bit,
  // each pre; the instants without error.
  partitions_.clear();
  partitions_.push_back(valid_);
  partitions_.push_back(m.Bdd_not(m.Bdd_var_by_id(first_ + 1)));
  for (size_t ci = 0; ci < mod.components.size(); ++ci) {
    bdd rel = m.Bdd_zero();
    for (size_t v = 0; v < next_is_[ci].size(); ++v)
      rel = m.Bdd_or(rel, m.Bdd_and(next_is_[ci][v], code(static_cast<int>(ci), static_cast<int>(v), true)));
    partitions_.push_back(rel);
  }
  for (size_t g = 0; g < n_sig; ++g) {
    if (pre_bit_[g] < 0) continue;
    const size_t of = static_cast<size_t>(chart_.signals[g].pre_of);
    partitions_.push_back(m.Bdd_xnor(m.Bdd_var_by_id(pre_bit_[g] + 1), present_[of]));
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
  std::vector<int> out;
  for (size_t g = 0; g < chart_.signals.size(); ++g) {
    if (input_var_[g] >= 0 || pre_bit_[g] >= 0) continue;
    const bdd unknown = m_->Bdd_and(may_[g], m_->Bdd_not(must_[g]));
    if (!m_->Bdd_is_zero_tautologic(m_->Bdd_and(unknown, where))) out.push_back(static_cast<int>(g));
  }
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
