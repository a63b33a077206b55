// The symbolic model of a compiled chart: its control state in decision
// diagram variables and one reaction as functions of the state and the
// instant's inputs, computed with the constructive semantics of
// docs/semantics.md (what the simulator does, instant by instant).
//
// State: a "before the first instant" bit, the current star of every
// component (binary code; one code more for "no star", after a transition
// without target) and, per pre, the presence of the signal it follows in the
// previous instant. Each state bit has a next-state twin just below it.
// Inputs are free in each instant. Data is abstracted: a value test is a free
// choice of each instant (an "oracle" variable), assignments are not
// followed, valued signals count by their presence only.
#pragma once

#include <memory>
#include <vector>

#include "bdd/bddpp.h"
#include "semantics/compiled_chart.h"

namespace zver {

class Model {
 public:
  // Builds the model; the chart must outlive it. Flat charts only (instance
  // tree of the chart alone): see supported().
  Model(const zsem::Compiled_chart &chart, size_t node_budget = 0);

  bddpp_manager &m() { return *m_; }
  const zsem::Compiled_chart &chart() const { return chart_; }
  const zsem::Module &top() const { return chart_.top(); }
  // Whether the chart reads data (value tests, valued signals, variables).
  bool has_data() const { return has_data_; }

  // The state before the first instant.
  const bdd &initial() const { return initial_; }
  // Instants that complete without error, from a state with given inputs.
  const bdd &valid() const { return valid_; }
  // Next state of reachable sets: the image of states.
  bdd image(const bdd &states);
  // Predecessors of one concrete next state (a cube over the state) among
  // states: (state, inputs) pairs.
  bdd pre_pairs(const bdd &states, const bdd &next_cube);

  // Functions of (state, inputs) for one instant:
  bdd active(int star) const;            // the star is current (before)
  bdd next_active(int star);             // the star is current after
  const bdd &taken(int transition) const { return taken_[transition]; }
  const bdd &present(int signal) const { return present_[signal]; }  // global slot
  const bdd &causality() const { return causality_; }
  // Unknown signals of a causality error (global slots).
  std::vector<int> unknown_signals(const bdd &where);
  struct Conflict {
    int star = -1;  // -1: a component's initial transitions
    int component = -1;
    int first = -1, second = -1;  // transitions
    bdd when;
  };
  const std::vector<Conflict> &conflicts() const { return conflicts_; }
  const std::vector<bdd> &no_initial() const { return no_initial_; }  // per component

  // Variable sets.
  const bdd &state_vars() const { return state_set_; }
  const bdd &input_vars() const { return input_set_; }  // inputs and oracles
  // A current-state cube as the same state in next-state variables.
  bdd to_next(const bdd &cube) { return m_->Bdd_rename(cube, to_next_); }
  // The inputs of one chosen (state, inputs) cube: present input indices.
  std::vector<int> inputs_of(const bdd &cube);
  // The state part of a cube, renamed to current-state variables when
  // `from_next`.
  bdd state_cube(const bdd &cube, bool from_next);

 private:
  struct Tri {
    bdd t, f;  // known true, known false
  };
  void declare();
  Tri condition(const zsem::Condition &c, int transition, const std::vector<bdd> &must,
                const std::vector<bdd> &may);
  Tri expr(const zsem::Expr &e, int node, const std::vector<bdd> &must, const std::vector<bdd> &may);
  void react();
  bdd code(int component, int value, bool next) const;

  const zsem::Compiled_chart &chart_;
  std::unique_ptr<bddpp_manager> m_;
  bool has_data_ = false;
  // Variables (numbers): first bit, component bits, pre bits (current; the
  // next twin is the number + 1); inputs; oracles per transition (-1 none).
  int first_ = -1;
  std::vector<std::vector<int>> comp_bits_;
  std::vector<int> pre_bit_;    // per global signal, -1 when not a pre
  std::vector<int> input_var_;  // per global signal, -1 when not an input
  std::vector<int> oracle_;     // per transition of the top module
  std::vector<int> cur_vars_, next_vars_;
  int to_current_ = -1, to_next_ = -1;
  bdd state_set_, next_set_, input_set_, initial_, valid_, causality_;
  std::vector<bdd> present_, taken_, no_initial_, must_, may_;
  std::vector<std::vector<bdd>> next_is_;  // per component, per code
  std::vector<Conflict> conflicts_;
  std::vector<bdd> partitions_;  // the transition relation, by parts
};

}  // namespace zver
