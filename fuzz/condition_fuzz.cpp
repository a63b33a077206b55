// Parses arbitrary text as a transition condition, prints it as a sum of
// products, and runs the determinism check on a chart whose star leaves on
// the conditions the input holds (one per line).
#include <cstdint>
#include <sstream>

#include "bdd/bddpp.h"
#include "model/znt_norm.h"

namespace {

const char *const signals[] = {"a", "b", "c", "d", "e"};

void parse_and_print(bddpp_manager &manager, const String &text) {
  int status = 1;
  bdd f = manager.Parse_expression(text, status);
  String sop = manager.Print_sop_to_String(" or ", " and ", "not ", "", f, 2);
  // The printed cover denotes the same function.
  int again = 1;
  bdd g = manager.Parse_expression(sop, again);
  if (again != 0 || !manager.Bdd_equiv(f, g)) __builtin_trap();
}

void check_star(const std::vector<String> &conditions) {
  std::list<znt_declaration_variables> inputs;
  for (const char *s : signals) inputs.emplace_back("bool", s);
  znt_tpen_fichier chart("m", 0, {"bool"}, inputs, {}, {}, {}, {}, {}, {}, {}, {}, {});
  chart.parse_etats({znt_tpen_etat(1, "s0", 1, 1, znt_run_instance(-1, ""))});
  std::list<znt_tpen_transition> transitions;
  int priority = -1;
  for (const String &c : conditions) {
    transitions.emplace_back(0, 0, 1, std::vector<double>{}, 0, 0, priority, c, list_int{});
    priority = priority == 10 ? -1 : priority + 1;
  }
  chart.parse_transitions(transitions);
  chart.raj_pre_post_transitions();
  String report;
  chart.test_determinisme(report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const String text(reinterpret_cast<const char *>(data), size);
  std::vector<String> conditions;
  std::istringstream lines(text);
  // One manager for every line of the input (its nodes live as long as it).
  bddpp_manager manager;
  for (const char *s : signals) manager.New_var_last(s);
  for (String line; std::getline(lines, line) && conditions.size() < 8;) {
    parse_and_print(manager, line);
    conditions.push_back(line);
  }
  check_star(conditions);
  return 0;
}
