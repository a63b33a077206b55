// The C generator: lays the compiled chart out as static tables (instances in
// depth-first order, so that a run and everything below it is one range;
// conditions and values as rows of a code table), and one function per
// instance and per component holding a run, so that the generated code
// never recurses.
#include "codegen/c_generator.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "codegen/c_engine.h"

namespace zcgen {

namespace {

using zsem::Compiled_chart;
using zsem::Expr;
using zsem::Op;

// Copies text character by character and puts the whole prefix in place of each '@'; with p_
// passed as the prefix, "@tick" becomes "m_tick" for module prefix "m".
String replace_prefix(const char *text, const String &prefix) {
  String out;
  for (const char *p = text; *p; ++p) {
    if (*p == '@')
      out += prefix;
    else
      out += *p;
  }
  return out;
}

// A C string literal holding text byte for byte.
String literal(const String &text) {
  String out = "\"";
  static const char digits[] = "01234567";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\' || c == '?') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      // Any other byte is written as exactly three octal digits, so a digit character that follows
      // can never lengthen the escape: byte 10 gives "\012" (10>>6 is 0, (10>>3)&7 is 1, 10&7 is
      // 2) and byte 200 gives "\310".
      out += '\\';
      out += digits[(c >> 6) & 7];
      out += digits[(c >> 3) & 7];
      out += digits[c & 7];
    }
  }
  return out + "\"";
}

// Text safe inside a C comment: printable, no comment end, no trigraph.
String comment(const String &text) {
  String out;
  for (unsigned char c : text) {
    // Non-printable bytes and backslashes become '_'; a backslash at the end of a generated
    // comment line would otherwise join the next line onto it.
    char x = c >= 32 && c < 127 && c != '\\' ? static_cast<char>(c) : '_';
    if ((x == '/' && !out.empty() && out.back() == '*') ||
        (x == '?' && !out.empty() && out.back() == '?'))
      out += ' ';
    out += x;
  }
  return out;
}

// Adds quotes without escaping anything; its results are passed through literal() or comment()
// before they reach C text.
String quoted(const String &s) { return "\"" + s + "\""; }

String int64_literal(int64_t v) {
  // The smallest int64 cannot be written as a negated literal, because 9223372036854775808 does
  // not fit before the minus applies; it is built as the largest value minus one instead.
  if (v == INT64_MIN) return "(-INT64_C(9223372036854775807) - 1)";
  return "INT64_C(" + std::to_string(v) + ")";
}

// A static table (type says const): one value per line.
void table(std::ostream &t, const String &type, const String &name,
           const std::vector<String> &values, const String &empty = "0") {
  // C does not allow an empty initializer list, so an empty table gets the single placeholder
  // "empty" ("0" unless the caller gives a row of the right shape).
  t << "static " << type << " " << name << "[] = {\n";
  if (values.empty()) t << "  " << empty << "\n";
  for (size_t k = 0; k < values.size(); ++k)
    t << "  " << values[k] << (k + 1 < values.size() ? ",\n" : "\n");
  t << "};\n\n";
}

// Turns one compiled chart into the module's header, source and trace texts. run() fixes the order
// of the passes: layout and emission sets come first, then the tables and the functions that the
// tables point at, and the code and constant tables last.
class Generator {
 public:
  Generator(const Compiled_chart &chart, const String &base, const String &prefix,
            size_t inline_conditions)
      : c_(chart), base_(base), prefix_(prefix), inline_conditions_(inline_conditions) {}
  C_module run();

 private:
  // One generated instance, found by its depth-first position; its subtree is the range [its
  // index, end), and each first_* is the global number of its first component, star, transition
  // and statement list.
  struct Inst {
    int compiled = 0;  // index in the compiled chart
    int end = 0;       // one past the last instance of its subtree
    int first_comp = 0, first_star = 0, first_trans = 0, first_list = 0;
    // Indexed by the module's star number: the generated instance of the run held in that star, or
    // -1 when the star holds no run.
    std::vector<int> child;  // per star: generated instance, -1
  };

  const zsem::Module &module_of(int i) const { return c_.modules[c_.instances[inst_[i].compiled].module]; }
  const zsem::Instance &compiled(int i) const { return c_.instances[inst_[i].compiled]; }
  int signal(int i, int slot) const { return compiled(i).signal_of[slot]; }
  // The C expression of the incarnation of slot that instance i sees.
  String incarnation(int i, int slot) const {
    const int g = signal(i, slot);
    // A signal declared by the chart itself has a single fixed index. A signal declared by a run
    // instance is reached through the engine's cur(), because runs' locals and pres have two
    // incarnations.
    if (owner_[g] == 0) return std::to_string(g);
    return p_ + "cur(s, " + std::to_string(g) + ")";
  }
  int variable(int i, int slot) const { return compiled(i).variable_of[slot]; }

  void lay_out();
  void closures();
  int span(const std::vector<int> &items);
  // Formats a {first, count} pair; for example, at 5 with count 3 gives "{5, 3}".
  String span_text(int at, size_t count) const {
    return "{" + std::to_string(at) + ", " + std::to_string(count) + "}";
  }
  bool node_bool(int i, const Expr &e, int n) const;
  String expression_nodes(int i, const Expr &e, int &depth);
  int constant(int64_t v);
  String tree_start(int i, const Expr &e, const String &what);
  String eval_function();
  String fresh_function(int i, const Expr &e, const String &name);
  String shared_fresh(int i, const Expr &e);
  int text_index(const String &text);
  size_t can_size() const;
  void tables();
  void conditions();
  void statements();
  void start_functions();
  void instance_functions();
  void interface_functions();
  String output_writes(const std::function<String(int)> &present) const;
  void schedule();
  bool decided(int g, int pos) const;
  String fast_expr(const Expr &e, int k, bool condition);
  bool fast_nodes(const Expr &e, int k, String &rows, int &depth);
  String fast_condition(const zsem::Transition &tr, int k, std::vector<int> &targets);
  String fast_statements(const std::vector<zsem::Statement> &list, int k, const String &indent);
  String fast_star(int k, int star, std::vector<int> &targets);
  void fast_functions();
  String fast_fields() const;
  String header();
  String trace();
  size_t message_size() const;

  const Compiled_chart &c_;
  String base_;
  String prefix_;
  // Set by run() to the module prefix followed by "_". Every generated name starts with it.
  String p_;  // prefix with its underscore
  std::vector<Inst> inst_;
  std::vector<int> id_of_;   // compiled instance -> generated instance
  // Indexed by global signal number; 0 means the chart, so owner_[g] == 0 is the test for a fixed
  // incarnation.
  std::vector<int> owner_;   // per signal: the generated instance declaring it
  // The total numbers of components, stars, transitions and statement lists over all instances;
  // lay_out() computes them as running sums.
  int comps_ = 0, stars_ = 0, trans_ = 0, lists_ = 0;
  std::vector<std::vector<int>> star_set_, trans_set_, start_set_;
  // What the actions of each star and transition emit, runs left out.
  std::vector<std::vector<int>> star_act_, trans_act_;
  // The shared item table; every span of transitions, signals or variables in the other tables is
  // an offset and a count into it.
  std::vector<int> items_;
  std::ostringstream tables_, code_;
  // Keyed by function body, so two runs whose fresh functions come out the same share one
  // function.
  std::map<String, String> functions_;  // generated function text -> its name
  // The code table: its rows, each tree's start by its rows, the deepest
  // stack, the constants.
  std::ostringstream nodes_;
  // The number of rows written so far, which is the start of the next new tree; comment lines
  // written between the rows are not counted.
  size_t node_count_ = 0;
  std::map<String, String> trees_;
  // The largest stack any tree needs, which sizes the value stack v in the generated eval.
  int depth_ = 1;
  std::vector<String> kval_;
  // Maps each constant value to its row in kval_, so each value is stored once however many trees
  // use it.
  std::map<int64_t, int> kval_ids_;
  std::ostringstream protos_;           // their prototypes
  // Indexed by global transition number: the tree start, or "-1" for a transition without a
  // condition, and the fresh function's name, or "0".
  std::vector<String> cond_fn_, fresh_fn_;  // per transition: its functions, or 0
  std::vector<String> stmt_rows_;            // per statement: its row
  std::vector<String> texts_;                // texts of messages, each once
  std::map<String, int> text_ids_;
  // The static schedule (charts without runs): the components in order,
  // each one's position, per signal the last position that emits it, per
  // variable whether several components use it.
  bool fast_ = false;
  // The schedule's conditions as rows of a table (a chart with many
  // different conditions), as the engine's are: the rows, each tree's start,
  // the deepest stack.
  size_t inline_conditions_;
  // Set by fast_functions() from the number of distinct condition texts; it decides whether the
  // schedule's conditions are inline C or rows of the fcode table.
  bool cond_table_ = false;
  std::ostringstream fnodes_;
  size_t fnode_count_ = 0;
  std::map<String, int> ftrees_;
  int fdepth_ = 1;
  // order_ holds the components in schedule order and pos_ is its inverse. last_pos_ gives each
  // signal's latest emitting position, or -1 when nothing emits it.
  std::vector<int> order_, pos_, last_pos_;
  // Per variable: true when more than one component reads or writes it, so the schedule must
  // record who uses it.
  std::vector<bool> tracked_;
  std::map<String, String> fast_functions_;
  std::ostringstream fast_code_;
  // Names of the top chart's inputs and outputs as fields.
  std::vector<String> in_field_, out_field_;
};

// Numbers instances in depth-first preorder. Example: a chart whose stars hold run A (which holds
// B) and run C gets 0, A=1, B=2, C=3; the chart's end is 4 and A's end is 3.
void Generator::lay_out() {
  // Depth-first order from the chart.
  std::function<void(int)> visit = [&](int compiled_index) {
    const int me = static_cast<int>(inst_.size());
    inst_.push_back(Inst());
    inst_[me].compiled = compiled_index;
    const zsem::Instance &in = c_.instances[compiled_index];
    // child is kept in a local vector and stored only after the recursion, because the push_back
    // in the nested visit can reallocate inst_ and invalidate any reference into it.
    std::vector<int> child(in.child.size(), -1);
    for (size_t s = 0; s < in.child.size(); ++s)
      if (in.child[s] >= 0) {
        child[s] = static_cast<int>(inst_.size());
        visit(in.child[s]);
      }
    inst_[me].child = child;
    // Set after every descendant has been pushed, so [me, end) covers exactly this subtree.
    inst_[me].end = static_cast<int>(inst_.size());
  };
  visit(0);
  id_of_.assign(c_.instances.size(), -1);
  // Inverse map; a compiled instance never reached from instance 0 keeps -1.
  for (size_t i = 0; i < inst_.size(); ++i) id_of_[inst_[i].compiled] = static_cast<int>(i);
  for (const auto &g : c_.signals) owner_.push_back(id_of_[g.instance]);
  // Running sums give each instance its global offsets. Each instance has one statement list per
  // star and then one per transition, in the same order that tables() and statements() write them.
  for (size_t i = 0; i < inst_.size(); ++i) {
    const zsem::Module &m = module_of(static_cast<int>(i));
    inst_[i].first_comp = comps_;
    inst_[i].first_star = stars_;
    inst_[i].first_trans = trans_;
    inst_[i].first_list = lists_;
    comps_ += static_cast<int>(m.components.size());
    stars_ += static_cast<int>(m.stars.size());
    trans_ += static_cast<int>(m.transitions.size());
    lists_ += static_cast<int>(m.stars.size() + m.transitions.size());
  }
}

// Appends items at the end of the item table and returns where they start; equal sets are stored
// again each time, not shared.
int Generator::span(const std::vector<int> &items) {
  const int at = static_cast<int>(items_.size());
  items_.insert(items_.end(), items.begin(), items.end());
  return at;
}

namespace {
// Union that leaves "to" sorted and free of duplicates, whatever order "from" is in.
void add_unique(std::vector<int> &to, const std::vector<int> &from) {
  to.insert(to.end(), from.begin(), from.end());
  std::sort(to.begin(), to.end());
  to.erase(std::unique(to.begin(), to.end()), to.end());
}
}  // namespace

