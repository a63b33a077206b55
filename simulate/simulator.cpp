// The reaction engine: compiles a chart and its runs into a static tree of
// instances, then computes each instant constructively (docs/semantics.md).
#include "simulate/simulator.h"

#include <algorithm>
#include <map>
#include <set>

#include "chartfile/parse_znt.h"
#include "simulate/sim_expr.h"

namespace zsim {

namespace {

String quoted(const String &s) { return "\"" + s + "\""; }

String trimmed(const String &s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool bool_type(const String &type) { return type == "bool" || type == "boolean"; }
bool pure_type(const String &type) { return type.empty() || type == "pure"; }

String value_text(int64_t v, bool is_bool) {
  if (is_bool) return v ? "true" : "false";
  return std::to_string(v);
}

enum Slot_kind { input_slot, output_slot, local_slot, pre_slot };

struct Slot {
  String name;
  Slot_kind kind = input_slot;
  bool valued = false;
  bool is_bool = false;
  int pre_of = -1;  // pre: slot of the signal it follows
  int64_t initial = 0;
};

struct Trans {
  int id = 0;
  int source = -1;
  int target = -1;
  int kind = 0;
  int rank = 0;  // priority order: smaller first, default last
  String text;   // the condition as written
  Expr cond;
  std::vector<Stmt> actions;
};

struct Star {
  String name;
  bool final = false;
  std::vector<Stmt> actions;
  int run = -1;  // index into Module::runs
  String renaming;
  std::vector<int> strong, suspend, weak, normal;  // transitions by rank
  std::vector<int> all;                            // every outgoing one, by rank
};

}  // namespace

// Reads an integer or true/false; false when the text is neither.
bool read_value(const String &text, bool is_bool, int64_t &v) {
  if (text == "true" || text == "false") {
    v = text == "true";
    return is_bool;
  }
  if (is_bool || text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  uint64_t u = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    u = u * 10 + static_cast<uint64_t>(text[i] - '0');
    if (u > static_cast<uint64_t>(INT64_MAX)) return false;
  }
  v = text[0] == '-' ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
  return true;
}

// One chart file, compiled.
struct Module {
  String path;
  String name;
  std::vector<Slot> slots;
  std::vector<String> var_names;
  std::vector<bool> var_bool;
  std::vector<int> inputs, outputs;  // slots in declaration order
  std::vector<Star> stars;
  std::vector<Trans> trans;
  std::vector<std::vector<int>> comp_init;  // initial transitions per component
  std::vector<const Module *> runs;         // per run declaration, null when unused
  std::vector<String> run_names;
};

namespace {

enum Phase {
  ph_init, ph_strong, ph_suspend, ph_todo, ph_body_child, ph_weak, ph_normal, ph_after_trans,
  ph_start_child, ph_enter_child, ph_done
};

struct Comp {
  int star = -1;
  Phase phase = ph_done;
  Phase after = ph_done;  // phase once the statements to do are done
  std::vector<const Stmt *> todo;
  size_t pc = 0;
  int taken = -1;  // transition taken in this instant
};

struct Value {
  int state = 0;  // 0 unknown, 1 known, 2 error
  bool is_bool = false;
  int64_t v = 0;
};

struct Var_use {
  int instant = -1;
  const Comp *first = nullptr;
  bool shared = false;
  bool written = false;
};

struct Signal {
  String name;
  bool valued = false;
  bool is_bool = false;
  int pre_of = -1;  // global signal followed by this pre
  bool input = false;
  int64_t initial = 0;
  // per instant
  int status = 0;  // 0 unknown, 1 present, 2 absent
  bool final_value = false;
  bool emitted = false;
  int64_t value = 0;
  bool prev_present = false;
  int64_t prev_value = 0;
};

}  // namespace

struct Instance {
  const Module *m = nullptr;
  Instance *parent = nullptr;
  String where;  // "" for the chart, " in run M of star S" below
  std::vector<int> sig;  // slot -> global signal
  std::vector<Value> vars;
  std::vector<Var_use> var_use;
  std::vector<std::unique_ptr<Instance>> child;  // per star
  std::vector<Comp> comps;
  bool active = false;
  std::vector<std::vector<int>> entry_emits;  // per star: what entering it can emit
  std::vector<std::vector<int>> trans_emits;  // per transition: what taking it can emit
  std::vector<int> start_emits;               // what starting this instance can emit
};

struct Engine {
  std::vector<std::unique_ptr<Module>> modules;
  std::unique_ptr<Instance> top;
  std::vector<Signal> sigs;
  int instant = 0;
  bool stopped = false;
  String error;
  Reaction *reaction = nullptr;

  // ---- loading -----------------------------------------------------------

  const Module *compile(const znt_tpen_fichier &doc, const String &path, const String &dir,
                        std::vector<String> &stack, String &err);
  bool build(Instance &in, const Module *m, Instance *parent, const String &where,
             const std::vector<int> &interface, String &err);
  void closures(Instance &in);

