// Recovery files in the user's state folder: recovery-PID.znt holds the
// chart, recovery-PID.info the chart's own path and module name.
#include "chartfile/znt_recovery.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "chartfile/parse_znt.h"
#include "util/safe_write.h"
#include "util/user_state.h"

namespace {

const char *const prefix = "recovery-";
// The chart file needs a module name that is a word: a chart not yet named
// is written under this one, and its empty name is kept in the info file.
const char *const placeholder_module = "unnamed";

String base(int process) {
  const String folder = zentix_state_folder();
  return folder.empty() ? String() : folder + "/" + prefix + std::to_string(process);
}

bool process_runs(int process) { return kill(process, 0) == 0 || errno == EPERM; }

// The info file: the line "path ", the own path; the line "module ", the name.
bool read_info(znt_recovery &r) {
  std::ifstream in(r.info_file);
  String line;
  bool path = false, module = false;
  while (std::getline(in, line)) {
    if (line.compare(0, 5, "path ") == 0) {
      r.own_path = line.substr(5);
      path = true;
    } else if (line.compare(0, 7, "module ") == 0) {
      r.module = line.substr(7);
      module = true;
    }
  }
  return path && module;
}

}  // namespace

bool write_recovery(const znt_tpen_fichier &chart, const String &own_path) {
  const String file = base(getpid());
  if (file.empty()) return safe_write_refused("no state folder: neither XDG_STATE_HOME nor HOME");
  if (!make_folders(zentix_state_folder()))
    return safe_write_refused("cannot create " + zentix_state_folder());
  const String module = chart.mon_nom_module();
  // The chart first: an info file always has its chart beside it.
  if (!chart.put_znt(file + ".znt", module.empty() ? String(placeholder_module) : module))
    return false;
  return safe_write_file(file + ".info", "path " + own_path + "\nmodule " + module + "\n");
}

void remove_recovery() {
  const String file = base(getpid());
  if (file.empty()) return;
  znt_recovery own;
  own.chart_file = file + ".znt";
  own.info_file = file + ".info";
  discard_recovery(own);
}

std::vector<znt_recovery> find_recoveries() {
  std::vector<znt_recovery> found;
  const String folder = zentix_state_folder();
  DIR *d = folder.empty() ? nullptr : opendir(folder.c_str());
  if (!d) return found;
  while (dirent *e = readdir(d)) {
    const String name = e->d_name;
    if (name.compare(0, 9, prefix) != 0 || !ends_with(name, ".info")) continue;
    const String number = name.substr(9, name.size() - 9 - 5);
    if (!checkuint(number) || number.size() > 9) continue;
    znt_recovery r;
    r.process = std::stoi(number);
    if (r.process == getpid() || process_runs(r.process)) continue;
    r.info_file = folder + "/" + name;
    r.chart_file = folder + "/" + prefix + number + ".znt";
    struct stat st;
    if (stat(r.chart_file.c_str(), &st) != 0 || !read_info(r)) continue;
    r.written = st.st_mtime;
    found.push_back(r);
  }
  closedir(d);
  std::sort(found.begin(), found.end(),
            [](const znt_recovery &a, const znt_recovery &b) { return a.written > b.written; });
  return found;
}

std::unique_ptr<znt_tpen_fichier> load_recovery(const znt_recovery &recovery) {
  std::unique_ptr<znt_tpen_fichier> chart = parse_silently(recovery.chart_file);
  if (chart) chart->def_nom_module(recovery.module);
  return chart;
}

void discard_recovery(const znt_recovery &recovery) {
  // The info file first: a chart file without it is never offered.
  std::remove(recovery.info_file.c_str());
  std::remove(recovery.chart_file.c_str());
  std::remove((recovery.chart_file + ".log").c_str());
}