// What entering each star, taking each transition and starting each
// instance can emit, runs included (deepest instances first).
void Generator::closures() {
  // Emission sets per global star, per global transition and per instance start. The *_act_ sets
  // hold only the statements' own emits, with nothing added from runs or targets.
  star_set_.assign(stars_, {});
  trans_set_.assign(trans_, {});
  start_set_.assign(inst_.size(), {});
  star_act_.assign(stars_, {});
  trans_act_.assign(trans_, {});
  // Preorder puts every run after its parent, so walking indices downwards finishes a child's
  // start_set_ before the star that holds it reads it.
  for (int i = static_cast<int>(inst_.size()) - 1; i >= 0; --i) {
    const zsem::Module &m = module_of(i);
    auto emits = [&](const std::vector<zsem::Statement> &stmts, std::vector<int> &to) {
      for (const zsem::Statement &s : stmts)
        if (s.kind == zsem::Statement::emit) to.push_back(signal(i, s.slot));
    };
    for (size_t s = 0; s < m.stars.size(); ++s) {
      std::vector<int> e;
      emits(m.stars[s].actions, e);
      add_unique(star_act_[inst_[i].first_star + s], e);
      // Entering a star that holds a run also starts that run, so everything the run's start can
      // emit is added.
      if (inst_[i].child[s] >= 0) e.insert(e.end(), start_set_[inst_[i].child[s]].begin(),
                                           start_set_[inst_[i].child[s]].end());
      add_unique(star_set_[inst_[i].first_star + s], e);
    }
    for (size_t t = 0; t < m.transitions.size(); ++t) {
      const zsem::Transition &tr = m.transitions[t];
      std::vector<int> e;
      emits(tr.actions, e);
      add_unique(trans_act_[inst_[i].first_trans + t], e);
      // A suspension does not enter its target, so the target's entry set is left out; all of this
      // instance's star sets are already complete here because stars are handled before
      // transitions.
      if (tr.target >= 0 && tr.kind != zsem::suspension) {
        const auto &entry = star_set_[inst_[i].first_star + tr.target];
        e.insert(e.end(), entry.begin(), entry.end());
      }
      add_unique(trans_set_[inst_[i].first_trans + t], e);
    }
    // Starting an instance takes one of each component's initial transitions, so its start set is
    // the union of theirs.
    for (const zsem::Component &comp : m.components)
      for (int t : comp.initial) add_unique(start_set_[i], trans_set_[inst_[i].first_trans + t]);
  }
}

// Static type of node n: true for a boolean.
bool Generator::node_bool(int i, const Expr &e, int n) const {
  // Negation and arithmetic give integers, and so does any constant not marked boolean. Presence,
  // logic and comparisons fall to the default and give booleans.
  const zsem::Node &node = e.nodes[n];
  switch (node.op) {
    case Op::Const: return node.kbool;
    case Op::Sig: return true;
    case Op::SigVal: return c_.signals[signal(i, node.slot)].is_bool;
    case Op::Var: return c_.variables[variable(i, node.slot)].is_bool;
    case Op::Neg: case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod:
      return false;
    default: return true;
  }
}

// The nodes of e in post-order, operands first, without recursion (trees may
// be 2,000 deep).
std::vector<int> post_order(const Expr &e) {
  std::vector<int> order;
  std::vector<std::pair<int, int>> stack{{e.root, 0}};
  while (!stack.empty()) {
    auto &[n, state] = stack.back();
    const zsem::Node &node = e.nodes[n];
    if (state == 0 && node.a >= 0) {
      state = 1;
      stack.push_back({node.a, 0});
    } else if (state <= 1 && node.b >= 0) {
      state = 2;
      stack.push_back({node.b, 0});
    } else {
      order.push_back(n);
      stack.pop_back();
    }
  }
  return order;
}

// Index of constant v in the constants table.
int Generator::constant(int64_t v) {
  // Deduplicates by value: the first use appends a literal to kval_ and later uses return the same
  // row.
  auto found = kval_ids_.find(v);
  if (found == kval_ids_.end()) {
    found = kval_ids_.emplace(v, static_cast<int>(kval_.size())).first;
    kval_.push_back(int64_literal(v));
  }
  return found->second;
}

// Tree e of instance i as nodes of the code table, in post-order (operands
// in order, as the engine evaluates them), ended by op 0; also the deepest
// stack it needs. A table row per node keeps a chart whose conditions all
// differ cheap to compile.
String Generator::expression_nodes(int i, const Expr &e, int &depth) {
  // Each row is {op, fa, fb, x}. Op 1 is a constant row in kval, 2 a presence, 3 a signal value, 4
  // a variable, 5 not, 6 and, 7 or, 8 a binary operator named in x, 9 a unary one. fa and fb say
  // whether the operands are boolean.
  std::ostringstream f;
  int height = 0;
  depth = 1;
  for (int n : post_order(e)) {
    const zsem::Node &node = e.nodes[n];
    // "1" only when the operand exists and is boolean; the engine's operators use this to check
    // types.
    const auto flag = [&](int x) { return String(x >= 0 && node_bool(i, e, x) ? "1" : "0"); };
    const char *ops[] = {"XOR", "XNOR", "NEG", "ADD", "SUB", "MUL", "DIV", "MOD",
                         "EQ",  "NE",   "LT",  "LE",  "GT",  "GE"};
    int op = -1, pops = 0;
    const auto signal_node = [&](int code) {
      const int g = signal(i, node.slot);
      // The second field says whether x must be resolved through cur() at run time (a run's
      // signal) or is already the index (the chart's own).
      f << "{" << code << ", " << (owner_[g] == 0 ? 0 : 1) << ", 0, " << g << "}";
    };
    switch (node.op) {
      case Op::Const: f << "{1, 0, 0, " << constant(node.k) << "}"; break;
      case Op::Sig: signal_node(2); break;
      case Op::SigVal: signal_node(3); break;
      case Op::Var: f << "{4, 0, 0, " << variable(i, node.slot) << "}"; break;
      case Op::Not:
        f << "{5, " << flag(node.a) << ", 0, 0}";
        pops = 1;
        break;
      case Op::And:
      case Op::Or:
        f << "{" << (node.op == Op::Or ? 7 : 6) << ", " << flag(node.a) << ", " << flag(node.b)
          << ", 0}";
        pops = 2;
        break;
      case Op::Xor: op = 0; break;
      case Op::Xnor: op = 1; break;
      case Op::Neg: op = 2; break;
      case Op::Add: op = 3; break;
      case Op::Sub: op = 4; break;
      case Op::Mul: op = 5; break;
      case Op::Div: op = 6; break;
      case Op::Mod: op = 7; break;
      case Op::Eq: op = 8; break;
      case Op::Ne: op = 9; break;
      case Op::Lt: op = 10; break;
      case Op::Le: op = 11; break;
      case Op::Gt: op = 12; break;
      case Op::Ge: op = 13; break;
    }
    if (op >= 0) {
      const bool unary = node.op == Op::Neg;
      f << "{" << (unary ? 9 : 8) << ", " << flag(node.a) << ", " << (unary ? "0" : flag(node.b))
        << ", " << p_ << ops[op] << "}";
      pops = unary ? 1 : 2;
    }
    f << ",\n";
    // Each row pushes one value and pops its operands. For a+b the heights are 1, 2, 1, so the
    // depth is 2.
    height += 1 - pops;
    depth = std::max(depth, height);
  }
  // Op 0 ends the tree; the generated eval returns the single value left on the stack.
  f << "{0, 0, 0, 0},\n";
  return f.str();
}

// Sizes the state's message buffer from the longest message the engine can build. Example: signals
// "a" and "bc" with one component, short star names and an empty where give 5+48+100=153 against
// 4*40+200=360, so 360.
size_t Generator::message_size() const {
  // The longest message the engine can compose: a causality error lists
  // every signal and one waiting element per component; the others name at
  // most two elements, a text and a reason.
  size_t signals = 0;
  for (const auto &g : c_.signals) signals += g.name.size() + 1;
  size_t waiting = 0, longest = 0;
  for (size_t i = 0; i < inst_.size(); ++i) {
    const zsem::Module &m = module_of(static_cast<int>(i));
    const String &where = compiled(static_cast<int>(i)).where;
    size_t star = 0;
    for (const auto &s : m.stars) {
      star = std::max(star, s.name.size());
      for (const auto &st : s.actions) longest = std::max(longest, st.text.size());
    }
    for (const auto &t : m.transitions) {
      longest = std::max(longest, t.condition.text.size());
      for (const auto &st : t.actions) longest = std::max(longest, st.text.size());
      size_t ends = 0;
      if (t.source >= 0) ends += m.stars[t.source].name.size();
      if (t.target >= 0) ends += m.stars[t.target].name.size();
      // A transition message names both end stars; 40 leaves room for the fixed words around them.
      longest = std::max(longest, ends + 40);
    }
    for (const auto &v : m.variables) longest = std::max(longest, v.name.size());
    waiting += m.components.size() * (std::max<size_t>(star, 40) + where.size() + 8);
    longest = std::max(longest, star + where.size() + 20);
    longest = std::max(longest, where.size() * 2 + 40);
  }
  for (const auto &g : c_.signals) longest = std::max(longest, g.name.size());
  return std::max(signals + waiting + 100, 4 * longest + 200);
}

// Writes every table the engine reads. It must run after conditions() and statements(), because
// the rows use cond_fn_, fresh_fn_ and stmt_rows_.
void Generator::tables() {
  std::ostringstream &t = tables_;
  const String &p = p_;
  auto list = [&](const String &type, const String &name, const std::vector<String> &values) {
    t << "static " << p << "maybe_unused const " << type << " " << p << name << "[] = {\n";
    // Same empty-table rule as table(): string tables get "" and the others 0.
    if (values.empty()) t << (type.find("char") != String::npos ? "  \"\"\n" : "  0\n");
    for (size_t k = 0; k < values.size(); ++k)
      t << "  " << values[k] << (k + 1 < values.size() ? ",\n" : "\n");
    t << "};\n\n";
  };
  // Signals.
  std::vector<String> names, environment, owner, pre, initial, after_absent, twice;
  for (size_t x = 0; x < c_.signals.size(); ++x) {
    const auto &g = c_.signals[x];
    names.push_back(literal(g.name));
    environment.push_back(g.environment ? "true" : "false");
    owner.push_back(std::to_string(owner_[x]));
    pre.push_back(g.kind == zsem::Signal_kind::pre ? "true" : "false");
    initial.push_back(int64_literal(g.initial));
    // The messages are composed here, one per signal, so the engine only selects one by index.
    after_absent.push_back(
        literal("causality cycle: " + quoted(g.name) + " emitted after it was found absent"));
    twice.push_back(literal("signal " + quoted(g.name) + " emitted twice with different values"));
  }
  t << "enum { " << p << "signal_count = " << c_.signals.size() << " };\n\n";
  list("char *const", "signal_names", names);
  list("bool", "signal_environment", environment);
  list("int32_t", "signal_owner", owner);
  list("bool", "signal_pre", pre);
  list("int64_t", "signal_initial", initial);
  list("char *const", "after_absent", after_absent);
  list("char *const", "twice", twice);
  std::vector<String> conflicts;
  for (const auto &v : c_.variables) {
    // A variable's name comes from the module of the instance that declares it, looked up by its
    // slot.
    const zsem::Module &m = c_.modules[c_.instances[v.instance].module];
    conflicts.push_back(literal("variable " + quoted(m.variables[v.slot].name) +
                                " is used by concurrent components in one instant"));
  }
  list("char *const", "var_conflict", conflicts);

  // Statement lists: per instance, each star's actions then each
  // transition's; the statements themselves are rows of stmts.
  std::vector<String> lists;
  // Statements are numbered in the same order statements() fills stmt_rows_: per instance, each
  // star's actions and then each transition's. So {stmt, size} addresses the right rows of stmts.
  int stmt = 0;
  for (size_t i = 0; i < inst_.size(); ++i) {
    const zsem::Module &m = module_of(static_cast<int>(i));
    auto add = [&](const std::vector<zsem::Statement> &stmts) {
      lists.push_back(span_text(stmt, stmts.size()));
      stmt += static_cast<int>(stmts.size());
    };
    for (const auto &s : m.stars) add(s.actions);
    for (const auto &tr : m.transitions) add(tr.actions);
  }
  list(p + "span", "lists", lists);
  t << "/* Every statement: 0 emits a pure signal, 1 a valued one (target), 2\n"
       "   assigns a variable (target), 3 is a type error (why); value computes its\n"
       "   value; text is the statement as written. */\n";
  table(t, p + "maybe_unused const " + p + "stmt_info", p + "stmts", stmt_rows_, "{0, 0, 0, \"\", 0}");

  // Stars, transitions, components, instances; their item spans. Names in
  // messages are put together from the texts table (labels, where a run is,
  // condition and statement texts), each text written once.
  std::vector<String> stars, trans, comps, comp_names, comp_labels, start_names, insts;
  for (size_t ii = 0; ii < inst_.size(); ++ii) {
    const int i = static_cast<int>(ii);
    const zsem::Module &m = module_of(i);
    const String &where = compiled(i).where;
    const Inst &in = inst_[i];
    // Converts module-local transition numbers to global ones, stores them in the item table and
    // returns the span text.
    auto group = [&](const std::vector<int> &ids) {
      std::vector<int> g;
      for (int x : ids) g.push_back(in.first_trans + x);
      return span_text(span(g), g.size());
    };
    auto emit_span = [&](const std::vector<int> &set) { return span_text(span(set), set.size()); };
    for (size_t s = 0; s < m.stars.size(); ++s) {
      const zsem::Star &st = m.stars[s];
      // Row fields: final flag, instance, label text, child run, statement list, then the spans of
      // strong, suspension, weak, normal-termination and all outgoing transitions, and the signals
      // its actions emit.
      stars.push_back("{" + String(st.final ? "1" : "0") + ", " + std::to_string(i) + ", " +
                      std::to_string(text_index(st.name)) + ", " + std::to_string(in.child[s]) +
                      ", " + std::to_string(in.first_list + s) + ", " + group(st.strong) + ", " +
                      group(st.suspension) + ", " + group(st.weak) + ", " +
                      group(st.normal_termination) + ", " + group(st.outgoing) + ", " +
                      emit_span(star_act_[in.first_star + s]) + "}");
    }
    for (size_t x = 0; x < m.transitions.size(); ++x) {
      const zsem::Transition &tr = m.transitions[x];
      const int gt = in.first_trans + static_cast<int>(x);
      // A transition without a condition tree counts as boolean.
      const bool root_bool = tr.condition.tree.root < 0 ||
                             node_bool(i, tr.condition.tree, tr.condition.tree.root);
      // The source and target are global star numbers, or -1 when absent, and the source's child
      // run is given too. The list index skips past the instance's star lists.
      trans.push_back("{" + std::to_string(tr.rank) + ", " + std::to_string(tr.kind) + ", " +
                      std::to_string(tr.id) + ", " +
                      std::to_string(tr.source < 0 ? -1 : in.first_star + tr.source) + ", " +
                      std::to_string(tr.source < 0 ? -1 : in.child[tr.source]) + ", " +
                      std::to_string(tr.target < 0 ? -1 : in.first_star + tr.target) + ", " +
                      std::to_string(in.first_list + m.stars.size() + x) + ", " +
                      (root_bool ? "1" : "0") + ", " + std::to_string(i) + ", " +
                      std::to_string(text_index(quoted(tr.condition.text))) + ", " + cond_fn_[gt] +
                      ", " + fresh_fn_[gt] + ", " + emit_span(trans_act_[gt]) + "}");
    }
    for (size_t k = 0; k < m.components.size(); ++k) {
      comps.push_back("{" + std::to_string(i) + ", " + group(m.components[k].initial) + "}");
      comp_names.push_back(literal("component " + std::to_string(k) + where));
      comp_labels.push_back(literal("component" + where));
      start_names.push_back(literal("the start of component " + std::to_string(k) + where));
    }
    std::vector<int> vars;
    for (size_t v = 0; v < m.variables.size(); ++v) vars.push_back(variable(i, static_cast<int>(v)));
    // own holds the locals and pres declared by this instance and locals only the locals; pres
    // holds pairs made of a pre and the signal it follows, so its span is twice the number of
    // pres.
    std::vector<int> own, locals, pres;
    for (size_t g = 0; g < c_.signals.size(); ++g)
      if (owner_[g] == i && (c_.signals[g].kind == zsem::Signal_kind::local ||
                             c_.signals[g].kind == zsem::Signal_kind::pre)) {
        own.push_back(static_cast<int>(g));
        if (c_.signals[g].kind == zsem::Signal_kind::local) locals.push_back(static_cast<int>(g));
      }
    for (size_t slot = 0; slot < m.signals.size(); ++slot)
      if (m.signals[slot].kind == zsem::Signal_kind::pre) {
        pres.push_back(signal(i, static_cast<int>(slot)));
        pres.push_back(signal(i, m.signals[slot].pre_of));
      }
    insts.push_back("{" + std::to_string(text_index(where)) + ", " + std::to_string(in.end) +
                    ", " + std::to_string(in.first_comp) + ", " +
                    std::to_string(m.components.size()) + ", " + emit_span(vars) + ", " +
                    emit_span(locals) + ", " + emit_span(own) + ", " + emit_span(pres) +
                    "}");
  }
  list(p + "star_info", "stars", stars);
  list(p + "trans_info", "trans", trans);
  list(p + "comp_info", "comps", comps);
  list("char *const", "comp_names", comp_names);
  list("char *const", "comp_labels", comp_labels);
  list("char *const", "start_names", start_names);
  // A spare last entry: the engine's paths for runs stay within bounds even
  // in a chart without runs, as the compiler's bounds analysis checks.
  insts.push_back("{0, 0, 0, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}}");
  list(p + "inst_info", "insts", insts);
  std::vector<String> texts;
  for (const String &x : texts_) texts.push_back(literal(x));
  list("char *const", "texts", texts);
  std::vector<String> items;
  for (int x : items_) items.push_back(std::to_string(x));
  // The item table is written last: the spans above fill it.
  t << "static " << p << "maybe_unused const int32_t " << p << "items[] = {";
  if (items.empty()) t << "0";
  // Sixteen items per line: the first item opens a line and every sixteenth after it starts a new
  // one.
  for (size_t k = 0; k < items.size(); ++k) t << (k % 16 ? ", " : (k ? ",\n  " : "\n  ")) << items[k];
  t << "\n};\n\n";
}