  // ---- reacting ----------------------------------------------------------

  void start(Instance &in);
  void kill(Instance &in);
  void prepare(Instance &in);
  bool step_instance(Instance &in);
  bool step_comp(Instance &in, Comp &c, int ci);
  bool done(const Instance &in) const;
  bool terminated(const Instance &in) const;
  Value eval(Instance &in, const Expr &e, int node, const Comp *who, bool track);
  int test_group(Instance &in, Comp &c, const std::vector<int> &group, int &chosen);
  int shadowed(Instance &in, Comp &c, int star, int kind, int rank);
  int exec(Instance &in, Comp &c, const Stmt &s);
  void take(Instance &in, Comp &c, int t);
  void potential(Instance &in, std::vector<char> &marks);
  void potential_comp(Instance &in, Comp &c, int ci, std::vector<char> &marks);
  void add_group(Instance &in, const std::vector<int> &group, std::vector<char> &marks);
  void add_stmt(Instance &in, const Stmt &s, std::vector<char> &marks);
  bool settle();
  String waiting(Instance &in);
  String states(const Instance &in) const;

  String trans_name(const Instance &in, int t) const;
  String star_name(const Instance &in, int s) const { return "star " + in.m->stars[s].name + in.where; }
  void fail(const String &message) {
    if (error.empty()) error = message;
  }
};

// ---------------------------------------------------------------------------
// Loading

String Engine::trans_name(const Instance &in, int t) const {
  const Trans &tr = in.m->trans[t];
  String from = tr.source < 0 ? String("initial") : in.m->stars[tr.source].name;
  String to = tr.target < 0 ? String("final") : in.m->stars[tr.target].name;
  return "transition " + std::to_string(t) + " (" + from + " -> " + to + ")" + in.where;
}

const Module *Engine::compile(const znt_tpen_fichier &doc, const String &path, const String &dir,
                              std::vector<String> &stack, String &err) {
  if (doc.mon_modele() < 0) {
    err = "chart " + quoted(path) + " has no model kind";
    return nullptr;
  }
  auto mod = std::make_unique<Module>();
  Module &m = *mod;
  m.path = path;
  m.name = doc.mon_nom_module();
  std::map<String, int> signals, variables;
  std::map<String, Symbol> constants;

  auto add_signal = [&](const znt_declaration_variables &d, Slot_kind kind) {
    if (signals.count(d.nom())) return;  // declared twice: one signal
    Slot s;
    s.name = d.nom();
    s.kind = kind;
    // bool and boolean signals are pure: their presence is the boolean.
    s.valued = !pure_type(d.typev()) && !bool_type(d.typev());
    signals[s.name] = static_cast<int>(m.slots.size());
    if (kind == input_slot) m.inputs.push_back(static_cast<int>(m.slots.size()));
    if (kind == output_slot) m.outputs.push_back(static_cast<int>(m.slots.size()));
    m.slots.push_back(s);
  };
  for (int i = 0; i < doc.nbr_inputs(); ++i) add_signal(doc.ma_table_inputs()[i], input_slot);
  for (int i = 0; i < doc.nbr_outputs(); ++i) add_signal(doc.ma_table_outputs()[i], output_slot);
  for (int i = 0; i < doc.nbr_locals(); ++i) add_signal(doc.ma_table_locals()[i], local_slot);
  for (int i = 0; i < doc.nbr_constants(); ++i) {
    const znt_declaration_constants &c = doc.ma_table_constants()[i];
    Symbol s;
    s.kind = Symbol::constant;
    s.is_bool = bool_type(c.typev());
    s.has_value = read_value(trimmed(c.value(0)), s.is_bool, s.value);
    constants[c.name()] = s;
  }
  for (int i = 0; i < doc.nbr_pres(); ++i) {
    const znt_declaration_pres &p = doc.ma_table_pres()[i];
    auto actual = signals.find(p.actualname());
    if (actual == signals.end()) {
      err = "pre " + quoted(p.prename()) + ": no signal " + quoted(p.actualname());
      return nullptr;
    }
    Slot s = m.slots[actual->second];
    s.name = p.prename();
    s.kind = pre_slot;
    s.pre_of = actual->second;
    if (p.initialname() != "---") {
      auto c = constants.find(p.initialname());
      if (c == constants.end() || !c->second.has_value) {
        err = "pre " + quoted(p.prename()) + ": no value for constant " + quoted(p.initialname());
        return nullptr;
      }
      s.initial = c->second.value;
    }
    if (signals.count(s.name)) continue;
    signals[s.name] = static_cast<int>(m.slots.size());
    m.slots.push_back(s);
  }
  for (int i = 0; i < doc.nbr_variables(); ++i) {
    const znt_declaration_variables &v = doc.ma_table_variables()[i];
    if (variables.count(v.nom())) continue;
    variables[v.nom()] = static_cast<int>(m.var_names.size());
    m.var_names.push_back(v.nom());
    m.var_bool.push_back(bool_type(v.typev()));
  }
  const Lookup lookup = [&](const String &name) {
    Symbol s;
    auto sg = signals.find(name);
    if (sg != signals.end()) {
      s.kind = Symbol::signal;
      s.slot = sg->second;
      s.valued = m.slots[sg->second].valued;
      s.is_bool = m.slots[sg->second].is_bool;
      return s;
    }
    auto v = variables.find(name);
    if (v != variables.end()) {
      s.kind = Symbol::variable;
      s.slot = v->second;
      s.is_bool = m.var_bool[v->second];
      return s;
    }
    auto c = constants.find(name);
    if (c != constants.end()) return c->second;
    return s;
  };
  const String where = stack.size() > 1 ? " in run " + quoted(path) : String();
  auto compile_actions = [&](const list_int &ids, const String &element,
                             std::vector<Stmt> &out) {
    for (int a : ids) {
      if (a < 0 || a >= doc.nbr_actions()) continue;
      const String &text = doc.ma_table_actions()[a];
      String why;
      if (!compile_action(text, lookup, out, why)) {
        err = element + where + ": cannot evaluate action " + quoted(text) + ": " + why;
        return false;
      }
    }
    for (const Stmt &s : out)
      if (s.kind == Stmt::emit && m.slots[s.slot].kind != output_slot &&
          m.slots[s.slot].kind != local_slot) {
        err = element + where + ": cannot emit " + quoted(m.slots[s.slot].name) +
              ", which is not an output or a local";
        return false;
      }
    return true;
  };

  // Runs: each used run's chart file, compiled once.
  m.runs.assign(doc.nbr_progs_externes(), nullptr);
  for (int r = 0; r < doc.nbr_progs_externes(); ++r)
    m.run_names.push_back(doc.ma_table_progs_externes()[r].nom_module());

  const znt_tpen_etat *states = doc.ma_table_etats();
  m.stars.resize(doc.nbr_etats());
  for (int s = 0; s < doc.nbr_etats(); ++s) {
    Star &st = m.stars[s];
    st.name = states[s].un_nom();
    st.final = states[s].mon_type() == 2;
    st.run = states[s].mon_ident_run();
    st.renaming = states[s].mes_renomages_param_run();
    if (!compile_actions(states[s].mes_actions(), "star " + st.name, st.actions)) return nullptr;
    if (st.run < 0 || st.run >= doc.nbr_progs_externes()) {
      st.run = -1;
      continue;
    }
    if (m.runs[st.run]) continue;
    const znt_declaration_progs &run = doc.ma_table_progs_externes()[st.run];
    // Where the run check finds it.
    const String declared = run.chemin() + "/" + run.nom_fichier() + ".znt";
    const String file = find_run_chart(declared, dir);
    if (file.empty()) {
      err = "star " + st.name + where + ": cannot read run " + quoted(run.nom_module()) +
            " from " + quoted(declared);
      return nullptr;
    }
    if (std::find(stack.begin(), stack.end(), file) != stack.end()) {
      err = "star " + st.name + where + ": run " + quoted(run.nom_module()) +
            " contains itself";
      return nullptr;
    }
    load_result lr;
    std::unique_ptr<znt_tpen_fichier> sub = parse(file, &lr);
    if (!sub) {
      err = "star " + st.name + where + ": cannot load run " + quoted(run.nom_module()) +
            " from " + quoted(file);
      return nullptr;
    }
    const String sub_dir = directory_of(file);
    stack.push_back(file);
    const Module *sm = compile(*sub, file, sub_dir, stack, err);
    stack.pop_back();
    if (!sm) return nullptr;
    m.runs[st.run] = sm;
  }

  const znt_tpen_transition *trans = doc.ma_table_transitions();
  m.trans.resize(doc.nbr_transitions());
  for (int t = 0; t < doc.nbr_transitions(); ++t) {
    Trans &tr = m.trans[t];
    tr.id = t;
    tr.source = trans[t].mon_ident_etat_amont();
    tr.target = trans[t].mon_ident_etat_aval();
    tr.kind = trans[t].mon_type_trans();
    const int p = trans[t].ma_priorite();
    tr.rank = p < 0 ? 1000 : p;
    Instance probe;
    probe.m = &m;
    probe.where = where;
    String why;
    const String text = trans[t].ma_receptivite();
    tr.text = text;
    if (!compile_condition(text, lookup, tr.cond, why)) {
      err = trans_name(probe, t) + ": cannot evaluate condition " + quoted(text) + ": " + why;
      return nullptr;
    }
    if (tr.kind < 0 || tr.kind > 3) {
      err = trans_name(probe, t) + ": unknown transition kind " + std::to_string(tr.kind);
      return nullptr;
    }
    if (!compile_actions(trans[t].mes_actions(), trans_name(probe, t), tr.actions))
      return nullptr;
    if (tr.source < 0) continue;
    Star &src = m.stars[tr.source];
    src.all.push_back(t);
    std::vector<int> &group = tr.kind == 1   ? src.strong
                              : tr.kind == 2 ? src.suspend
                              : tr.kind == 0 ? src.weak
                                             : src.normal;
    group.push_back(t);
  }
  auto by_rank = [&](int a, int b) { return m.trans[a].rank < m.trans[b].rank; };
  for (Star &st : m.stars) {
    std::stable_sort(st.strong.begin(), st.strong.end(), by_rank);
    std::stable_sort(st.suspend.begin(), st.suspend.end(), by_rank);
    std::stable_sort(st.weak.begin(), st.weak.end(), by_rank);
    std::stable_sort(st.normal.begin(), st.normal.end(), by_rank);
    std::stable_sort(st.all.begin(), st.all.end(), by_rank);
  }

  // Components: the document's list (kinds 1 to 3), the whole chart for kind 0.
  std::vector<std::vector<int>> comps;
  if (doc.mon_modele() == 0) {
    comps.emplace_back();
    for (int s = 0; s < doc.nbr_etats(); ++s) comps.back().push_back(s);
  } else {
    for (const list_int &c : doc.mes_composantes()) comps.emplace_back(c.begin(), c.end());
  }
  std::vector<int> comp_of(doc.nbr_etats(), -1);
  for (size_t c = 0; c < comps.size(); ++c)
    for (int s : comps[c])
      if (s >= 0 && s < doc.nbr_etats()) comp_of[s] = static_cast<int>(c);
  m.comp_init.assign(comps.size(), {});
  for (const Trans &tr : m.trans)
    if (tr.source < 0 && tr.kind != 2 && tr.target >= 0 && comp_of[tr.target] >= 0)
      m.comp_init[comp_of[tr.target]].push_back(tr.id);
  for (size_t c = 0; c < comps.size(); ++c) {
    if (m.comp_init[c].empty()) {
      err = "component " + std::to_string(c) + " (star " + m.stars[comps[c].front()].name + ")" +
            where + ": no initial transition";
      return nullptr;
    }
    std::stable_sort(m.comp_init[c].begin(), m.comp_init[c].end(), by_rank);
  }
  modules.push_back(std::move(mod));
  return modules.back().get();
}

bool Engine::build(Instance &in, const Module *m, Instance *parent, const String &where,
                   const std::vector<int> &interface, String &err) {
  in.m = m;
  in.parent = parent;
  in.where = where;
  in.sig = interface;
  in.sig.resize(m->slots.size(), -1);
  for (size_t s = 0; s < m->slots.size(); ++s) {
    const Slot &slot = m->slots[s];
    if (slot.kind == pre_slot) continue;
    if (parent && (slot.kind == input_slot || slot.kind == output_slot)) continue;
    Signal g;
    g.name = slot.name + where;
    g.valued = slot.valued;
    g.is_bool = slot.is_bool;
    g.input = !parent && slot.kind == input_slot;
    in.sig[s] = static_cast<int>(sigs.size());
    sigs.push_back(g);
  }
  for (size_t s = 0; s < m->slots.size(); ++s) {
    const Slot &slot = m->slots[s];
    if (slot.kind != pre_slot) continue;
    Signal g;
    g.name = slot.name + where;
    g.valued = slot.valued;
    g.is_bool = slot.is_bool;
    g.initial = slot.initial;
    g.value = slot.initial;
    in.sig[s] = static_cast<int>(sigs.size());
    sigs.push_back(g);
  }
  in.vars.assign(m->var_names.size(), Value());
  in.var_use.assign(m->var_names.size(), Var_use());
  in.comps.assign(m->comp_init.size(), Comp());
  in.child.resize(m->stars.size());
  for (size_t s = 0; s < m->stars.size(); ++s) {
    const Star &st = m->stars[s];
    if (st.run < 0) continue;
    const Module *sm = m->runs[st.run];
    auto child = std::make_unique<Instance>();
    const String child_where = " in run " + m->run_names[st.run] + " of star " + st.name + where;
    std::vector<int> interface(sm->slots.size(), -1);
    // Interface: each input and output named by the renaming in this chart.
    for (size_t f = 0; f < sm->slots.size(); ++f) {
      const Slot &formal = sm->slots[f];
      if (formal.kind != input_slot && formal.kind != output_slot) continue;
      znt_run_instance ri(st.run, st.renaming);
      const String actual = trimmed(ri.renaming_signal(formal.name));
      int found = -1;
      for (size_t a = 0; a < m->slots.size(); ++a)
        if (m->slots[a].name == actual && m->slots[a].kind != pre_slot) found = static_cast<int>(a);
      if (found < 0) {
        err = "star " + st.name + where + ": run signal " + quoted(formal.name) +
              " has no signal " + quoted(actual) + " in the chart";
        return false;
      }
      interface[f] = in.sig[found];
    }
    if (!build(*child, sm, &in, child_where, interface, err)) return false;
    in.child[s] = std::move(child);
  }
  for (size_t s = 0; s < m->slots.size(); ++s)
    if (m->slots[s].kind == pre_slot) sigs[in.sig[s]].pre_of = in.sig[m->slots[s].pre_of];
  return true;
}

namespace {

void add_unique(std::vector<int> &to, const std::vector<int> &from) {
  to.insert(to.end(), from.begin(), from.end());
  std::sort(to.begin(), to.end());
  to.erase(std::unique(to.begin(), to.end()), to.end());
}

void emits_of(const Instance &in, const std::vector<Stmt> &stmts, std::vector<int> &to) {
  for (const Stmt &s : stmts)
    if (s.kind == Stmt::emit) to.push_back(in.sig[s.slot]);
}

}  // namespace

void Engine::closures(Instance &in) {
  for (auto &c : in.child)
    if (c) closures(*c);
  const Module &m = *in.m;
  in.entry_emits.assign(m.stars.size(), {});
  for (size_t s = 0; s < m.stars.size(); ++s) {
    std::vector<int> e;
    emits_of(in, m.stars[s].actions, e);
    if (in.child[s]) e.insert(e.end(), in.child[s]->start_emits.begin(), in.child[s]->start_emits.end());
    add_unique(in.entry_emits[s], e);
  }
  in.trans_emits.assign(m.trans.size(), {});
  for (size_t t = 0; t < m.trans.size(); ++t) {
    std::vector<int> e;
    emits_of(in, m.trans[t].actions, e);
    if (m.trans[t].target >= 0 && m.trans[t].kind != 2)
      e.insert(e.end(), in.entry_emits[m.trans[t].target].begin(),
               in.entry_emits[m.trans[t].target].end());
    add_unique(in.trans_emits[t], e);
  }
  in.start_emits.clear();
  for (const auto &init : m.comp_init)
    for (int t : init) add_unique(in.start_emits, in.trans_emits[t]);
}

// ---------------------------------------------------------------------------
// Reacting

void Engine::start(Instance &in) {
  in.active = true;
  for (size_t v = 0; v < in.vars.size(); ++v) {
    in.vars[v] = Value();
    in.vars[v].state = 1;
    in.vars[v].is_bool = in.m->var_bool[v];
    in.var_use[v] = Var_use();
  }
  for (Comp &c : in.comps) {
    c = Comp();
    c.phase = ph_init;
  }
  for (auto &ch : in.child)
    if (ch && ch->active) kill(*ch);
}

void Engine::kill(Instance &in) {
  in.active = false;
  for (auto &ch : in.child)
    if (ch && ch->active) kill(*ch);
}

void Engine::prepare(Instance &in) {
  for (Comp &c : in.comps) {
    c.taken = -1;
    c.todo.clear();
    c.pc = 0;
    if (c.star < 0) {
      c.phase = ph_done;
      continue;
    }
    c.phase = ph_strong;
    auto &ch = in.child[c.star];
    if (ch && ch->active) prepare(*ch);
  }
}

bool Engine::done(const Instance &in) const {
  for (const Comp &c : in.comps)
    if (c.phase != ph_done) return false;
  return true;
}

bool Engine::terminated(const Instance &in) const {
  for (const Comp &c : in.comps)
    if (c.star >= 0 && !in.m->stars[c.star].final) return false;
  return true;
}

Value Engine::eval(Instance &in, const Expr &e, int node, const Comp *who, bool track) {
  Value r;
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
      return boolean(g.status == 0 ? 0 : 1, g.status == 1);
    }
    case Op::SigVal: {
      const Signal &g = sigs[in.sig[n.slot]];
      r.is_bool = g.is_bool;
      r.v = g.value;
      r.state = g.status == 2 || (g.status == 1 && g.final_value) ? 1 : 0;
      return r;
    }
    case Op::Var: {
      if (track) {
        Var_use &u = in.var_use[n.slot];
        if (u.instant != instant) u = Var_use{instant, who, false, false};
        if (u.first != who) u.shared = true;
        if (u.shared && u.written)
          return err("variable " + quoted(in.m->var_names[n.slot]) +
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

// 0 waits, 1 none enabled, 2 chosen, 3 error.
int Engine::test_group(Instance &in, Comp &c, const std::vector<int> &group, int &chosen) {
  size_t i = 0;
  while (i < group.size()) {
    const int rank = in.m->trans[group[i]].rank;
    int first = -1, second = -1;
    bool unknown = false;
    for (; i < group.size() && in.m->trans[group[i]].rank == rank; ++i) {
      const Trans &t = in.m->trans[group[i]];
      Value v = eval(in, t.cond, t.cond.root, &c, true);
      if (v.state == 2) {
        error = trans_name(in, group[i]) + ": cannot evaluate condition " + quoted(t.text) +
                ": " + error;
        return 3;
      }
      if (v.state == 1 && !v.is_bool) {
        error = trans_name(in, group[i]) + ": condition " + quoted(t.text) + " is not a boolean";
        return 3;
      }
      if (v.state == 0) unknown = true;
      if (v.state == 1 && v.v) (first < 0 ? first : second) = group[i];
    }
    if (unknown) return 0;
    if (first < 0) continue;
    // Priorities are the star's, whatever the kind: a transition of another
    // kind with a higher priority whose condition holds shadows this level.
    const Trans &t = in.m->trans[first];
    if (t.source >= 0) {
      const int s = shadowed(in, c, t.source, t.kind, rank);
      if (s != 1) return s == 2 ? 1 : s;
    }
    if (second >= 0) {
      String where = t.source >= 0 ? star_name(in, t.source) : "component" + in.where;
      error = "non-determinism in " + where + ": " + trans_name(in, first) + " and " +
              trans_name(in, second) + " are both enabled";
      return 3;
    }
    chosen = first;
    return 2;
  }
  return 1;
}

// Whether a transition of star, of another kind than kind and of a better
// rank, has a condition that holds: 0 waits, 1 no, 2 yes, 3 error.
int Engine::shadowed(Instance &in, Comp &c, int star, int kind, int rank) {
  bool unknown = false;
  for (int o : in.m->stars[star].all) {
    const Trans &t = in.m->trans[o];
    if (t.rank >= rank) break;
    if (t.kind == kind) continue;
    Value v = eval(in, t.cond, t.cond.root, &c, true);
    if (v.state == 2) {
      error = trans_name(in, o) + ": cannot evaluate condition " + quoted(t.text) + ": " + error;
      return 3;
    }
    if (v.state == 1 && v.v) return 2;
    if (v.state == 0) unknown = true;
  }
  return unknown ? 0 : 1;
}

// 0 waits, 1 done, 2 error.
int Engine::exec(Instance &in, Comp &c, const Stmt &s) {
  Value v;
  if (s.value.root >= 0) {
    v = eval(in, s.value, s.value.root, &c, true);
    if (v.state == 2) return 2;
    if (v.state == 0) return 0;
  }
  if (s.kind == Stmt::assign) {
    if (v.is_bool != in.m->var_bool[s.slot]) {
      error = "type error: assignment to " + quoted(in.m->var_names[s.slot]);
      return 2;
    }
    Var_use &u = in.var_use[s.slot];
    if (u.instant != instant) u = Var_use{instant, &c, false, false};
    if (u.first != &c) u.shared = true;
    u.written = true;
    if (u.shared) {
      error = "variable " + quoted(in.m->var_names[s.slot]) +
              " is used by concurrent components in one instant";
      return 2;
    }
    in.vars[s.slot] = v;
    return 1;
  }
  Signal &g = sigs[in.sig[s.slot]];
  if (g.valued && v.is_bool != g.is_bool) {
    error = "type error: value of " + quoted(g.name);
    return 2;
  }
  if (g.status == 2) {
    error = "causality cycle: " + quoted(g.name) + " emitted after it was found absent";
    return 2;
  }
  if (g.valued && g.emitted && g.value != v.v) {
    error = "signal " + quoted(g.name) + " emitted twice with different values";
    return 2;
  }
  g.status = 1;
  g.emitted = true;
  if (g.valued) g.value = v.v;
  return 1;
}

void Engine::take(Instance &in, Comp &c, int t) {
  const Trans &tr = in.m->trans[t];
  c.taken = t;
  if (!in.parent) reaction->fired_transitions.push_back(t);
  c.todo.clear();
  c.pc = 0;
  for (const Stmt &s : tr.actions) c.todo.push_back(&s);
  c.after = tr.kind == 2 ? ph_done : ph_after_trans;
  c.phase = ph_todo;
}

bool Engine::step_comp(Instance &in, Comp &c, int ci) {
  bool progress = false;
  for (;;) {
    if (!error.empty()) return progress;
    const Star *st = c.star >= 0 ? &in.m->stars[c.star] : nullptr;
    int chosen = -1, r = 0;
    switch (c.phase) {
      case ph_done:
        return progress;
      case ph_init:
        r = test_group(in, c, in.m->comp_init[ci], chosen);
        if (r == 0 || r == 3) return progress;
        if (r == 1) {
          error = "component " + std::to_string(ci) + in.where + ": no initial transition enabled";
          return progress;
        }
        take(in, c, chosen);
        break;
      case ph_strong:
      case ph_suspend:
      case ph_weak:
        r = test_group(in, c,
                       c.phase == ph_strong    ? st->strong
                       : c.phase == ph_suspend ? st->suspend
                                               : st->weak,
                       chosen);
        if (r == 0 || r == 3) return progress;
        if (r == 2) {
          take(in, c, chosen);
        } else if (c.phase == ph_strong) {
          c.phase = ph_suspend;
        } else if (c.phase == ph_suspend) {
          c.todo.clear();
          c.pc = 0;
          for (const Stmt &s : st->actions) c.todo.push_back(&s);
          c.after = ph_body_child;
          c.phase = ph_todo;
        } else {
          c.phase = ph_normal;
        }
        break;
      case ph_normal: {
        Instance *ch = in.child[c.star].get();
        if (!ch || !terminated(*ch)) {
          c.phase = ph_done;
          break;
        }
        r = test_group(in, c, st->normal, chosen);
        if (r == 0 || r == 3) return progress;
        if (r == 2)
          take(in, c, chosen);
        else
          c.phase = ph_done;
        break;
      }
      case ph_todo:
        while (c.pc < c.todo.size()) {
          r = exec(in, c, *c.todo[c.pc]);
          if (r != 1) {
            if (r == 2) {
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
        Instance *ch = in.child[c.star].get();
        if (ch) {
          progress |= step_instance(*ch);
          if (!done(*ch)) return progress;
        }
        c.phase = c.phase == ph_body_child ? ph_weak : ph_done;
        break;
      }
      case ph_after_trans: {
        const Trans &tr = in.m->trans[c.taken];
        if (c.star >= 0 && in.child[c.star] && in.child[c.star]->active) kill(*in.child[c.star]);
        c.star = tr.target;
        if (c.star < 0) {
          c.phase = ph_done;
          break;
        }
        c.todo.clear();
        c.pc = 0;
        for (const Stmt &s : in.m->stars[c.star].actions) c.todo.push_back(&s);
        c.after = ph_start_child;
        c.phase = ph_todo;
        break;
      }
      case ph_start_child: {
        Instance *ch = in.child[c.star].get();
        if (ch) start(*ch);
        c.phase = ph_enter_child;
        break;
      }
    }
    progress = true;
  }
}

bool Engine::step_instance(Instance &in) {
  bool progress = false;
  for (size_t i = 0; i < in.comps.size() && error.empty(); ++i)
    progress |= step_comp(in, in.comps[i], static_cast<int>(i));
  return progress;
}

void Engine::add_stmt(Instance &in, const Stmt &s, std::vector<char> &marks) {
  if (s.kind == Stmt::emit) marks[in.sig[s.slot]] = 1;
}

void Engine::add_group(Instance &in, const std::vector<int> &group, std::vector<char> &marks) {
  for (int t : group) {
    const Trans &tr = in.m->trans[t];
    Value v = eval(in, tr.cond, tr.cond.root, nullptr, false);
    if (v.state == 1 && v.is_bool && !v.v) continue;  // known disabled
    for (int g : in.trans_emits[t]) marks[g] = 1;
  }
}

void Engine::potential(Instance &in, std::vector<char> &marks) {
  for (size_t i = 0; i < in.comps.size(); ++i)
    potential_comp(in, in.comps[i], static_cast<int>(i), marks);
}

void Engine::potential_comp(Instance &in, Comp &c, int ci, std::vector<char> &marks) {
  const Star *st = c.star >= 0 ? &in.m->stars[c.star] : nullptr;
  Instance *ch = c.star >= 0 ? in.child[c.star].get() : nullptr;
  auto body_and_after = [&](bool actions) {
    if (actions)
      for (const Stmt &s : st->actions) add_stmt(in, s, marks);
    if (ch) potential(*ch, marks);
    add_group(in, st->weak, marks);
    add_group(in, st->normal, marks);
  };
  switch (c.phase) {
    case ph_done:
      return;
    case ph_init:
      add_group(in, in.m->comp_init[ci], marks);
      return;
    case ph_strong:
      add_group(in, st->strong, marks);
      [[fallthrough]];
    case ph_suspend:
      add_group(in, st->suspend, marks);
      body_and_after(true);
      return;
    case ph_weak:
      add_group(in, st->weak, marks);
      [[fallthrough]];
    case ph_normal:
      add_group(in, st->normal, marks);
      return;
    case ph_body_child:
      body_and_after(false);
      return;
    case ph_todo:
      for (size_t i = c.pc; i < c.todo.size(); ++i) add_stmt(in, *c.todo[i], marks);
      if (c.after == ph_body_child) body_and_after(false);
      if (c.after == ph_after_trans && in.m->trans[c.taken].target >= 0)
        for (int g : in.entry_emits[in.m->trans[c.taken].target]) marks[g] = 1;
      if (c.after == ph_start_child && ch)
        for (int g : ch->start_emits) marks[g] = 1;
      return;
    case ph_after_trans:
      if (in.m->trans[c.taken].target >= 0)
        for (int g : in.entry_emits[in.m->trans[c.taken].target]) marks[g] = 1;
      return;
    case ph_start_child:
      if (ch)
        for (int g : ch->start_emits) marks[g] = 1;
      return;
    case ph_enter_child:
      if (ch) potential(*ch, marks);
      return;
  }
}

// Decides what no remaining behaviour can emit; false when nothing could be
// decided.
bool Engine::settle() {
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
    if (c.star >= 0 && (c.phase == ph_body_child || c.phase == ph_enter_child) &&
        in.child[c.star] && !done(*in.child[c.star])) {
      text += waiting(*in.child[c.star]);
      continue;
    }
    if (!text.empty()) text += ", ";
    text += c.star >= 0 ? star_name(in, c.star)
                        : "the start of component " + std::to_string(&c - in.comps.data()) + in.where;
  }
  return text;
}

String Engine::states(const Instance &in) const {
  String text;
  for (size_t i = 0; i < in.comps.size(); ++i) {
    const Comp &c = in.comps[i];
    if (!text.empty()) text += " ";
    text += "[" + std::to_string(i) + ":";
    if (c.star >= 0) {
      text += " " + in.m->stars[c.star].name;
      const Instance *ch = in.child[c.star].get();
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
  engine_ = std::make_unique<Engine>();
  Engine &e = *engine_;
  std::vector<String> stack{String("(chart)")};
  const Module *m = e.compile(chart, chart.mon_nom_module(), chart_dir, stack, error);
  if (!m) {
    engine_ = std::make_unique<Engine>();
    return false;
  }
  e.top = std::make_unique<Instance>();
  if (!e.build(*e.top, m, nullptr, String(), {}, error)) {
    engine_ = std::make_unique<Engine>();
    return false;
  }
  e.closures(*e.top);
  reset();
  return true;
}


void Simulator::reset() {
  Engine &e = *engine_;
  e.instant = 0;
  e.stopped = false;
  e.error.clear();
  for (Signal &g : e.sigs) {
    g.value = g.pre_of >= 0 ? g.initial : 0;
    g.prev_present = false;
    g.prev_value = 0;
    g.status = 0;
  }
  if (e.top) e.kill(*e.top);
}

Reaction Simulator::react(const std::vector<Input_event> &inputs) {
  Engine &e = *engine_;
  Reaction r;
  if (!e.top || e.stopped) {
    r.ok = false;
    r.error = e.top ? "the simulation stopped on an error" : "no chart loaded";
    return r;
  }
  e.reaction = &r;
  e.error.clear();
  // Signals at the start of the instant.
  for (Signal &g : e.sigs) {
    g.emitted = false;
    g.final_value = false;
    g.status = g.input ? 2 : 0;
  }
  for (Signal &g : e.sigs)
    if (g.pre_of >= 0) {
      const Signal &s = e.sigs[g.pre_of];
      g.status = s.prev_present ? 1 : 2;
      if (e.instant > 0) g.value = s.prev_value;
      g.final_value = true;
    }
  const Module &m = *e.top->m;
  for (const Input_event &ev : inputs) {
    if (ev.input < 0 || ev.input >= static_cast<int>(m.inputs.size())) continue;
    Signal &g = e.sigs[e.top->sig[m.inputs[ev.input]]];
    g.status = 1;
    if (ev.has_value) g.value = ev.value;
  }
  for (Signal &g : e.sigs)
    if (g.input) g.final_value = true;
  ++e.instant;
  if (e.instant == 1)
    e.start(*e.top);
  else
    e.prepare(*e.top);
  while (e.error.empty()) {
    if (e.step_instance(*e.top) || !e.error.empty()) continue;
    if (e.done(*e.top)) break;
    if (!e.settle()) {
      String unknown;
      for (const Signal &g : e.sigs)
        if (g.status == 0 || (g.status == 1 && !g.final_value))
          unknown += (unknown.empty() ? "" : " ") + g.name;
      e.error = "causality cycle: no constructive reaction; signals not decided: " + unknown +
                "; waiting: " + e.waiting(*e.top);
    }
  }
  e.reaction = nullptr;
  if (!e.error.empty()) {
    e.stopped = true;
    r.ok = false;
    r.error = e.error;
    return r;
  }
  for (Signal &g : e.sigs) {
    if (g.status == 0) g.status = 2;
    g.prev_present = g.status == 1;
    g.prev_value = g.value;
  }
  for (int slot : m.outputs) {
    const Signal &g = e.sigs[e.top->sig[slot]];
    if (g.status != 1) continue;
    r.outputs.push_back(g.valued ? m.slots[slot].name + "(" + value_text(g.value, g.is_bool) + ")"
                                 : m.slots[slot].name);
  }
  for (const Comp &c : e.top->comps) r.active_stars.push_back(c.star);
  r.states = e.states(*e.top);
  return r;
}

int Simulator::input_count() const {
  return engine_->top ? static_cast<int>(engine_->top->m->inputs.size()) : 0;
}

String Simulator::input_name(int index) const {
  const Module &m = *engine_->top->m;
  return m.slots[m.inputs[index]].name;
}

bool Simulator::input_valued(int index) const {
  const Module &m = *engine_->top->m;
  return m.slots[m.inputs[index]].valued;
}

bool Simulator::input_is_bool(int index) const {
  const Module &m = *engine_->top->m;
  return m.slots[m.inputs[index]].is_bool;
}

int Simulator::input_index(const String &name) const {
  for (int i = 0; i < input_count(); ++i)
    if (input_name(i) == name) return i;
  return -1;
}

int Simulator::instant() const { return engine_->instant; }

}  // namespace zsim
