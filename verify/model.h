// The symbolic model of a compiled chart: its control state in decision
// diagram variables and one reaction as functions of the state and the
// instant's inputs, computed with the constructive semantics of
// docs/semantics.md (what the simulator does, instant by instant).
//
// State: a "before the first instant" bit and, for every instance of the run
// tree (the chart, each star's run, however deep), the current star of each
// of its components (binary code; one code more for "no star", after a
// transition without target), per pre the presence of the signal it follows
// in the previous instant, and its followed boolean variables. A run whose
// star is not current has every bit at 0. Each state bit has a next-state
// twin just below it. A boolean variable that one component alone reads and
// writes (its transitions' actions and its stars' actions), from constants
// and such variables, is a state bit.
// Inputs are free in each instant. Other data is abstracted: a value test
// that reads it is a free choice of each instant (an "oracle" variable),
// other assignments are not followed, valued signals count by their presence
// only.
//
// One instant is computed over "roles": the chart reacting from its stars or
// starting (first instant), and below each, for each star holding a run, the
// run going on (its star's body reacts) and the run starting (its star is
// entered). A run left and entered again in one instant reacts in both roles,
// each with its own incarnation of the run's locals.
#pragma once

#include <memory>
#include <vector>

#include "bdd/bddpp.h"
#include "semantics/compiled_chart.h"

namespace zver {

class Model {
 public:
  // Builds the model; the chart must outlive it.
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

  // Functions of (state, inputs) for one instant, for a star or transition
  // of an instance of the run tree (0: the chart):
  bdd active(int instance, int star) const;  // the star is current (before)
  bdd next_active(int instance, int star);   // the star is current after
  const bdd &taken(int instance, int transition) const {
    return taken_[static_cast<size_t>(instance)][static_cast<size_t>(transition)];
  }
  const bdd &present(int signal) const { return present_[signal]; }  // global slot of the chart
  const bdd &causality() const { return causality_; }
  // Unknown signals of a causality error (global slots).
  std::vector<int> unknown_signals(const bdd &where);
  struct Conflict {
    int instance = 0;
    int star = -1;  // -1: a component's initial transitions
    int component = -1;
    int first = -1, second = -1;  // transitions
    bdd when;
  };
  const std::vector<Conflict> &conflicts() const { return conflicts_; }
  // A component (of an instance) whose start finds no initial transition.
  struct Start_error {
    int instance = 0;
    int component = -1;
    bdd when;
  };
  const std::vector<Start_error> &no_initial() const { return no_initial_; }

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
  // The state bits of one instance.
  struct Bits {
    std::vector<std::vector<int>> comp;  // per component
    std::vector<int> var;                // per module variable, -1 when not followed
    std::vector<int> owner;              // per module variable: the component using it
    std::vector<char> body_changes;      // per star: body_changes_tests
    bdd alive_now;                       // the instance runs (before the instant)
  };
  // One role of an instance in an instant (see above) and what the last
  // pass computed for it.
  struct Role {
    int inst = 0;
    int parent = -1;      // role
    int host = -1;        // the parent's star holding the run
    bool starting = false;
    bool fresh = false;   // a run's start: pres absent, variables false
    std::vector<int> inc;     // per module signal slot: incarnation
    std::vector<int> oracle;  // per module transition, -1: none
    std::vector<int> by_global;  // global slot -> incarnation, -1 out of scope
    std::vector<int> going_on, start;  // per star: the child roles, -1 without run
    bdd gate_def, gate_pos;   // going on: the host's body surely / possibly reacts;
                              // starting: the start surely / possibly happens
    bdd end;                  // this run is the one current at the end of the instant
    std::vector<bdd> def, pos, raw, en_t, surely;  // per transition
    std::vector<bdd> body_def, body_pos, strong_none, weak_none, nt_none;  // per star
    std::vector<bdd> after_body;    // per star: the body and its run surely done
    std::vector<bdd> initial_none;  // per component
    std::vector<bdd> var_now;       // per module variable
    bdd term_def, can_end;          // going on: terminated after the instant
    bdd done;                       // a run: its reaction (or start) surely complete
  };
  // An incarnation of a signal: a global slot in one role's scope.
  struct Incarnation {
    int global = -1;
    int input_var = -1;    // an input of the chart
    int pre_bit = -1;      // a pre read from the state
    bool fixed_absent = false;  // a pre of a run's start
  };
  void declare();
  void make_roles(int parent, int inst, int host, bool starting);
  Tri signal(const Role &r, int slot) const;
  Tri expr(const Role &r, const zsem::Expr &e, int node, bool fresh);
  Tri condition(const Role &r, int transition, bool fresh);
  void react();
  void pass(int role, std::vector<bdd> &out_must, std::vector<bdd> &out_may);
  bdd incarnation_present(int inc) const;
  void finish();
  std::vector<int> track_variables(const zsem::Module &mod, std::vector<int> &owner) const;
  // The followed variables after `stmts` from `values` (their assignments in
  // order, each seeing the ones before).
  std::vector<bdd> perform(Role &r, const std::vector<zsem::Statement> &stmts, std::vector<bdd> values);
  // Transition t's condition read with the variables at `values`.
  Tri condition_at(Role &r, int t, std::vector<bdd> &values);
  // Whether a star's actions assign a followed variable that a condition of
  // its outgoing transitions reads.
  bool body_changes_tests(int inst, const zsem::Star &st) const;
  bool boolean_tree(const zsem::Expr &e, int node, bool signals, const std::vector<int> &followed) const;
  bdd code(int instance, int component, int value, bool next) const;
  int code_of(const zsem::Module &mod, int component, int star) const;
  bdd code_is(int instance, int component, int star) const;
  const zsem::Module &module(int instance) const {
    return chart_.module_of(chart_.instances[static_cast<size_t>(instance)]);
  }

  const zsem::Compiled_chart &chart_;
  std::unique_ptr<bddpp_manager> m_;
  bool has_data_ = false;
  // Signals are found absent only once nothing more can be decided present
  // (the simulator's settling), not pass by pass: needed when a star's body
  // changes what its later tests read, so that what they may emit is not
  // monotone.
  bool settle_at_fixpoint_ = false;
  int first_ = -1;
  std::vector<Bits> bits_;      // per instance
  std::vector<int> pre_bit_;    // per global signal, -1 when not a pre
  std::vector<int> input_var_;  // per global signal, -1 when not an input
  std::vector<Role> roles_;  // 0: the chart going on
  int top_start_ = 1;        // the chart starting
  std::vector<Incarnation> incs_;
  std::vector<int> cur_vars_, next_vars_;
  int to_current_ = -1, to_next_ = -1;
  bdd state_set_, next_set_, input_set_, initial_, valid_, causality_;
  std::vector<bdd> present_, must_, may_;
  std::vector<std::vector<bdd>> taken_;                 // per instance, per transition
  std::vector<std::vector<std::vector<bdd>>> next_is_;  // per instance, component, code
  std::vector<bdd> alive_next_;                         // per instance
  std::vector<Conflict> conflicts_;
  std::vector<Start_error> no_initial_;
  std::vector<bdd> partitions_;  // the transition relation, by parts
};

}  // namespace zver