// Start of tree e of instance i in the code table, shared by every tree
// that evaluates the same way; what names the first user in a comment.
String Generator::tree_start(int i, const Expr &e, const String &what) {
  int depth = 1;
  const String rows = expression_nodes(i, e, depth);
  auto found = trees_.find(rows);
  if (found != trees_.end()) return found->second;
  const String start = std::to_string(node_count_);
  nodes_ << "/* " << start << ": " << comment(what) << " */\n" << rows;
  // Each row ends in exactly one newline, so counting newlines counts rows; the comment line goes
  // to nodes_ but not into rows.
  node_count_ += static_cast<size_t>(std::count(rows.begin(), rows.end(), '\n'));
  depth_ = std::max(depth_, depth);
  trees_.emplace(rows, start);
  return start;
}

// The fresh functions of runs' initial transitions, shared by every tree
// that evaluates the same way.
String Generator::shared_fresh(int i, const Expr &e) {
  const String body = fresh_function(i, e, "@@");
  auto found = functions_.find(body);
  if (found != functions_.end()) return found->second;
  // Names are numbered by how many distinct bodies exist so far: f0, f1, and so on after the
  // prefix.
  const String name = p_ + "f" + std::to_string(functions_.size());
  String text = body;
  const size_t at = text.find(p_ + "@@(");
  // Replaces the prefix plus "@@" and keeps the "(" that follows.
  text.replace(at, p_.size() + 2, name);
  code_ << text;
  // Prototypes are placed before the tables, because transition rows point at these functions
  // before they are defined.
  protos_ << "static int " << name << "(" << p_ << "state *s);\n";
  functions_.emplace(body, name);
  return name;
}

// The code table and the function that evaluates its trees three-valued as
// the engine does: operands in order, the first error returned at once.
String Generator::eval_function() {
  // Called while the source is assembled, after every other pass, so kval_, nodes_, depth_ and
  // fnodes_ already hold every tree, including those of the static schedule.
  std::ostringstream f;
  table(f, "const int64_t", p_ + "kval", kval_);
  // The final op-0 row keeps the code table from being empty in a chart without trees.
  f << "static const " << p_ << "node " << p_ << "code[] = {\n" << nodes_.str()
    << "{0, 0, 0, 0}\n};\n\n"
    << "/* Tree at pc evaluated for component k (track: count variable uses and\n"
    << "   tell why on an error). */\n"
    << "static " << p_ << "maybe_unused " << p_ << "val " << p_ << "eval(" << p_
    << "state *s, int pc, int k, bool track)\n{\n  " << p_ << "val v[" << depth_ << "];\n"
    << "  int n = 0;\n  for (;; ++pc) {\n    const " << p_ << "node *c = &" << p_ << "code[pc];\n"
    << "    " << p_ << "val r;\n    switch (c->op) {\n"
    << "    case 0:\n      return v[0];\n"
    << "    case 1:\n      r = " << p_ << "known(" << p_ << "kval[c->x]);\n      break;\n"
    << "    case 2:\n      r = " << p_ << "sig(s, c->fa ? " << p_ << "cur(s, c->x) : c->x);\n      break;\n"
    << "    case 3:\n      r = " << p_ << "sigval(s, c->fa ? " << p_ << "cur(s, c->x) : c->x);\n      break;\n"
    << "    case 4:\n      r = " << p_ << "var(s, c->x, k, track);\n      break;\n"
    << "    case 5:\n      --n;\n      r = " << p_ << "not(s, v[n], c->fa, track);\n      break;\n"
    << "    case 6:\n    case 7:\n      n -= 2;\n      r = " << p_
    << "andor(s, v[n], c->fa, v[n + 1], c->fb, c->op == 7, track);\n      break;\n"
    << "    case 8:\n      n -= 2;\n      r = " << p_
    << "apply(s, c->x, v[n], c->fa, v[n + 1], c->fb, track);\n      break;\n"
    << "    default:\n      --n;\n      r = " << p_
    << "apply(s, c->x, v[n], c->fa, v[n], false, track);\n      break;\n"
    << "    }\n    if (r.st == 2) return r;\n    v[n++] = r;\n  }\n}\n\n";
  // The fcode table and fcond are written only when the schedule's conditions are kept as table
  // rows.
  if (!cond_table_) return f.str();
  f << "/* The static schedule's conditions, in post-order, each ended by op 0.\n"
    << "   op: 1 a constant (" << p_ << "kval[x]), 2 the presence of decided signal x,\n"
    << "   3 of a signal not decided yet, 4 the value of signal x, 5 variable x\n"
    << "   (tracked), 6 variable x, 7 not, 8 and, 9 or, 10 !=, 11 ==, 12 <, 13 <=,\n"
    << "   14 >, 15 >=, 16 -x, 17 +, 18 -, 19 *, 20 /, 21 mod. */\n"
    << "static const " << p_ << "node " << p_ << "fcode[] = {\n" << fnodes_.str()
    << "{0, 0, 0, 0}\n};\n\n"
    << "/* Condition at pc as component k reads it in the schedule: 0 or 1; gives\n"
    << "   up the attempt on what it cannot decide. */\n"
    << "static " << p_ << "maybe_unused int " << p_ << "fcond(" << p_
    << "state *s, int pc, int k)\n{\n  int64_t v[" << fdepth_ << "];\n"
    << "  int n = 0;\n  for (;; ++pc) {\n    const " << p_ << "node *c = &" << p_ << "fcode[pc];\n"
    << "    int64_t r, a, b;\n    switch (c->op) {\n"
    << "    case 0:\n      return v[0] != 0;\n"
    << "    case 1:\n      r = " << p_ << "kval[c->x];\n      break;\n"
    << "    case 2:\n      r = s->p.now[c->x];\n      break;\n"
    << "    case 3:\n      r = " << p_ << "fpres(s, c->x);\n      break;\n"
    << "    case 4:\n      r = " << p_ << "fval(s, c->x);\n      break;\n"
    << "    case 5:\n      r = " << p_ << "fvar(s, c->x, k);\n      break;\n"
    << "    case 6:\n      r = s->p.fvar[c->x];\n      break;\n"
    << "    case 7:\n      --n;\n      r = !v[n];\n      break;\n"
    << "    case 16:\n      --n;\n      r = " << p_ << "fneg(s, v[n]);\n      break;\n"
    << "    default:\n      n -= 2;\n      a = v[n];\n      b = v[n + 1];\n"
    << "      switch (c->op) {\n"
    << "      case 8: r = a & b; break;\n      case 9: r = a | b; break;\n"
    << "      case 10: r = a != b; break;\n      case 11: r = a == b; break;\n"
    << "      case 12: r = a < b; break;\n      case 13: r = a <= b; break;\n"
    << "      case 14: r = a > b; break;\n      case 15: r = a >= b; break;\n"
    << "      case 17: r = " << p_ << "fadd(s, a, b); break;\n"
    << "      case 18: r = " << p_ << "fsub(s, a, b); break;\n"
    << "      case 19: r = " << p_ << "fmul(s, a, b); break;\n"
    << "      case 20: r = " << p_ << "fdiv(s, a, b); break;\n"
    << "      default: r = " << p_ << "fmod(s, a, b); break;\n"
    << "      }\n      break;\n    }\n    v[n++] = r;\n  }\n}\n\n";
  return f.str();
}

// Fills cond_fn_ and fresh_fn_ in global transition order (instances in order, then their
// transitions), so both can be indexed by first_trans plus the local number.
void Generator::conditions() {
  for (size_t ii = 0; ii < inst_.size(); ++ii) {
    const int i = static_cast<int>(ii);
    const zsem::Module &m = module_of(i);
    std::vector<bool> initial(m.transitions.size(), false);
    for (const zsem::Component &comp : m.components)
      for (int x : comp.initial) initial[x] = true;
    for (size_t x = 0; x < m.transitions.size(); ++x) {
      const zsem::Transition &tr = m.transitions[x];
      // A transition without a condition keeps both placeholders, so the vectors stay one entry
      // per transition.
      if (tr.condition.tree.root < 0) {
        cond_fn_.push_back("-1");
        fresh_fn_.push_back("0");
        continue;
      }
      cond_fn_.push_back(tree_start(i, tr.condition.tree,
                                    "transition " + std::to_string(tr.id) + compiled(i).where +
                                        ": " + tr.condition.text));
      // The initial transitions of runs, as a start later in the instant
      // reads them (the chart's own start is never to come).
      fresh_fn_.push_back(i > 0 && initial[x] ? shared_fresh(i, tr.condition.tree)
                                              : String("0"));
    }
  }
  // A transition with no tree reads as known true. The generated fresh returns 1 when a transition
  // has no fresh function.
  code_ << "/* The condition of transition t, tested by component k. */\n"
        << "static " << p_ << "val " << p_ << "cond(" << p_
        << "state *s, int t, int k, bool track)\n{\n"
        << "  return " << p_ << "trans[t].cond >= 0 ? " << p_ << "eval(s, " << p_
        << "trans[t].cond, k, track) : " << p_ << "known(1);\n}\n\n"
        << "/* The condition of initial transition t of a run, as its start later in\n"
        << "   this instant would read it: 0 false, 1 true, 2 unknown. */\n"
        << "static " << p_ << "maybe_unused int " << p_ << "fresh(" << p_ << "state *s, int t)\n{\n"
        << "  return " << p_ << "trans[t].fresh ? " << p_ << "trans[t].fresh(s) : 1;\n}\n\n";
}

