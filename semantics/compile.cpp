// compile(): a chart and the charts of its runs, read once into the compiled
// form every consumer shares (docs/semantics.md, "The compiled chart").
#include <algorithm>
#include <map>

#include "chartfile/parse_znt.h"
#include "checks/parse_exp_bdd.h"
#include "model/znt_norm.h"
#include "semantics/compiled_chart.h"
#include "semantics/expression.h"

namespace zsem {

// Outside a boolean, "true"/"false" still set v but return false. Otherwise the text is an
// optional '-' then at least one decimal digit and nothing else: "-12" gives -12, while "-" and
// "1a" fail; the magnitude may not exceed INT64_MAX.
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
    // Checked after every digit, so u is at most INT64_MAX before the next multiply and u * 10 + 9
    // cannot wrap.
    if (u > static_cast<uint64_t>(INT64_MAX)) return false;
  }
  v = text[0] == '-' ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
  return true;
}

namespace {

String quoted(const String &s) { return "\"" + s + "\""; }

// Strips spaces and tabs only, at both ends; an all-blank text gives an empty one.
String trimmed(const String &s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool bool_type(const String &type) { return type == "bool" || type == "boolean"; }
bool pure_type(const String &type) { return type.empty() || type == "pure"; }

// Why a condition of the condition language was refused, in the simulator's
// words.
String condition_failure(const class_exp_bdd_parser &p) {
  switch (p.failure()) {
    case class_exp_bdd_parser::unknown_name: return "unknown signal " + quoted(p.failure_token());
    case class_exp_bdd_parser::stack_exhausted: return "expression nested too deeply";
    default: return "syntax error";
  }
}

// Appends to the shared out_ and errors_: module() compiles a chart and, recursively, the charts
// its stars run; instance() then lays the instance tree over the finished modules.
class Compiler {
 public:
  Compiler(Compiled_chart &out, std::vector<Compile_error> &errors) : out_(out), errors_(errors) {}

  // Compiles doc as module path; its index, or -1 after an error.
  int module(const znt_tpen_fichier &doc, const String &path, const String &dir, bool is_run);
  // Builds the instance of module m below parent; false after an error.
  bool instance(int m, int parent, int parent_star, const String &where,
                const std::vector<int> &interface);

 private:
  void error(Compile_error::Element element, const String &file, int ident,
             const String &message) {
    errors_.push_back(Compile_error{element, file, ident, message});
  }

  Compiled_chart &out_;
  std::vector<Compile_error> &errors_;
  // stack_ holds the real paths on the current chain of nested runs, so a chart met again on it
  // runs itself; done_ keeps each finished file's module, -1 when it failed, so a file run from
  // several places is compiled once.
  std::vector<String> stack_;             // run files being compiled (real paths)
  std::map<String, int> done_;            // run file's real path -> module
};

int Compiler::module(const znt_tpen_fichier &doc, const String &path, const String &dir,
                     bool is_run) {
  // The call is repeated on the cleaned copy, so the code below works on a chart whose dangling
  // runs, ends and actions were removed.
  if (doc.has_dangling_references())
    return module(doc.without_dangling_references(), path, dir, is_run);
  // Errors about the top chart carry an empty file, those of a run chart its path.
  const String file = is_run ? path : String();
  if (doc.mon_modele() < 0) {
    error(Compile_error::chart, file, -1, "chart " + quoted(path) + " has no model kind");
    return -1;
  }
  Module m;
  m.path = path;
  m.name = doc.mon_nom_module();
  m.model_kind = doc.mon_modele();
  // Every message about an element of a run chart names the chart once.
  const String where = is_run ? " in run " + quoted(path) : String();
  std::map<String, int> signals, variables;
  std::map<String, Symbol> constants;

  auto add_signal = [&](const znt_declaration_variables &d, Signal_kind kind,
                        std::vector<int> &list) {
    // Inputs are added before outputs and locals, so a name declared twice keeps its first
    // declaration and table: an output named like an input stays an input.
    if (signals.count(d.nom())) return;  // declared twice: one signal
    Signal s;
    s.name = d.nom();
    s.type = d.typev();
    s.kind = kind;
    // bool and boolean signals are pure: their presence is the boolean.
    s.valued = !pure_type(d.typev()) && !bool_type(d.typev());
    // The slot is the signal's position in m.signals, taken before the push.
    signals[s.name] = static_cast<int>(m.signals.size());
    list.push_back(static_cast<int>(m.signals.size()));
    m.signals.push_back(s);
  };
  for (int i = 0; i < doc.nbr_inputs(); ++i)
    add_signal(doc.ma_table_inputs()[i], Signal_kind::input, m.inputs);
  for (int i = 0; i < doc.nbr_outputs(); ++i)
    add_signal(doc.ma_table_outputs()[i], Signal_kind::output, m.outputs);
  for (int i = 0; i < doc.nbr_locals(); ++i)
    add_signal(doc.ma_table_locals()[i], Signal_kind::local, m.locals);
  for (int i = 0; i < doc.nbr_constants(); ++i) {
    const znt_declaration_constants &c = doc.ma_table_constants()[i];
    Constant k;
    k.name = c.name();
    k.type = c.typev();
    k.is_bool = bool_type(c.typev());
    // Only the generic value (slot 0) is read, trimmed; an unreadable one leaves has_value false,
    // but the constant is still declared.
    k.has_value = read_value(trimmed(c.value(0)), k.is_bool, k.value);
    m.constants.push_back(k);
    Symbol s;
    s.kind = Symbol::constant;
    s.is_bool = k.is_bool;
    s.has_value = k.has_value;
    s.value = k.value;
    constants[c.name()] = s;
  }
  for (int i = 0; i < doc.nbr_pres(); ++i) {
    const znt_declaration_pres &p = doc.ma_table_pres()[i];
    auto actual = signals.find(p.actualname());
    if (actual == signals.end()) {
      error(Compile_error::chart, file, -1,
            "pre " + quoted(p.prename()) + where + ": no signal " + quoted(p.actualname()));
      return -1;
    }
    // A pre copies the signal it follows, type, valuedness and initial included; the signals map
    // holds earlier pres too, so a pre may follow one declared before it.
    Signal s = m.signals[actual->second];
    s.name = p.prename();
    s.kind = Signal_kind::pre;
    s.pre_of = actual->second;
    // "---" means no initial constant, and the copied initial stays, 0 unless it follows a pre.
    // Any other name must be a constant with a readable value.
    if (p.initialname() != "---") {
      auto c = constants.find(p.initialname());
      if (c == constants.end() || !c->second.has_value) {
        error(Compile_error::chart, file, -1,
              "pre " + quoted(p.prename()) + where + ": no value for constant " +
                  quoted(p.initialname()));
        return -1;
      }
      s.initial = c->second.value;
    }
    // A pre named like an existing signal is checked above but then dropped.
    if (signals.count(s.name)) continue;
    signals[s.name] = static_cast<int>(m.signals.size());
    m.pres.push_back(static_cast<int>(m.signals.size()));
    m.signals.push_back(s);
  }
  for (int i = 0; i < doc.nbr_variables(); ++i) {
    const znt_declaration_variables &v = doc.ma_table_variables()[i];
    if (variables.count(v.nom())) continue;
    variables[v.nom()] = static_cast<int>(m.variables.size());
    m.variables.push_back(Variable{v.nom(), v.typev(), bool_type(v.typev())});
  }
  // Signals are searched first, then variables, then constants: a name declared both as a signal
  // and as a variable reads as the signal, and an unknown name yields a default Symbol.
  const Lookup lookup = [&](const String &name) {
    Symbol s;
    auto sg = signals.find(name);
    if (sg != signals.end()) {
      s.kind = Symbol::signal;
      s.slot = sg->second;
      s.valued = m.signals[sg->second].valued;
      s.is_bool = m.signals[sg->second].is_bool;
      return s;
    }
    auto v = variables.find(name);
    if (v != variables.end()) {
      s.kind = Symbol::variable;
      s.slot = v->second;
      s.is_bool = m.variables[v->second].is_bool;
      return s;
    }
    auto c = constants.find(name);
    if (c != constants.end()) return c->second;
    return s;
  };
  // Errors from actions and conditions do not stop the loops below; comparing with this count
  // after them reports every star and transition in error before giving up.
  const size_t errors_before = errors_.size();
  // element is the element's whole name, place included.
  auto compile_actions = [&](const list_int &ids, Compile_error::Element kind, int ident,
                             const String &element, std::vector<Statement> &to) {
    for (int a : ids) {
      if (a < 0 || a >= doc.nbr_actions()) continue;
      const String &text = doc.ma_table_actions()[a];
      String why;
      // The first action that fails ends this element, keeping the statements compiled so far; the
      // emit check below then does not run.
      if (!compile_action(text, lookup, to, why)) {
        error(kind, file, ident, element + ": cannot evaluate action " + quoted(text) + ": " + why);
        return;
      }
    }
    // Checked over all the element's statements: an emit of an input or a pre is refused, reported
    // once per element.
    for (const Statement &s : to)
      if (s.kind == Statement::emit && m.signals[s.slot].kind != Signal_kind::output &&
          m.signals[s.slot].kind != Signal_kind::local) {
        error(kind, file, ident,
              element + ": cannot emit " + quoted(m.signals[s.slot].name) +
                  ", which is not an output or a local");
        return;
      }
  };

  m.runs.resize(doc.nbr_progs_externes());
  for (int r = 0; r < doc.nbr_progs_externes(); ++r) {
    const znt_declaration_progs &run = doc.ma_table_progs_externes()[r];
    m.runs[r].module_name = run.nom_module();
    m.runs[r].declared = run.chemin() + "/" + run.nom_fichier() + ".znt";
  }

  const znt_tpen_etat *states = doc.ma_table_etats();
  m.stars.resize(doc.nbr_etats());
  for (int s = 0; s < doc.nbr_etats(); ++s) {
    Star &st = m.stars[s];
    st.id = s;
    st.name = states[s].un_nom();
    st.final = states[s].mon_type() == 2;
    st.run = states[s].mon_ident_run();
    st.renaming = states[s].mes_renomages_param_run();
    const String element = "star " + st.name + where;
    compile_actions(states[s].mes_actions(), Compile_error::star, s, element, st.actions);
    // Actions are compiled before this test, so a star without a valid run still gets them.
    if (st.run < 0 || st.run >= doc.nbr_progs_externes()) {
      st.run = -1;
      continue;
    }
    Run &run = m.runs[st.run];
    // A run already compiled for an earlier star is reused.
    if (run.module >= 0) continue;
    // Where the run check finds it.
    run.file = find_run_chart(run.declared, dir);
    // No file found: reported against this star, and run.module stays -1.
    if (run.file.empty()) {
      error(Compile_error::star, file, s,
            element + ": cannot read run " + quoted(run.module_name) + " from " +
                quoted(run.declared));
      continue;
    }
    // A file is one run chart however its path reaches it ("./a.znt" from
    // "dir/." is "dir/./a.znt"): compared by real path, a chart running
    // itself is found whatever the path spelling.
    const String identity = real_path(run.file);
    // The file is on the chain now being compiled, and following it would recurse without end.
    if (std::find(stack_.begin(), stack_.end(), identity) != stack_.end()) {
      error(Compile_error::star, file, s,
            element + ": run " + quoted(run.module_name) + " contains itself");
      continue;
    }
    auto known = done_.find(identity);
    // Compiled before, perhaps from another chart: its module, or -1 when it failed, is taken with
    // no new message.
    if (known != done_.end()) {
      run.module = known->second;
      continue;
    }
    // Silently: no "reading" line and no log beside the run chart.
    std::unique_ptr<znt_tpen_fichier> sub = parse_run_chart(run.file);
    if (!sub) {
      error(Compile_error::star, file, s,
            element + ": cannot load run " + quoted(run.module_name) + " from " +
                quoted(run.file));
      done_[identity] = -1;
      continue;
    }
    // Pushed only around the recursive call, so the stack mirrors the chain of nested runs. The
    // sub-chart's runs resolve from its own directory, and its module is pushed onto out_.modules
    // before this one.
    stack_.push_back(identity);
    run.module = module(*sub, run.file, directory_of(run.file), true);
    stack_.pop_back();
    // A run chart that failed is reported once, however many stars run it.
    done_[identity] = run.module;
  }

  const znt_tpen_transition *trans = doc.ma_table_transitions();
  m.transitions.resize(doc.nbr_transitions());
  for (int t = 0; t < doc.nbr_transitions(); ++t) {
    Transition &tr = m.transitions[t];
    tr.id = t;
    tr.source = trans[t].mon_ident_etat_amont();
    tr.target = trans[t].mon_ident_etat_aval();
    tr.kind = trans[t].mon_type_trans();
    tr.priority = trans[t].ma_priorite();
    tr.rank = rank_of(tr.priority);
    // All stars are filled above, so the source and target names exist; -1 reads as initial or
    // final.
    const String from = tr.source < 0 ? String("initial") : m.stars[tr.source].name;
    const String to = tr.target < 0 ? String("final") : m.stars[tr.target].name;
    const String element =
        "transition " + std::to_string(t) + " (" + from + " -> " + to + ")" + where;
    const String text = trans[t].ma_receptivite();
    tr.condition.text = text;
    String why;
    // Three languages: empty text, a value test when is_value_test accepts the text, else a
    // presence condition; each failure leaves its reason in why.
    if (text.empty()) {
      tr.condition.language = Condition::empty;
    } else if (is_value_test(text)) {
      tr.condition.language = Condition::value;
      compile_expression(text, lookup, tr.condition.tree, why);
    } else {
      tr.condition.language = Condition::presence;
      // Any signal of the chart may be tested, outputs and locals included.
      class_exp_bdd_parser parser([&](const String &name) {
        auto sg = signals.find(name);
        return sg == signals.end() ? -1 : sg->second;
      });
      // A priority part holds "<": it is read as a value test above.
      if (parser.parse(text) != 0)
        why = condition_failure(parser);
      else if (tree_depth(parser.tree()) > max_tree_depth)
        why = "expression nested too deeply";
      else
        tr.condition.tree = parser.tree();
    }
    if (!why.empty()) {
      error(Compile_error::transition, file, t,
            element + ": cannot evaluate condition " + quoted(text) + ": " + why);
      continue;
    }
    // A bad condition or kind ends this transition before its actions are compiled, and it joins
    // no star's groups.
    if (tr.kind < 0 || tr.kind > 3) {
      error(Compile_error::transition, file, t,
            element + ": unknown transition kind " + std::to_string(tr.kind));
      continue;
    }
    compile_actions(trans[t].mes_actions(), Compile_error::transition, t, element, tr.actions);
    // Initial transitions belong to no star; they are gathered per component below.
    if (tr.source < 0) continue;
    Star &src = m.stars[tr.source];
    src.outgoing.push_back(t);
    // Kinds are 0 to 3 here, so anything not strong, suspension or weak is normal termination.
    std::vector<int> &group = tr.kind == strong       ? src.strong
                              : tr.kind == suspension ? src.suspension
                              : tr.kind == weak       ? src.weak
                                                      : src.normal_termination;
    group.push_back(t);
  }
  if (errors_.size() != errors_before) return -1;
  // A stable sort by rank keeps ident order among equals: transitions 0, 1, 2 with priorities 2,
  // -1, 0 have ranks 2, INT_MAX + 1, 0 and sort to 2, 0, 1.
  auto by_rank = [&](int a, int b) { return m.transitions[a].rank < m.transitions[b].rank; };
  for (Star &st : m.stars)
    for (std::vector<int> *group :
         {&st.strong, &st.suspension, &st.weak, &st.normal_termination, &st.outgoing})
      std::stable_sort(group->begin(), group->end(), by_rank);

  // Components: the document's list (kinds 1 to 3), the whole chart for kind 0.
  if (doc.mon_modele() == 0) {
    // Kind 0 has one component holding every star; a chart without stars has none.
    if (doc.nbr_etats() > 0) m.components.emplace_back();
    for (int s = 0; s < doc.nbr_etats(); ++s) m.components.back().stars.push_back(s);
  } else {
    // Listed stars out of range or already in an earlier component are skipped, and a list left
    // empty makes no component.
    for (const list_int &c : doc.mes_composantes()) {
      Component comp;
      for (int s : c)
        if (s >= 0 && s < doc.nbr_etats() && m.stars[s].component < 0) {
          comp.stars.push_back(s);
          m.stars[s].component = static_cast<int>(m.components.size());
        }
      if (!comp.stars.empty()) m.components.push_back(comp);
    }
  }
  // For kind 0 this sets component 0 on every star; otherwise it repeats what the loop above set.
  for (size_t c = 0; c < m.components.size(); ++c)
    for (int s : m.components[c].stars) m.stars[s].component = static_cast<int>(c);
  for (Transition &tr : m.transitions) {
    // A transition belongs to its source's component, an initial one to its target's; one with
    // neither end has none.
    const int end = tr.source >= 0 ? tr.source : tr.target;
    if (end >= 0) tr.component = m.stars[end].component;
    // A component's initial transitions are those from no star into one of its stars, suspensions
    // excluded.
    if (tr.source < 0 && tr.kind != suspension && tr.target >= 0 && tr.component >= 0)
      m.components[tr.component].initial.push_back(tr.id);
  }
  for (size_t c = 0; c < m.components.size(); ++c) {
    Component &comp = m.components[c];
    // Each component holds at least one star, so front() exists; the first component without an
    // initial transition ends the chart.
    if (comp.initial.empty()) {
      error(Compile_error::component, file, static_cast<int>(c),
            "component " + std::to_string(c) + " (star " + m.stars[comp.stars.front()].name +
                ")" + where + ": no initial transition");
      return -1;
    }
    std::stable_sort(comp.initial.begin(), comp.initial.end(), by_rank);
  }
  // Run charts are pushed during the star loop, before the module that runs them, so a chart's
  // index is higher than its runs'.
  out_.modules.push_back(std::move(m));
  return static_cast<int>(out_.modules.size()) - 1;
}

// Depth first in star order: the instance's own globals first, then each run's instance. Returns
// false at the first formal whose renaming names no signal, leaving what was built in out_.
bool Compiler::instance(int mi, int parent, int parent_star, const String &where,
                        const std::vector<int> &interface) {
  const int index = static_cast<int>(out_.instances.size());
  out_.instances.emplace_back();
  {
    // The reference is scoped to this block: the recursive calls below add instances and may move
    // the vector, so later writes go through index.
    Instance &in = out_.instances.back();
    in.module = mi;
    in.parent = parent;
    in.parent_star = parent_star;
    in.where = where;
    in.signal_of = interface;
  }
  const Module &m = out_.modules[mi];
  // interface maps the run's inputs and outputs to the parent's globals; the other slots start at
  // -1.
  std::vector<int> signal_of = interface;
  signal_of.resize(m.signals.size(), -1);
  auto add_signal = [&](size_t s) {
    const Signal &slot = m.signals[s];
    Global_signal g;
    g.name = slot.name + where;
    g.instance = index;
    g.slot = static_cast<int>(s);
    g.kind = slot.kind;
    g.valued = slot.valued;
    g.is_bool = slot.is_bool;
    g.initial = slot.initial;
    g.environment = parent < 0 && slot.kind == Signal_kind::input;
    signal_of[s] = static_cast<int>(out_.signals.size());
    out_.signals.push_back(g);
  };
  // Locals always get their own global; inputs and outputs get one only in the chart itself, since
  // in a run they are the parent's. Pres wait for the second pass.
  for (size_t s = 0; s < m.signals.size(); ++s)
    if (m.signals[s].kind == Signal_kind::local ||
        (parent < 0 && m.signals[s].kind != Signal_kind::pre))
      add_signal(s);
  for (size_t s = 0; s < m.signals.size(); ++s)
    if (m.signals[s].kind == Signal_kind::pre) add_signal(s);
  // Linked after every global of this instance exists: a pre of a run's input follows the parent's
  // global for it.
  for (size_t s = 0; s < m.signals.size(); ++s)
    if (m.signals[s].kind == Signal_kind::pre)
      out_.signals[signal_of[s]].pre_of = signal_of[m.signals[s].pre_of];
  std::vector<int> variable_of;
  for (size_t v = 0; v < m.variables.size(); ++v) {
    variable_of.push_back(static_cast<int>(out_.variables.size()));
    out_.variables.push_back(
        Global_variable{m.variables[v].name + where, index, static_cast<int>(v),
                        m.variables[v].is_bool});
  }
  out_.instances[index].signal_of = signal_of;
  out_.instances[index].variable_of = variable_of;
  out_.instances[index].child.assign(m.stars.size(), -1);
  for (size_t s = 0; s < m.stars.size(); ++s) {
    const Star &st = m.stars[s];
    if (st.run < 0) continue;
    const Run &run = m.runs[st.run];
    const Module &sm = out_.modules[run.module];
    // Interface: each input and output named by the renaming in this chart.
    std::vector<int> sub(sm.signals.size(), -1);
    const znt_run_instance ri(st.run, st.renaming);
    for (size_t f = 0; f < sm.signals.size(); ++f) {
      const Signal &formal = sm.signals[f];
      if (formal.kind != Signal_kind::input && formal.kind != Signal_kind::output) continue;
      // The renaming names the actual signal for this formal; among this chart's non-pre slots
      // with that name, the last one is taken.
      const String actual = trimmed(ri.renaming_signal(formal.name));
      int found = -1;
      for (size_t a = 0; a < m.signals.size(); ++a)
        if (m.signals[a].name == actual && m.signals[a].kind != Signal_kind::pre)
          found = static_cast<int>(a);
      if (found < 0) {
        const Module &here = out_.modules[mi];
        // The file is empty for the top module, as in module().
        error(Compile_error::star, mi == 0 ? String() : here.path, static_cast<int>(s),
              "star " + st.name + where + ": run signal " + quoted(formal.name) +
                  " has no signal " + quoted(actual) + " in the chart");
        return false;
      }
      sub[f] = signal_of[found];
    }
    // The child's index is the current size, the one its instance() call takes when it appends.
    out_.instances[index].child[s] = static_cast<int>(out_.instances.size());
    // Nested runs extend the suffix: run B of star T inside run A of star S gives " in run B of
    // star T in run A of star S".
    const String child_where = " in run " + run.module_name + " of star " + st.name + where;
    if (!instance(run.module, index, static_cast<int>(s), child_where, sub)) return false;
  }
  return true;
}

}  // namespace

Compile_result compile(const znt_tpen_fichier &chart, const String &folder) {
  Compile_result result;
  auto out = std::make_unique<Compiled_chart>();
  Compiler compiler(*out, result.errors);
  // The chart is module 0: compiled first, its runs after it.
  out->modules.emplace_back();
  const int top = compiler.module(chart, chart.mon_nom_module(), folder, false);
  // On any error result.chart stays null and the messages are in result.errors.
  if (top < 0) return result;
  // Module 0 is the chart's: move it from the end into the slot kept for it.
  out->modules[0] = std::move(out->modules[top]);
  out->modules.pop_back();
  // The chart's instance has no parent and no interface: its inputs, outputs and locals all get
  // globals.
  if (!compiler.instance(0, -1, -1, String(), {})) return result;
  result.chart = std::move(out);
  return result;
}

}  // namespace zsem
