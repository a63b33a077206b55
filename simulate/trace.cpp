// Trace files: one instant per line, replayed against a chart in batch mode.
#include <fstream>
#include <ostream>

#include "simulate/simulator.h"

namespace zsim {

// Splits the line on blanks (space, tab, carriage return) into words of the form NAME or
// NAME=VALUE, so "A N=3" gives two events. It stops at the first bad word and leaves the events
// gathered so far in place.
bool parse_trace_line(const Simulator &sim, const String &line, std::vector<Input_event> &events,
                      String &error) {
  events.clear();
  size_t pos = 0;
  // Holds one flag per input, so a name given twice is refused even when both entries are well
  // formed.
  std::vector<bool> seen(sim.input_count(), false);
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r'))
      ++pos;
    if (pos >= line.size()) break;
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    const String word = line.substr(pos, end - pos);
    pos = end;
    // Without '=', eq is npos and substr takes the whole word as the name. A word like "=5" gives
    // an empty name.
    const size_t eq = word.find('=');
    const String name = word.substr(0, eq);
    Input_event ev;
    ev.input = sim.input_index(name);
    if (name.empty()) {
      error = "bad entry \"" + word + "\"";
      return false;
    }
    if (ev.input < 0) {
      error = "unknown input \"" + name + "\"";
      return false;
    }
    const bool valued = sim.input_valued(ev.input);
    if (eq == String::npos) {
      if (valued) {
        error = "input \"" + name + "\" needs a value";
        return false;
      }
    } else {
      if (!valued) {
        error = "input \"" + name + "\" carries no value";
        return false;
      }
      ev.has_value = true;
      if (!read_value(word.substr(eq + 1), sim.input_is_bool(ev.input), ev.value)) {
        error = "bad value for input \"" + name + "\": \"" + word.substr(eq + 1) + "\"";
        return false;
      }
    }
    // This check runs after the value is read, so "N=x N=3" reports the bad value rather than the
    // repetition.
    if (seen[ev.input]) {
      error = "input \"" + name + "\" given twice";
      return false;
    }
    seen[ev.input] = true;
    events.push_back(ev);
  }
  return true;
}

// The trace is opened before the chart is compiled. Each line that is not a comment is one
// instant, and the first failure ends the run with its line number.
int run_trace(const znt_tpen_fichier &chart, const String &chart_dir, const String &trace_path,
              bool with_states, std::ostream &out, std::ostream &err) {
  const int status_error = 6;
  std::ifstream in(trace_path);
  if (!in) {
    err << trace_path << ":0: cannot read the trace" << std::endl;
    return status_error;
  }
  Simulator sim;
  String message;
  if (!sim.load(chart, chart_dir, message)) {
    err << trace_path << ":0: " << message << std::endl;
    return status_error;
  }
  String line;
  // Counts every line read, comments included, so error positions match the file.
  int number = 0;
  std::vector<Input_event> events;
  while (std::getline(in, line)) {
    ++number;
    // Only a '#' in the first column marks a comment; an indented '#' is parsed as an input name.
    if (!line.empty() && line[0] == '#') continue;
    if (!parse_trace_line(sim, line, events, message)) {
      err << trace_path << ":" << number << ": " << message << std::endl;
      return status_error;
    }
    Reaction r = sim.react(events);
    if (!r.ok) {
      err << trace_path << ":" << number << ": " << r.error << std::endl;
      return status_error;
    }
    // instant() is read after react, so the first instant prints as "1:".
    out << sim.instant() << ":";
    for (const String &o : r.outputs) out << " " << o;
    if (with_states) out << " " << r.states;
    out << "\n";
  }
  out.flush();
  return 0;
}

}  // namespace zsim