// Each distinct text is stored once and keeps the index it got first.
int Generator::text_index(const String &text) {
  auto found = text_ids_.find(text);
  if (found != text_ids_.end()) return found->second;
  texts_.push_back(text);
  return text_ids_[text] = static_cast<int>(texts_.size()) - 1;
}

// A function evaluating e as a start of instance i later in this instant
// would: its locals absent when marked so, its pres absent, other signals
// as they are now; value tests unknown.
String Generator::fresh_function(int i, const Expr &e, const String &name) {
  std::ostringstream f;
  f << "static int " << p_ << name << "(" << p_ << "state *s)\n{\n  (void)s;\n";
  // Post-order from the root, without recursion; value tests are not
  // descended into.
  std::vector<std::pair<int, int>> stack{{e.root, 0}};
  auto leaf = [](Op op) {
    return op != Op::Not && op != Op::And && op != Op::Or && op != Op::Xor && op != Op::Xnor;
  };
  while (!stack.empty()) {
    auto &[n, state] = stack.back();
    const zsem::Node &node = e.nodes[n];
    if (!leaf(node.op) && state == 0) {
      state = 1;
      if (node.a >= 0) {
        stack.push_back({node.a, 0});
        continue;
      }
    }
    if (!leaf(node.op) && state == 1) {
      state = 2;
      if (node.b >= 0) {
        stack.push_back({node.b, 0});
        continue;
      }
    }
    // Each node's result is the C local n<node index>, which is unique within the tree. For a
    // leaf, a and b are built but not used.
    const String a = "n" + std::to_string(node.a), b = "n" + std::to_string(node.b);
    f << "  int n" << n << " = ";
    switch (node.op) {
      case Op::Const:
        // A boolean constant gives 0 or 1; a non-boolean constant used as a condition leaf is
        // unknown.
        f << (node.kbool ? (node.k ? "1" : "0") : "2");
        break;
      case Op::Sig: {
        const zsem::Signal_kind kind = module_of(i).signals[node.slot].kind;
        // For a start later in the instant, a run's pre reads absent and a local is absent only
        // when marked so (otherwise unknown). Any other signal is read through fresh_sig on the
        // incarnation this instance sees.
        if (kind == zsem::Signal_kind::pre)
          f << "0";
        else if (kind == zsem::Signal_kind::local)
          f << "s->p.absent[" << signal(i, node.slot) << "] ? 0 : 2";
        else
          f << p_ << "fresh_sig(s, " << incarnation(i, node.slot) << ")";
        break;
      }
      case Op::Not:
        // Unknown stays unknown; otherwise 1 becomes 0 and 0 becomes 1.
        f << a << " == 2 ? 2 : 1 - " << a;
        break;
      case Op::And:
      case Op::Or:
        f << p_ << "fresh_andor(" << a << ", " << b << ", " << (node.op == Op::Or ? 1 : 0) << ")";
        break;
      case Op::Xor:
      case Op::Xnor:
        // Unknown when either side is unknown. Otherwise xor is 1 when the sides differ and xnor
        // is 1 when they are equal.
        f << "(" << a << " == 2 || " << b << " == 2) ? 2 : ((" << a << " != " << b << ") == "
          << (node.op == Op::Xor ? 1 : 0) << " ? 1 : 0)";
        break;
      default:
        f << "2";
        break;
    }
    f << ";\n";
    stack.pop_back();
  }
  f << "  return n" << e.root << ";\n}\n\n";
  return f.str();
}

// Room for what starts still to come can emit: each level of the run tree
// holds distinct signals of its start, and an entered star adds its actions.
size_t Generator::can_size() const {
  // One slot, plus every instance's start set, plus the largest star entry set. Example: start
  // sets of 0, 3 and 2 signals and a largest star set of 4 give 1+5+4 = 10.
  size_t n = 1, star = 0;
  for (const auto &set : start_set_) n += set.size();
  for (const auto &set : star_set_) star = std::max(star, set.size());
  return n + star;
}

// Writes one row per statement and then the exec function that performs them. It must run before
// tables(), which writes stmt_rows_ into the stmts table.
void Generator::statements() {
  // One row per statement, in the order of the statement lists.
  for (size_t ii = 0; ii < inst_.size(); ++ii) {
    const int i = static_cast<int>(ii);
    const zsem::Module &m = module_of(i);
    auto add = [&](const std::vector<zsem::Statement> &stmts, const String &owner) {
      for (const zsem::Statement &st : stmts) {
        String value = "-1", why = "\"\"";
        // A statement without a value tree counts as non-boolean here.
        const bool value_bool = st.value.root >= 0 && node_bool(i, st.value, st.value.root);
        if (st.value.root >= 0) value = tree_start(i, st.value, owner + ": " + st.text);
        int kind = 0, target = -1;
        if (st.kind == zsem::Statement::assign) {
          target = variable(i, st.slot);
          kind = 2;
          // A type mismatch is found now, when the code is generated. The statement becomes kind
          // 3, and the engine reports its message only if the statement is ever performed.
          if (value_bool != c_.variables[target].is_bool) {
            kind = 3;
            why = literal("type error: assignment to " + quoted(m.variables[st.slot].name));
          }
        } else {
          target = signal(i, st.slot);
          const auto &sig = c_.signals[target];
          // A pure signal keeps kind 0 even when a value tree is present; exec still evaluates
          // that value before emitting.
          kind = sig.valued ? 1 : 0;
          if (sig.valued && value_bool != sig.is_bool) {
            kind = 3;
            why = literal("type error: value of " + quoted(sig.name));
          }
        }
        stmt_rows_.push_back("{" + std::to_string(kind) + ", " + std::to_string(target) + ", " +
                             value + ", " + why + ", " + std::to_string(text_index(quoted(st.text))) +
                             "}");
      }
    };
    for (const auto &s : m.stars) add(s.actions, "star " + s.name + compiled(i).where);
    for (const auto &tr : m.transitions)
      add(tr.actions, "transition " + std::to_string(tr.id) + compiled(i).where);
  }
  std::ostringstream f;
  // exec evaluates the value first with tracking on: an error returns 2 and any other result that
  // is not known returns 0 (wait). Emissions go to the incarnation cur() picks.
  f << "/* Performs statement pc of list for component k: 0 waits, 1 done, 2 error. */\n"
    << "static int " << p_ << "exec(" << p_ << "state *s, int list, int pc, int k)\n{\n"
    << "  const " << p_ << "stmt_info *st = &" << p_ << "stmts[" << p_
    << "lists[list].first + pc];\n  " << p_ << "val v = {0, 0};\n"
    << "  if (st->value >= 0) {\n    v = " << p_ << "eval(s, st->value, k, true);\n"
    << "    if (v.st != 1) return v.st == 2 ? 2 : 0;\n  }\n"
    << "  switch (st->kind) {\n"
    << "  case 0: return " << p_ << "emit(s, " << p_ << "cur(s, st->target), 0, false);\n"
    << "  case 1: return " << p_ << "emit(s, " << p_ << "cur(s, st->target), v.v, true);\n"
    << "  case 2: return " << p_ << "assign(s, st->target, v.v, k);\n"
    << "  default:\n    s->p.why_code = " << p_ << "type_error;\n    s->p.why = st->why;\n"
    << "    return 2;\n  }\n}\n\n";
  code_ << f.str();
}

// What starting each run later in this instant can emit: one function per
// run instance, calling those of the runs its initial transitions enter,
// so that nothing recurses however deep runs nest.
void Generator::start_functions() {
  const String &p = p_;
  std::ostringstream f;
  for (int i = static_cast<int>(inst_.size()) - 1; i >= 1; --i) {
    const String &where = compiled(i).where;
    // A where beginning " in " loses it: " in run AB of star Wait" names "run AB of star Wait".
    f << "/* What starting " << comment(where.compare(0, 4, " in ") == 0 ? where.substr(4) : where)
      << " later in this instant can emit, added to the level from out: its locals\n"
         "   are fresh, absent when nothing of the start can emit them. */\n"
      << "static void " << p << "start_can_i" << i << "(" << p
      << "state *s, int out)\n{\n  int base = s->p.can_top;\n  bool grew = true;\n  " << p
      << "fresh_locals(s, " << i << ");\n  while (grew) {\n    s->p.can_top = base;\n    " << p
      << "initial_pass(s, " << i << ", base);\n";
    for (int c : inst_[i].child)
      if (c >= 0)
        f << "    if (s->p.reach[" << c << "]) {\n      s->p.reach[" << c << "] = false;\n      "
          << p << "start_can_i" << c << "(s, base);\n    }\n";
    f << "    grew = " << p << "absent_update(s, " << i << ", base);\n  }\n  " << p
      << "can_merge(s, base, out);\n}\n\n";
  }
  // Dispatches on run instance number; 0 and any number outside 1..n-1 fall to the default and do
  // nothing.
  f << "/* What starting run instance x later in this instant can emit. */\nstatic void " << p
    << "start_can(" << p << "state *s, int x, int out)\n{\n  switch (x) {\n";
  for (size_t i = 1; i < inst_.size(); ++i)
    f << "  case " << i << ":\n    " << p << "start_can_i" << i << "(s, out);\n    break;\n";
  f << "  default:\n    (void)s;\n    (void)out;\n    break;\n  }\n}\n\n";
  code_ << f.str();
}

// For each instance, writes prepare, step, potential, waiting and active-star functions, plus a
// step function for each component that holds runs. Deepest instances come first, so every called
// function is already defined.
void Generator::instance_functions() {
  const String &p = p_;
  std::ostringstream decl, body;
  // Deepest instances first, so that every function is defined before use.
  for (int i = static_cast<int>(inst_.size()) - 1; i >= 0; --i) {
    const zsem::Module &m = module_of(i);
    const Inst &in = inst_[i];
    // " in run AB of star Wait" names the run "run AB of star Wait".
    const String &where = compiled(i).where;
    const String what =
        i == 0 ? String("the chart") : comment(where.compare(0, 4, " in ") == 0 ? where.substr(4) : where);
    // Stars of the instance that hold a run, per component.
    auto run_stars = [&](size_t k) {
      std::vector<int> out;
      for (int s : m.components[k].stars)
        if (s >= 0 && s < static_cast<int>(in.child.size()) && in.child[s] >= 0) out.push_back(s);
      return out;
    };
    // Switches on the component's current global star and calls the given function of that star's
    // run; a star without a run falls to the default.
    auto child_switch = [&](int gc, const std::vector<int> &stars, const String &indent,
                            const std::function<String(int child)> &call) {
      std::ostringstream o;
      o << indent << "switch (s->p.comp[" << gc << "].star) {\n";
      for (int s : stars)
        o << indent << "case " << in.first_star + s << ": /* " << comment(m.stars[s].name)
          << " */\n" << indent << "  " << call(in.child[s]) << "\n" << indent << "  break;\n";
      o << indent << "default:\n" << indent << "  break;\n" << indent << "}\n";
      return o.str();
    };
    // Components holding runs step them without recursion.
    for (size_t k = 0; k < m.components.size(); ++k) {
      const std::vector<int> rs = run_stars(k);
      if (rs.empty()) continue;
      const int gc = in.first_comp + static_cast<int>(k);
      // step_c advances the component and steps the run of its current star; it keeps going only
      // while run_reacted(s, gc) is true and otherwise returns whether anything moved.
      body << "/* Component " << k << " of " << what << ": its reaction, and that of the run"
           << " of its current star. */\nstatic bool " << p << "step_c" << gc << "(" << p
           << "state *s)\n{\n  bool progress = false;\n  while (" << p << "advance(s, " << gc
           << ", &progress)) {\n"
           << child_switch(gc, rs, "    ",
                           [&](int c) {
                             return "if (" + p + "step_i" + std::to_string(c) +
                                    "(s)) progress = true;";
                           })
           << "    if (!" << p << "run_reacted(s, " << gc << ")) return progress;\n"
           << "    progress = true;\n  }\n  return progress;\n}\n\n";
    }
    body << "/* The components of " << what << " test their stars from the start of the"
         << " instant. */\nstatic void " << p << "prepare_i" << i << "(" << p
         << "state *s)\n{\n  (void)s;\n";
    for (size_t k = 0; k < m.components.size(); ++k) {
      const int gc = in.first_comp + static_cast<int>(k);
      const std::vector<int> rs = run_stars(k);
      if (rs.empty()) {
        body << "  (void)" << p << "prepare_comp(s, " << gc << ");\n";
        continue;
      }
      // The run of the current star is prepared only when prepare_comp returns true for its
      // component.
      body << "  if (" << p << "prepare_comp(s, " << gc << ")) {\n"
           << child_switch(gc, rs, "    ",
                           [&](int c) { return p + "prepare_i" + std::to_string(c) + "(s);"; })
           << "  }\n";
    }
    body << "}\n\n";

    body << "/* One pass over the components of " << what << "; true when one moved. */\n"
         << "static bool " << p << "step_i" << i << "(" << p
         << "state *s)\n{\n  bool progress = false;\n  (void)s;\n";
    for (size_t k = 0; k < m.components.size(); ++k) {
      const int gc = in.first_comp + static_cast<int>(k);
      // Once s->p.code is nonzero, the later components of this pass are not stepped; the && skips
      // the call.
      body << "  if (!s->p.code && ";
      if (run_stars(k).empty())
        body << p << "advance(s, " << gc << ", &progress)) progress = true;\n";
      else
        body << p << "step_c" << gc << "(s)) progress = true;\n";
    }
    body << "  return progress;\n}\n\n";

    body << "/* Marks what " << what << " can still emit in this instant. */\nstatic void " << p
         << "potential_i" << i << "(" << p << "state *s)\n{\n  (void)s;\n";
    for (size_t k = 0; k < m.components.size(); ++k) {
      const int gc = in.first_comp + static_cast<int>(k);
      const std::vector<int> rs = run_stars(k);
      if (rs.empty()) {
        body << "  (void)" << p << "potential_comp(s, " << gc << ");\n";
        continue;
      }
      body << "  if (" << p << "potential_comp(s, " << gc << ")) {\n"
           << child_switch(gc, rs, "    ",
                           [&](int c) { return p + "potential_i" + std::to_string(c) + "(s);"; })
           << "  }\n";
    }
    body << "}\n\n";

    body << "/* Names what still waits in " << what << ". */\nstatic void " << p << "waiting_i"
         << i << "(" << p << "state *s)\n{\n  size_t from = s->p.message_length;\n  (void)from;\n";
    for (size_t k = 0; k < m.components.size(); ++k) {
      const int gc = in.first_comp + static_cast<int>(k);
      const std::vector<int> rs = run_stars(k);
      if (rs.empty()) {
        body << "  " << p << "waiting_comp(s, " << gc << ", from);\n";
        continue;
      }
      body << "  if (" << p << "waits_in_run(s, " << gc << ")) {\n"
           << child_switch(gc, rs, "    ",
                           [&](int c) { return p + "waiting_i" + std::to_string(c) + "(s);"; })
           << "  } else {\n    " << p << "waiting_comp(s, " << gc << ", from);\n  }\n";
    }
    body << "}\n\n";

    body << "/* Writes the active stars of " << what << ". */\nstatic void " << p << "states_i" << i
         << "(const " << p << "state *s, " << p << "text *t)\n{\n  (void)s;\n  (void)t;\n";
    for (size_t k = 0; k < m.components.size(); ++k) {
      const int gc = in.first_comp + static_cast<int>(k);
      // Writes "[k:" per component with a space before all but the first, then the star label and
      // any active runs nested inside, as in "[0: Wait [0: WaitA] [1: WaitB]]".
      body << "  " << p << "write(t, \"" << (k ? " " : "") << "[" << k << ":\");\n"
           << "  if (s->p.comp[" << gc << "].star >= 0) {\n    " << p << "write(t, \" \");\n    "
           << p << "write(t, " << p << "texts[" << p << "stars[s->p.comp[" << gc << "].star].label]);\n";
      const std::vector<int> rs = run_stars(k);
      if (!rs.empty())
        body << child_switch(gc, rs, "    ", [&](int c) {
          return "if (s->p.active[" + std::to_string(c) + "]) {\n        " + p +
                 "write(t, \" \");\n        " + p + "states_i" + std::to_string(c) +
                 "(s, t);\n      }";
        });
      body << "  }\n  " << p << "write(t, \"]\");\n";
    }
    body << "}\n\n";
  }
  code_ << body.str();
}

// ---- the static schedule (charts without runs) ----------------------------

namespace {
// Signals and variables read by the reachable nodes of e.
void reads_of(const Expr &e, std::vector<int> &sigs, std::vector<int> &vars) {
  if (e.root < 0) return;
  std::vector<int> stack{e.root};
  while (!stack.empty()) {
    const zsem::Node &n = e.nodes[stack.back()];
    stack.pop_back();
    if (n.op == Op::Sig || n.op == Op::SigVal) sigs.push_back(n.slot);
    if (n.op == Op::Var) vars.push_back(n.slot);
    if (n.a >= 0) stack.push_back(n.a);
    if (n.b >= 0) stack.push_back(n.b);
  }
}
}  // namespace

// Orders the components of a chart without runs so that each reads, as far
// as the chart allows, only signals that earlier components emit: a
// topological order of "emits what the other reads", a cycle broken at its
// first component.
void Generator::schedule() {
  if (inst_.size() != 1) return;
  const zsem::Module &m = module_of(0);
  const size_t nc = m.components.size();
  if (nc == 0) return;
  std::vector<std::set<int>> emitters(c_.signals.size()), users(c_.variables.size());
  std::vector<std::set<int>> reads(nc);
  for (size_t k = 0; k < nc; ++k) {
    const int K = static_cast<int>(k);
    auto expr = [&](const Expr &e) {
      std::vector<int> sigs, vars;
      reads_of(e, sigs, vars);
      for (int slot : sigs) reads[k].insert(signal(0, slot));
      for (int slot : vars) users[variable(0, slot)].insert(K);
    };
    auto stmts = [&](const std::vector<zsem::Statement> &list) {
      for (const zsem::Statement &st : list) {
        expr(st.value);
        if (st.kind == zsem::Statement::emit)
          emitters[signal(0, st.slot)].insert(K);
        else
          users[variable(0, st.slot)].insert(K);
      }
    };
    auto transition = [&](int t) {
      const zsem::Transition &tr = m.transitions[t];
      expr(tr.condition.tree);
      stmts(tr.actions);
      // Taking a transition performs its target's actions, so those count as the component's too.
      if (tr.target >= 0) stmts(m.stars[tr.target].actions);
    };
    for (int s : m.components[k].stars) {
      stmts(m.stars[s].actions);
      for (int t : m.stars[s].outgoing) transition(t);
    }
    for (int t : m.components[k].initial) transition(t);
  }
  std::vector<std::set<int>> after(nc);  // k -> components reading what k emits
  std::vector<int> before(nc, 0);
  for (size_t k = 0; k < nc; ++k)
    for (int g : reads[k])
      for (int j : emitters[g])
        if (j != static_cast<int>(k) && after[j].insert(static_cast<int>(k)).second) ++before[k];
  std::vector<bool> placed(nc, false);
  pos_.assign(nc, 0);
  for (size_t p = 0; p < nc; ++p) {
    int pick = -1;
    // First choice: the lowest-numbered unplaced component with no unplaced emitter before it.
    for (size_t k = 0; k < nc && pick < 0; ++k)
      if (!placed[k] && before[k] == 0) pick = static_cast<int>(k);
    // When every unplaced component waits on another (a cycle), the lowest-numbered one is placed
    // anyway. Example: 0 reads X, which 1 emits; the order is 1 then 0.
    for (size_t k = 0; k < nc && pick < 0; ++k)
      if (!placed[k]) pick = static_cast<int>(k);
    placed[pick] = true;
    order_.push_back(pick);
    pos_[pick] = static_cast<int>(p);
    for (int k : after[pick]) --before[k];
  }
  last_pos_.assign(c_.signals.size(), -1);
  for (size_t g = 0; g < c_.signals.size(); ++g)
    for (int j : emitters[g]) last_pos_[g] = std::max(last_pos_[g], pos_[j]);
  for (const auto &u : users) tracked_.push_back(u.size() > 1);
  fast_ = true;
}

// Whether signal g is decided when the component at position pos reads it:
// an input or a pre, or a signal every emitter of which reacted before.
bool Generator::decided(int g, int pos) const {
  const auto &sig = c_.signals[g];
  return sig.environment || sig.kind == zsem::Signal_kind::pre || last_pos_[g] < pos;
}

// An expression without the brackets around the whole of it, for an if: a
// compiler warns of "if ((a == b))".
String bare(const String &x) {
  // Removes one outer pair only when those two brackets match each other. "((a == b))" loses one
  // pair; "(a) & (b)" stays, since the first bracket closes before the end.
  if (x.size() < 2 || x.front() != '(' || x.back() != ')') return x;
  int depth = 0;
  for (size_t i = 0; i + 1 < x.size(); ++i) {
    depth += x[i] == '(' ? 1 : x[i] == ')' ? -1 : 0;
    if (depth == 0) return x;  // the first bracket closes before the end
  }
  return x.substr(1, x.size() - 2);
}

// Tree e as a C expression for the static schedule, read by component k:
// booleans are 0 or 1 (as in the reaction engine), arithmetic is checked,
// and whatever the schedule cannot decide (a signal not yet decided, a type
// error) gives up the attempt. A large tree becomes a function.
String Generator::fast_expr(const Expr &e, int k, bool condition) {
  const int pos = pos_[k];
  std::vector<int> nodes;  // reachable, operands first
  {
    std::vector<std::pair<int, bool>> stack{{e.root, false}};
    std::vector<bool> seen(e.nodes.size(), false);
    while (!stack.empty()) {
      auto [n, expanded] = stack.back();
      stack.pop_back();
      if (expanded) {
        nodes.push_back(n);
        continue;
      }
      if (seen[n]) continue;
      seen[n] = true;
      stack.push_back({n, true});
      if (e.nodes[n].b >= 0) stack.push_back({e.nodes[n].b, false});
      if (e.nodes[n].a >= 0) stack.push_back({e.nodes[n].a, false});
    }
  }
  const String stop = p_ + "fail_fast(s)";
  // An operator between two equal operands, through a function so that the
  // compiler does not warn of a comparison of a thing with itself.
  auto same = [&](const String &a, const char *op, const String &b) {
    static const char *const ops[] = {" & ", " | ", " != ", " == ", " < ", " <= ", " > ", " >= "};
    int code = 0;
    while (String(ops[code]) != op) ++code;
    return p_ + "op(" + a + ", " + std::to_string(code) + ", " + b + ")";
  };
  // A condition must be boolean at its root; anything else gives up.
  if (condition && !node_bool(0, e, e.root)) return stop;
  const bool big = nodes.size() > 24;
  std::vector<String> text(e.nodes.size());
  std::ostringstream body;
  for (int n : nodes) {
    const zsem::Node &node = e.nodes[n];
    const String a = node.a >= 0 ? text[node.a] : String(), b = node.b >= 0 ? text[node.b] : String();
    const bool ab = node.a >= 0 && node_bool(0, e, node.a), bb = node.b >= 0 && node_bool(0, e, node.b);
    String x;
    switch (node.op) {
      case Op::Const:
        // Boolean constants are read from constants, not written as
        // literals, so that the compiler does not warn of a test it folds.
        x = node.kbool ? p_ + (node.k ? "true_" : "false_") : int64_literal(node.k);
        break;
      case Op::Sig: {
        const int g = signal(0, node.slot);
        // A signal already decided for this position is read straight from now[]; any other goes
        // through fpres.
        x = decided(g, pos) ? "now[" + std::to_string(g) + "]"
                            : p_ + "fpres(s, " + std::to_string(g) + ")";
        break;
      }
      case Op::SigVal: {
        const int g = signal(0, node.slot);
        // Reading an undecided signal's value gives up the whole expression.
        if (!decided(g, pos)) return stop;
        x = p_ + "fval(s, " + std::to_string(g) + ")";
        break;
      }
      case Op::Var: {
        const int v = variable(0, node.slot);
        // A shared variable is read through fvar, which gets component k as well; a variable used
        // by one component is read straight from the scratch copy.
        x = tracked_[v] ? p_ + "fvar(s, " + std::to_string(v) + ", " + std::to_string(k) + ")"
                        : "s->p.fvar[" + std::to_string(v) + "]";
        break;
      }
      // The operand types are checked as the engine checks them: not, and, or, xor and xnor need
      // booleans, = and /= need equal types, and ordering and arithmetic need integers. A mismatch
      // gives up.
      case Op::Not:
        if (!ab) return stop;
        x = "(!" + a + ")";
        break;
      case Op::And:
      case Op::Or:
      case Op::Xor:
      case Op::Xnor: {
        if (!ab || !bb) return stop;
        // Booleans are 0 or 1, so and and or are bitwise and evaluate both sides, xor is != and
        // xnor is ==.
        const char *op = node.op == Op::And ? " & " : node.op == Op::Or ? " | "
                         : node.op == Op::Xor ? " != " : " == ";
        // a == b compares the generated texts, so an operator between two textually equal operands
        // goes through op() instead.
        x = a == b ? same(a, op, b) : "(" + a + op + b + ")";
        break;
      }
      case Op::Eq:
      case Op::Ne:
        if (ab != bb) return stop;
        x = a == b ? same(a, node.op == Op::Eq ? " == " : " != ", b)
                   : "(" + a + (node.op == Op::Eq ? " == " : " != ") + b + ")";
        break;
      case Op::Lt:
      case Op::Le:
      case Op::Gt:
      case Op::Ge: {
        if (ab || bb) return stop;
        const char *op = node.op == Op::Lt ? " < " : node.op == Op::Le ? " <= "
                         : node.op == Op::Gt ? " > " : " >= ";
        x = a == b ? same(a, op, b) : "(" + a + op + b + ")";
        break;
      }
      case Op::Neg:
        if (ab) return stop;
        x = p_ + "fneg(s, " + a + ")";
        break;
      default: {
        if (ab || bb) return stop;
        const char *f = node.op == Op::Add ? "fadd" : node.op == Op::Sub ? "fsub"
                        : node.op == Op::Mul ? "fmul" : node.op == Op::Div ? "fdiv" : "fmod";
        x = p_ + f + "(s, " + a + ", " + b + ")";
        break;
      }
    }
    // In a large tree each node gets its own temporary, so a parent's text names its operands and
    // never copies them.
    if (big) {
      body << "  const int64_t n" << n << " = " << x << ";\n";
      x = "n" + std::to_string(n);
    }
    text[n] = x;
  }
  if (!big) {
    const Op root = e.nodes[e.root].op;
    // A boolean variable or signal value forming a whole condition is compared with 0, so the if
    // always tests 0 or 1.
    if (condition && (root == Op::Var || root == Op::SigVal)) return "(" + text[e.root] + " != 0)";
    return text[e.root];
  }
  // Every node is computed (no short cut), as the reaction engine does.
  const String key = body.str() + "  return " + text[e.root] + ";\n";
  auto found = fast_functions_.find(key);
  if (found == fast_functions_.end()) {
    const String name = p_ + "fx" + std::to_string(fast_functions_.size());
    fast_code_ << "static int64_t " << name << "(" << p_ << "state *s)\n{\n  const bool *const now = s->p.now;\n  (void)now;\n" << key
               << "}\n\n";
    found = fast_functions_.emplace(key, name).first;
  }
  return (condition ? "(" : "") + found->second + "(s)" + (condition ? " != 0)" : "");
}

// Tree e, read by component k, as rows of the schedule's condition table
// (post-order, ended by op 0); false when the schedule cannot evaluate it
// (a type error, a value not decided yet), as fast_expr gives up.
bool Generator::fast_nodes(const Expr &e, int k, String &rows, int &depth) {
  const int pos = pos_[k];
  if (!node_bool(0, e, e.root)) return false;
  std::ostringstream f;
  int height = 0;
  depth = 1;
  for (int n : post_order(e)) {
    const zsem::Node &node = e.nodes[n];
    const bool ab = node.a >= 0 && node_bool(0, e, node.a), bb = node.b >= 0 && node_bool(0, e, node.b);
    int op = 0, x = 0, pops = 2;
    switch (node.op) {
      case Op::Const:
        op = 1, x = constant(node.k), pops = 0;
        break;
      case Op::Sig:
        x = signal(0, node.slot);
        // Op 2 reads now[x] directly; op 3 goes through fpres, which can give up.
        op = decided(x, pos) ? 2 : 3, pops = 0;
        break;
      case Op::SigVal:
        x = signal(0, node.slot);
        if (!decided(x, pos)) return false;
        op = 4, pops = 0;
        break;
      case Op::Var:
        x = variable(0, node.slot);
        op = tracked_[x] ? 5 : 6, pops = 0;
        break;
      case Op::Not:
        if (!ab) return false;
        op = 7, pops = 1;
        break;
      case Op::And:
      case Op::Or:
      case Op::Xor:
      case Op::Xnor:
        if (!ab || !bb) return false;
        op = node.op == Op::And ? 8 : node.op == Op::Or ? 9 : node.op == Op::Xor ? 10 : 11;
        break;
      case Op::Eq:
      case Op::Ne:
        if (ab != bb) return false;
        op = node.op == Op::Eq ? 11 : 10;
        break;
      case Op::Lt:
      case Op::Le:
      case Op::Gt:
      case Op::Ge:
        if (ab || bb) return false;
        op = node.op == Op::Lt ? 12 : node.op == Op::Le ? 13 : node.op == Op::Gt ? 14 : 15;
        break;
      case Op::Neg:
        if (ab) return false;
        op = 16, pops = 1;
        break;
      default:
        if (ab || bb) return false;
        op = node.op == Op::Add ? 17 : node.op == Op::Sub ? 18 : node.op == Op::Mul ? 19
             : node.op == Op::Div ? 20 : 21;
        break;
    }
    f << "{" << op << ", 0, 0, " << x << "},\n";
    height += 1 - pops;
    depth = std::max(depth, height);
  }
  f << "{0, 0, 0, 0},\n";
  rows = f.str();
  return true;
}

// The condition of transition tr in component k's code when conditions are
// read from the table: its start is the star's own (in its targets), so that
// stars that differ only by their conditions share their code.
String Generator::fast_condition(const zsem::Transition &tr, int k, std::vector<int> &targets) {
  String rows;
  int depth = 1;
  // A condition the schedule cannot evaluate gives up at run time in place of a table reference.
  if (!fast_nodes(tr.condition.tree, k, rows, depth)) return p_ + "fail_fast(s)";
  auto found = ftrees_.find(rows);
  if (found == ftrees_.end()) {
    const int start = static_cast<int>(fnode_count_);
    fnodes_ << "/* " << start << ": " << comment(tr.condition.text) << " */\n" << rows;
    fnode_count_ += static_cast<size_t>(std::count(rows.begin(), rows.end(), '\n'));
    fdepth_ = std::max(fdepth_, depth);
    found = ftrees_.emplace(rows, start).first;
  }
  // The tree start goes into the star's targets and the code reads to[j], so two stars whose only
  // difference is their conditions produce the same text and share one function.
  const size_t j = targets.size();
  targets.push_back(found->second);
  return p_ + "fcond(s, to[" + std::to_string(j) + "], " + std::to_string(k) + ")";
}

// The statements of a list, performed by component k in the schedule.
String Generator::fast_statements(const std::vector<zsem::Statement> &list, int k,
                                  const String &indent) {
  std::ostringstream o;
  for (const zsem::Statement &st : list) {
    const bool value_bool = st.value.root >= 0 && node_bool(0, st.value, st.value.root);
    const String v = st.value.root >= 0 ? fast_expr(st.value, k, false) : String();
    o << indent << "/* " << comment(st.text) << " */\n" << indent;
    if (st.kind == zsem::Statement::assign) {
      const int x = variable(0, st.slot);
      if (value_bool != c_.variables[x].is_bool)
        o << "(void)" << p_ << "fail_fast(s);\n";
      else if (tracked_[x])
        o << p_ << "fassign(s, " << x << ", " << k << ", " << v << ");\n";
      else
        o << "s->p.fvar[" << x << "] = " << v << ";\n";
    } else {
      const int g = signal(0, st.slot);
      const auto &sig = c_.signals[g];
      if (!sig.valued)
        o << "now[" << g << "] = 1;\n";
      else if (value_bool != sig.is_bool)
        o << "(void)" << p_ << "fail_fast(s);\n";
      else
        o << p_ << "femit(s, " << g << ", " << v << ");\n";
    }
  }
  return o.str();
}

// One star's reaction in the schedule: its strong, suspension and weak
// groups tested as the reaction engine tests them (a level shadowed by an
// enabled transition of another kind with a better rank, two enabled at the
// winning level giving up), its body between them, then the transition
// taken.
String Generator::fast_star(int k, int star, std::vector<int> &targets) {
  const zsem::Module &m = module_of(0);
  const zsem::Star &st = m.stars[star];
  std::ostringstream o;
  // A value test among conditions that also read signals decided during the
  // instant: the engine may evaluate it early, while it waits, so only the
  // engine's order is sure to meet the same errors and variable uses.
  bool value_test = false, waits = false;
  std::vector<int> vars;
  for (int t : st.outgoing) {
    const zsem::Transition &tr = m.transitions[t];
    if (tr.kind == zsem::normal_termination) continue;
    if (tr.condition.language == zsem::Condition::value) value_test = true;
    std::vector<int> sigs, vs;
    reads_of(tr.condition.tree, sigs, vs);
    for (int slot : sigs) {
      const auto &g = c_.signals[signal(0, slot)];
      if (!g.environment && g.kind != zsem::Signal_kind::pre) waits = true;
    }
    for (int slot : vs)
      if (tracked_[variable(0, slot)]) vars.push_back(variable(0, slot));
  }
  if (value_test && waits) {
    o << "  (void)" << p_ << "fail_fast(s);\n";
    return o.str();
  }
  std::sort(vars.begin(), vars.end());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  for (int x : vars) o << "  " << p_ << "fuse(s, " << x << ", " << k << ", false);\n";
  auto cond = [&](int t) {
    const zsem::Transition &tr = m.transitions[t];
    // A transition without a condition is always enabled.
    if (tr.condition.tree.root < 0) return p_ + "true_";
    return cond_table_ ? fast_condition(tr, k, targets) : fast_expr(tr.condition.tree, k, true);
  };
  // Taking transition t: its actions, then (unless it suspends) the target
  // entered and its actions performed; the star's reaction ends there.
  auto take = [&](int t, const String &indent) {
    const zsem::Transition &tr = m.transitions[t];
    std::ostringstream q;
    q << fast_statements(tr.actions, k, indent);
    if (tr.kind != zsem::suspension) {
      // The target is the star's own (from the table): stars that differ only
      // by where their transitions lead share this code.
      const size_t j = targets.size();
      targets.push_back(tr.target);
      // A transition without a target stores -1, the value the header gives a component that has
      // left its stars.
      q << indent << "s->p.next[" << k << "] = to[" << j << "];\n";
      if (tr.target >= 0) q << fast_statements(m.stars[tr.target].actions, k, indent);
    }
    q << indent << "return;\n";
    return q.str();
  };
  // A group, level by level; leaving the block means none was taken.
  auto group = [&](const std::vector<int> &g, const char *name) {
    if (g.empty()) return String();
    std::ostringstream q;
    q << "    do { /* " << name << " */\n";
    for (size_t i = 0; i < g.size();) {
      size_t j = i;
      while (j < g.size() && m.transitions[g[j]].rank == m.transitions[g[i]].rank) ++j;
      const zsem::Transition &first = m.transitions[g[i]];
      String sh;
      // sh collects the conditions of outgoing transitions ranked below this level and of another
      // kind (normal termination excluded); the scan stops at the first whose rank is not below.
      // If any of them holds, this level gives way.
      for (int o2 : st.outgoing) {
        const zsem::Transition &other = m.transitions[o2];
        if (other.rank >= first.rank) break;
        if (other.kind == first.kind || other.kind == zsem::normal_termination) continue;
        sh += (sh.empty() ? "" : " | ") + cond(o2);
      }
      auto text = [&](int t) {
        const String &c = m.transitions[t].condition.text;
        return c.empty() || cond_table_ ? String() : " /* " + comment(c) + " */";
      };
      // A single transition at the level: test it, give way to a shadowing condition, and
      // otherwise take it.
      if (j == i + 1) {
        q << "      if (" << bare(cond(g[i])) << ") {" << text(g[i]) << "\n";
        if (!sh.empty()) q << "        if (" << bare(sh) << ") break;\n";
        q << take(g[i], "        ") << "      }\n";
        i = j;
        continue;
      }
      String sum;
      q << "      {\n";
      for (size_t x = i; x < j; ++x) {
        // With several transitions, every condition is evaluated into e<x> (0 or 1). Their sum is
        // the number enabled; more than one gives up.
        q << "        const int e" << x << " = " << cond(g[x]) << ";" << text(g[x]) << "\n";
        sum += (x > i ? " + e" : "e") + std::to_string(x);
      }
      q << "        if (" << sum << ") {\n";
      if (!sh.empty()) q << "          if (" << bare(sh) << ") break;\n";
      q << "          if (" << sum << " > 1) {\n            (void)" << p_
        << "fail_fast(s);\n            return;\n          }\n";
      for (size_t x = i; x < j; ++x) {
        // Exactly one e<x> is set at this point, so the last transition needs no test of its own.
        if (x + 1 < j) q << "          if (e" << x << ") {\n";
        q << take(g[x], x + 1 < j ? "            " : "          ");
        if (x + 1 < j) q << "          }\n";
      }
      q << "        }\n      }\n";
      i = j;
    }
    q << "    } while (0);\n";
    return q.str();
  };
  // The order the engine tests in: strong, then suspension, then the star's own actions, then
  // weak.
  o << group(st.strong, "strong") << group(st.suspension, "suspension")
    << fast_statements(st.actions, k, "    ") << group(st.weak, "weak");
  // Written for a switch case; one level less inside a function.
  std::istringstream lines(o.str());
  String out, line;
  while (std::getline(lines, line)) out += (line.compare(0, 4, "    ") == 0 ? line.substr(2) : line) + "\n";
  return out;
}

// The scratch fields of the schedule's attempt.
String Generator::fast_fields() const {
  if (!fast_) return String();
  // The array sizes are never below 1, so a chart with no signals or no variables still declares
  // valid arrays.
  const String ns = std::to_string(std::max<size_t>(c_.signals.size(), 1));
  const String nv = std::to_string(std::max<size_t>(c_.variables.size(), 1));
  return "  /* The instant under way by the static schedule: */\n"
         "  bool abort;          /* it gave up */\n"
         "  bool now[" + ns + "];       /* presences */\n"
         "  int64_t now_value[" + ns + "];\n"
         "  int32_t next[" + std::to_string(std::max(comps_, 1)) + "];   /* stars after it */\n"
         "  int64_t fvar[" + nv + "];   /* variables */\n"
         "  int32_t fuser[" + nv + "];  /* first component using one */\n"
         "  bool fshared[" + nv + "];\n  bool fwritten[" + nv + "];\n";
}

// The schedule's code: per component, one function per shape of star (stars
// whose code is the same but for where their transitions lead share it,
// their targets read from a table), a switch from the current star's shape
// to its function, and the attempt itself, which commits the instant only
// when nothing gave it up.
void Generator::fast_functions() {
  const String &p = p_;
  const zsem::Module &m = module_of(0);
  // Per star: its shape's function (-1 final, -2 none) and where its targets
  // start in the targets table.
  std::vector<String> shape_of(m.stars.size(), "-2"), first(m.stars.size(), "0"), to;
  std::set<String> conditions;
  for (const zsem::Transition &tr : m.transitions) conditions.insert(tr.condition.text);
  // Set before any fast_star call, since cond() reads it to choose table rows or inline C.
  cond_table_ = conditions.size() > inline_conditions_;
  std::ostringstream comps;
  int shapes = 0;
  for (size_t k = 0; k < m.components.size(); ++k) {
    const int K = static_cast<int>(k);
    std::map<String, int> shape_ids;
    std::vector<std::pair<String, std::vector<int>>> bodies;  // text, its stars
    for (int s : m.components[k].stars) {
      if (m.stars[s].final) {
        shape_of[s] = "-1";
        continue;
      }
      std::vector<int> targets;
      const String body = fast_star(K, s, targets);
      auto found = shape_ids.find(body);
      if (found == shape_ids.end()) {
        found = shape_ids.emplace(body, shapes + static_cast<int>(bodies.size())).first;
        bodies.push_back({body, {}});
      }
      // Shape ids are offset by the shapes of earlier components, so subtracting shapes gives the
      // index within this component's bodies.
      bodies[found->second - shapes].second.push_back(s);
      shape_of[s] = std::to_string(found->second);
      first[s] = std::to_string(to.size());
      for (int x : targets) to.push_back(std::to_string(x));
    }
    std::ostringstream calls;
    for (size_t x = 0; x < bodies.size(); ++x) {
      const int id = shapes + static_cast<int>(x);
      const std::vector<int> &stars = bodies[x].second;
      fast_code_ << "/* Component " << k << " of the chart in star " << comment(m.stars[stars[0]].name);
      if (stars.size() > 1)
        fast_code_ << " and " << stars.size() - 1 << " more that react alike ("
                   << comment(m.stars[stars[1]].name) << (stars.size() > 2 ? ", ..." : "") << ")";
      fast_code_ << ";\n   to: the targets of its transitions. */\nstatic void " << p << "fast_s" << id
                 << "(" << p << "state *s, const int32_t *to)\n{\n  bool *const now = s->p.now;\n"
                 << "  (void)now;\n  (void)to;\n"
                 << bodies[x].first << "}\n\n";
      calls << "  case " << id << ":\n    " << p << "fast_s" << id << "(s, " << p << "fast_to + "
            << p << "fast_first[star]);\n    break;\n";
    }
    shapes += static_cast<int>(bodies.size());
    // A component without a current star does nothing and a final star is left as it is; any other
    // shape value (for example -2) gives up.
    comps << "/* Component " << k << " of the chart, once, in the schedule. */\nstatic void " << p
          << "fast_c" << k << "(" << p << "state *s)\n{\n  const int star = s->p.comp[" << k
          << "].star;\n  if (star < 0) return;\n  switch (" << p
          << "fast_shape[star]) {\n  case -1: /* final: terminated */\n    break;\n"
          << calls.str() << "  default:\n    (void)" << p << "fail_fast(s);\n    break;\n  }\n}\n\n";
  }
  std::ostringstream f;
  f << "/* The schedule reads and writes presences as now[g]:";
  // Lists the signals eight per line, number and name, so the generated now[g] indices can be
  // read.
  for (size_t g = 0; g < c_.signals.size(); ++g)
    f << (g % 8 ? " " : "\n  ") << g << " " << comment(c_.signals[g].name) << (g + 1 < c_.signals.size() ? "," : "");
  f << ". */\n\n";
  f << "/* Per star, the schedule's function for it (-1: final), and where its\n"
       "   transitions' targets start in fast_to. */\n";
  table(f, p + "maybe_unused const int32_t", p + "fast_shape", shape_of);
  table(f, p + "maybe_unused const int32_t", p + "fast_first", first);
  table(f, p + "maybe_unused const int32_t", p + "fast_to", to);
  code_ << f.str() << fast_code_.str() << comps.str();

  // The attempt.
  const size_t ns = c_.signals.size();
  std::ostringstream a;
  a << "/* The instant by the static schedule: each component reacts once, in an\n"
       "   order where what it reads is decided before. Everything goes to scratch\n"
       "   fields and is committed at the end; false, with the state untouched,\n"
       "   when something could not be decided that way or an error is possible:\n"
       "   then the reaction above performs the instant. */\n"
    << "static bool " << p << "fast(" << p << "state *s)\n{\n  int g;\n"
    << "  s->p.abort = false;\n  memset(s->p.now, 0, sizeof s->p.now);\n";
  const zsem::Module &top = c_.top();
  for (size_t x = 0; x < top.inputs.size(); ++x) {
    const int g = c_.instances[0].signal_of[top.inputs[x]];
    a << "  s->p.now[" << g << "] = s->in_" << in_field_[x] << ";\n";
    if (top.signals[top.inputs[x]].valued)
      a << "  s->p.now_value[" << g << "] = s->in_" << in_field_[x] << "_value;\n";
  }
  for (size_t g = 0; g < ns; ++g)
    if (c_.signals[g].kind == zsem::Signal_kind::pre) {
      const int of = c_.signals[g].pre_of;
      a << "  s->p.now[" << g << "] = s->p.prev_present[" << of << "];\n  s->p.value[" << g
        << "] = s->p.now_value[" << g << "] = s->p.prev_value[" << of << "];\n";
    }
  if (!c_.variables.empty()) {
    // Variables are worked on in the scratch copy fvar, and each shared variable's record of users
    // is cleared.
    a << "  memcpy(s->p.fvar, s->p.var, sizeof s->p.fvar);\n";
    for (size_t x = 0; x < c_.variables.size(); ++x)
      if (tracked_[x])
        a << "  s->p.fuser[" << x << "] = -1;\n  s->p.fshared[" << x << "] = false;\n  s->p.fwritten["
          << x << "] = false;\n";
  }
  a << "  for (g = 0; g < " << comps_ << "; ++g) s->p.next[g] = s->p.comp[g].star;\n";
  // Components react in schedule order; after each one the attempt returns false as soon as one
  // has given up.
  for (int k : order_)
    a << "  " << p << "fast_c" << k << "(s);\n  if (s->p.abort) return false;\n";
  // Reached only when no component gave up: the next stars, variables and values of present valued
  // signals are copied back into the state.
  a << "  for (g = 0; g < " << comps_ << "; ++g) s->p.comp[g].star = s->p.next[g];\n";
  if (!c_.variables.empty()) a << "  memcpy(s->p.var, s->p.fvar, sizeof s->p.var);\n";
  for (size_t g = 0; g < ns; ++g)
    if (c_.signals[g].valued && c_.signals[g].kind != zsem::Signal_kind::pre)
      a << "  if (s->p.now[" << g << "]) s->p.value[" << g << "] = s->p.now_value[" << g << "];\n";
  // What pres read at the next instant (the reaction above keeps it for
  // every signal, but only a pre reads it).
  std::vector<bool> followed(ns, false);
  for (size_t g = 0; g < ns; ++g)
    if (c_.signals[g].kind == zsem::Signal_kind::pre) followed[c_.signals[g].pre_of] = true;
  // prev_present and prev_value are kept only for signals some pre follows.
  for (size_t g = 0; g < ns; ++g)
    if (followed[g])
      a << "  s->p.prev_present[" << g << "] = s->p.now[" << g << "] != 0;\n  s->p.prev_value[" << g
        << "] = s->p.value[" << g << "];\n";
  // A completed instant counts up, clears the error code and message, then writes the outputs from
  // now[].
  a << "  ++s->p.instant;\n  s->p.code = 0;\n  s->p.message_length = 0;\n  s->p.message[0] = '\\0';\n";
  a << output_writes([](int g) { return "s->p.now[" + std::to_string(g) + "] != 0"; });
  a << "  return true;\n}\n\n";
  code_ << a.str();
}

// Every character that is not a letter, digit or underscore becomes '_'; "a-b" becomes "a_b". The
// cast to unsigned char keeps isalnum defined for bytes above 127.
String field_name(const String &name) {
  String out;
  for (unsigned char ch : name)
    out += std::isalnum(ch) || ch == '_' ? static_cast<char>(ch) : '_';
  return out;
}

// Field names of signals: the name made an identifier, a number added when
// two names become the same.
std::vector<String> field_names(const std::vector<String> &names) {
  std::vector<String> out;
  for (const String &n : names) {
    String f = field_name(n);
    String candidate = f;
    for (int k = 2; std::find(out.begin(), out.end(), candidate) != out.end(); ++k)
      candidate = f + "_" + std::to_string(k);
    out.push_back(candidate);
  }
  return out;
}

// The output fields set from the instant's signals; present(g) is the C
// expression of signal g's presence.
String Generator::output_writes(const std::function<String(int)> &present) const {
  const zsem::Module &top = c_.top();
  std::ostringstream f;
  for (size_t x = 0; x < top.outputs.size(); ++x) {
    const int g = c_.instances[0].signal_of[top.outputs[x]];
    f << "  s->out_" << out_field_[x] << " = " << present(g) << ";\n";
    if (top.signals[top.outputs[x]].valued)
      f << "  s->out_" << out_field_[x] << "_value = s->p.value[" << g << "];\n";
  }
  return f.str();
}

// Writes init_values, clear_inputs, read_inputs and write_outputs. init_values writes a pre's
// initial value only when it is nonzero, and to both incarnations g and g + signal count.
void Generator::interface_functions() {
  const String &p = p_;
  const zsem::Module &top = c_.top();
  std::ostringstream f;
  f << "/* Values before the first instant: pres hold their initial values; the\n"
       "   chart's pres follow their signals, the runs' once they start. */\nstatic void "
    << p << "init_values(" << p << "state *s)\n{\n  int k;\n"
    << "  for (k = 0; k < " << 2 * std::max<size_t>(c_.signals.size(), 1)
    << "; ++k) s->p.pre_of[k] = -1;\n"
    << "  for (k = 0; k < " << inst_.size() << "; ++k) s->p.killed_at[k] = -1;\n";
  const size_t ns = c_.signals.size();
  for (size_t g = 0; g < ns; ++g)
    if (c_.signals[g].kind == zsem::Signal_kind::pre) {
      if (c_.signals[g].initial != 0)
        f << "  s->p.value[" << g << "] = s->p.value[" << g + ns
          << "] = " << int64_literal(c_.signals[g].initial) << ";\n";
      // Only the chart's own pres are tied to their signal here; a run's pre is tied when the run
      // starts.
      if (owner_[g] == 0) f << "  s->p.pre_of[" << g << "] = " << c_.signals[g].pre_of << ";\n";
    }
  f << "  for (k = 0; k < " << std::max(comps_, 1) << "; ++k) {\n"
    << "    s->p.comp[k].star = -1;\n    s->p.comp[k].taken = -1;\n    s->p.comp[k].list = -1;\n"
    << "  }\n";
  if (!c_.variables.empty())
    f << "  for (k = 0; k < " << c_.variables.size() << "; ++k) {\n"
      << "    s->p.use_instant[k] = -1;\n    s->p.use_first[k] = -1;\n  }\n";
  f << "}\n\n";

  f << "static void " << p << "clear_inputs(" << p << "state *s)\n{\n  (void)s;\n";
  for (size_t x = 0; x < top.inputs.size(); ++x) {
    f << "  s->in_" << in_field_[x] << " = false;\n";
    if (top.signals[top.inputs[x]].valued) f << "  s->in_" << in_field_[x] << "_value = 0;\n";
  }
  f << "}\n\n";

  f << "static void " << p << "read_inputs(" << p << "state *s)\n{\n  (void)s;\n";
  for (size_t x = 0; x < top.inputs.size(); ++x) {
    const int g = c_.instances[0].signal_of[top.inputs[x]];
    // A present input is marked present (1) and, when valued, given its value; read_inputs does
    // nothing for an absent one.
    f << "  if (s->in_" << in_field_[x] << ") {\n    s->p.status[" << g << "] = 1;\n";
    if (top.signals[top.inputs[x]].valued)
      f << "    s->p.value[" << g << "] = s->in_" << in_field_[x] << "_value;\n";
    f << "  }\n";
  }
  f << "}\n\n";

  f << "static void " << p << "write_outputs(" << p << "state *s)\n{\n  (void)s;\n"
    << output_writes([](int g) { return "s->p.status[" + std::to_string(g) + "] == 1"; })
    << "}\n\n";
  code_ << f.str();
}

String Generator::header() {
  const String &p = p_;
  const zsem::Module &top = c_.top();
  const String guard = p + "H_INCLUDED";
  std::ostringstream h;
  h << "/* " << comment(base_) << ".h: the chart \"" << comment(top.name)
    << "\" as a C module, generated by zentix.\n"
       "\n"
       "   Use: declare a "
    << p << "state, call " << p
    << "reset once, then per instant set the input\n"
       "   fields (in_X, and in_X_value for a valued input), call "
    << p << "tick and read the\n"
       "   output fields (out_X, out_X_value). "
    << p << "tick clears the inputs. It returns 0, or\n"
       "   an error code below with "
    << p << "error giving the message; after an error the\n"
       "   module refuses further instants until "
    << p << "reset. No heap, no global state:\n"
       "   several states of one module may run side by side. */\n"
    << "#ifndef " << guard << "\n#define " << guard << "\n\n"
    << "#include <stdbool.h>\n#include <stdint.h>\n#include <string.h>\n\n"
    << "/* Error codes of " << p << "tick. */\nenum {\n"
    << "  " << p << "nondeterminism = 1,    /* two transitions enabled at the winning priority */\n"
    << "  " << p << "causality = 2,         /* the instant has no constructive reaction */\n"
    << "  " << p << "overflow = 3,          /* 64-bit integer overflow */\n"
    << "  " << p << "division_by_zero = 4,\n"
    << "  " << p << "double_emission = 5,   /* a valued signal emitted twice with different values */\n"
    << "  " << p << "variable_conflict = 6, /* a variable written and used by concurrent components */\n"
    << "  " << p << "no_initial = 7,        /* no initial transition of a component enabled */\n"
    << "  " << p << "type_error = 8,\n"
    << "  " << p << "stopped = 9            /* an instant after an error */\n};\n\n";
  // Room for the active-star text: 8, plus, per component of every instance, its longest star name
  // plus 16. One instance with two components and a longest name "Wait" gives 8 + 2*20 = 48.
  size_t states = 8;
  for (size_t i = 0; i < inst_.size(); ++i) {
    const zsem::Module &m = module_of(static_cast<int>(i));
    size_t longest = 0;
    for (const auto &s : m.stars) longest = std::max(longest, s.name.size());
    states += m.components.size() * (longest + 16);
  }
  h << "/* Room " << p << "active_stars needs for the whole text. */\nenum { " << p
    << "active_stars_size = " << states << " };\n\n";
  // Two incarnations of every signal; absent needs only one.
  const int ns = 2 * std::max<int>(static_cast<int>(c_.signals.size()), 1);
  const int nv = std::max<int>(static_cast<int>(c_.variables.size()), 1);
  h << "/* One component instance of the chart or of a run. */\ntypedef struct {\n"
    << "  int32_t star;   /* current star, -1 before its first instant or after it left */\n"
    << "  int32_t taken;  /* transition taken in this instant, -1 */\n"
    << "  int32_t list;   /* statements being performed */\n"
    << "  int32_t pc;     /* the next of them */\n"
    << "  uint8_t phase;  /* how far its reaction went in this instant */\n"
    << "  uint8_t after;  /* phase once the statements are performed */\n} " << p << "comp;\n\n";
  h << "/* Private state: not to be touched by the user. */\ntypedef struct {\n"
    << "  int64_t instant;\n  bool stopped;\n  int code;             /* error code of the instant */\n"
    << "  int why_code;\n  const char *why;       /* reason of an evaluation error */\n"
    << "  /* Signals of the chart and of every run instance (pres included), twice:\n"
    << "     a run's locals and pres have a second incarnation. */\n"
    << "  int32_t pre_of[" << ns << "];  /* a pre: the incarnation it follows */\n"
    << "  uint8_t status[" << ns << "];  /* 0 unknown, 1 present, 2 absent */\n"
    << "  bool final[" << ns << "];      /* the value can no longer change */\n"
    << "  bool emitted[" << ns << "];\n  bool prev_present[" << ns << "];\n"
    << "  bool mark[" << ns << "];       /* can still be emitted */\n"
    << "  bool absent[" << ns / 2 << "];    /* a fresh local no start can emit */\n"
    << "  int32_t can[" << can_size() << "];  /* what starts to come can emit, by level */\n"
    << "  int32_t can_top;\n"
    << "  int64_t value[" << ns << "];\n  int64_t prev_value[" << ns << "];\n"
    << "  /* Variables of the chart and of every run instance. */\n"
    << "  uint8_t var_state[" << nv << "];\n  int64_t var[" << nv << "];\n"
    << "  int64_t use_instant[" << nv << "];\n  int32_t use_first[" << nv << "];\n"
    << "  bool use_shared[" << nv << "];\n  bool use_written[" << nv << "];\n"
    << "  /* Component instances: the chart's, then each run's, depth first. */\n"
    << "  " << p << "comp comp[" << std::max(comps_, 1) << "];\n"
    << "  /* Per instance (and a spare entry): */\n"
    << "  bool active[" << inst_.size() + 1 << "];  /* its run is running */\n"
    << "  uint8_t bank[" << inst_.size() + 1 << "];   /* its incarnation of locals and pres */\n"
    << "  int64_t killed_at[" << inst_.size() + 1 << "]; /* the instant it last stopped */\n"
    << "  bool reach[" << inst_.size() + 1 << "];   /* a start to come enters its run */\n"
    << fast_fields()
    << "  size_t message_length;\n  char message[" << message_size() << "];\n} " << p
    << "private;\n\n";
  h << "typedef struct {\n  /* Inputs of the next instant. */\n";
  for (size_t x = 0; x < top.inputs.size(); ++x) {
    h << "  bool in_" << in_field_[x] << ";";
    h << " /* " << comment(top.signals[top.inputs[x]].name) << " */\n";
    if (top.signals[top.inputs[x]].valued) h << "  int64_t in_" << in_field_[x] << "_value;\n";
  }
  h << "  /* Outputs of the last instant. */\n";
  for (size_t x = 0; x < top.outputs.size(); ++x) {
    h << "  bool out_" << out_field_[x] << ";";
    h << " /* " << comment(top.signals[top.outputs[x]].name) << " */\n";
    if (top.signals[top.outputs[x]].valued) h << "  int64_t out_" << out_field_[x] << "_value;\n";
  }
  h << "  " << p << "private p;\n} " << p << "state;\n\n";
  h << "/* Back to before the first instant. */\nvoid " << p << "reset(" << p << "state *s);\n"
    << "/* One instant: 0, or an error code. */\nint " << p << "tick(" << p << "state *s);\n"
    << "/* The message of the last error, \"\" when there was none. */\nconst char *" << p
    << "error(const " << p << "state *s);\n"
    << "/* The active stars as text: \"[0: Wait [0: WaitA] [1: WaitB]]\" (cut to size). */\n"
    << "void " << p << "active_stars(const " << p << "state *s, char *buf, size_t size);\n\n"
    << "#endif\n";
  return h.str();
}

// Writes the trace program's input table and two switch-based helpers, one setting an input from
// the trace and one printing present outputs. It ends with the shared main text, prefixed.
String Generator::trace() {
  const String &p = p_;
  const zsem::Module &top = c_.top();
  std::ostringstream t;
  t << "/* " << comment(base_) << "_trace.c: replays a trace file on the chart \""
    << comment(top.name) << "\", printing what\n   zentix -simulate prints. Generated by zentix. */\n"
    << "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n\n#include \""
    << base_ << ".h\"\n\n";
  t << "typedef struct {\n  const char *name;\n  bool valued;\n  bool is_bool;\n} " << p
    << "trace_input;\n\n";
  t << "enum { " << p << "trace_input_count = " << top.inputs.size() << " };\n\n";
  t << "static const " << p << "trace_input " << p << "trace_inputs[] = {\n";
  if (top.inputs.empty()) t << "  {\"\", false, false}\n";
  for (size_t x = 0; x < top.inputs.size(); ++x) {
    const auto &sg = top.signals[top.inputs[x]];
    t << "  {" << literal(sg.name) << ", " << (sg.valued ? "true" : "false") << ", "
      << (sg.is_bool ? "true" : "false") << "}" << (x + 1 < top.inputs.size() ? ",\n" : "\n");
  }
  t << "};\n\n";
  t << "static void " << p << "trace_set(" << p
    << "state *s, int input, int64_t v)\n{\n  (void)s;\n  (void)v;\n  switch (input) {\n";
  for (size_t x = 0; x < top.inputs.size(); ++x) {
    t << "  case " << x << ":\n    s->in_" << in_field_[x] << " = true;\n";
    if (top.signals[top.inputs[x]].valued) t << "    s->in_" << in_field_[x] << "_value = v;\n";
    t << "    break;\n";
  }
  t << "  default:\n    break;\n  }\n}\n\n";
  t << "static void " << p << "trace_outputs(const " << p << "state *s)\n{\n  (void)s;\n";
  for (size_t x = 0; x < top.outputs.size(); ++x) {
    const auto &sg = top.signals[top.outputs[x]];
    const String name = literal(" " + sg.name);
    t << "  if (s->out_" << out_field_[x] << ") ";
    // A pure output prints its name, a boolean value prints true or false, and an integer prints
    // as long long.
    if (!sg.valued)
      t << "fputs(" << name << ", stdout);\n";
    else if (sg.is_bool)
      t << "printf(\"%s(%s)\", " << name << ", s->out_" << out_field_[x]
        << "_value ? \"true\" : \"false\");\n";
    else
      t << "printf(\"%s(%lld)\", " << name << ", (long long)s->out_" << out_field_[x]
        << "_value);\n";
  }
  t << "}\n";
  t << replace_prefix(c_trace_main, p);
  return t.str();
}

C_module Generator::run() {
  C_module out;
  // With no prefix given, the top chart's name turned into a C identifier is used.
  out.prefix = prefix_.empty() ? c_identifier(c_.top().name) : prefix_;
  p_ = out.prefix + "_";
  // The order of the passes matters. lay_out and closures set the indices and emission sets that
  // every later pass uses; conditions and statements fill what tables() writes; schedule sets
  // fast_ before the schedule's code and the header's scratch fields.
  lay_out();
  closures();
  const zsem::Module &top = c_.top();
  std::vector<String> names;
  for (int slot : top.inputs) names.push_back(top.signals[slot].name);
  in_field_ = field_names(names);
  names.clear();
  for (int slot : top.outputs) names.push_back(top.signals[slot].name);
  out_field_ = field_names(names);

  conditions();
  statements();
  tables();
  start_functions();
  instance_functions();
  interface_functions();
  schedule();
  if (fast_) {
    fast_functions();
  } else {
    // A chart with runs still gets a fast function, one that always returns false.
    code_ << "/* Charts with runs have no static schedule. */\nstatic bool " << p_ << "fast("
          << p_ << "state *s)\n{\n  (void)s;\n  return false;\n}\n\n";
  }
  out.header = header();
  std::ostringstream src;
  src << "/* " << comment(base_) << ".c: the reaction of the chart \"" << comment(top.name)
      << "\", generated by zentix.\n   docs/c-code.md describes how it is laid out. */\n"
      << "#include \"" << base_ << ".h\"\n"
      << replace_prefix(c_engine_types, p_) << "\n"
      << "/* ---- the chart, as tables ---- */\n\n"
      << "/* Conditions and values, defined below. */\n"
      << protos_.str() << "\n"
      << tables_.str()
      << "static " << p_ << "val " << p_ << "cond(" << p_ << "state *s, int t, int k, bool track);\n"
      << "static int " << p_ << "exec(" << p_ << "state *s, int list, int pc, int k);\n"
      << "static int " << p_ << "fresh(" << p_ << "state *s, int t);\n"
      << "static void " << p_ << "start_can(" << p_ << "state *s, int x, int out);\n"
      << replace_prefix(c_engine_functions, p_) << "\n"
      << (fast_ ? replace_prefix(c_engine_fast, p_) + "\n" : String())
      << "/* ---- the chart, as code ---- */\n\n"
      << eval_function() << code_.str() << replace_prefix(c_engine_tick, p_);
  out.source = src.str();
  out.trace = trace();
  return out;
}

}  // namespace

// An empty name or one not starting with a letter gets "m" in front: "3d" becomes "m3d" and ""
// becomes "m".
String c_identifier(const String &name) {
  String id = field_name(name);
  if (id.empty() || !std::isalpha(static_cast<unsigned char>(id[0]))) id = "m" + id;
  return id;
}

C_module generate_c(const Compiled_chart &chart, const String &base, const String &prefix,
                    size_t inline_conditions) {
  // A fresh Generator per call, because its members accumulate tables and code as the passes run.
  Generator g(chart, base, prefix, inline_conditions);
  return g.run();
}

}  // namespace zcgen
