// The user's state folder and the recent-charts list kept in it.
#include "util/user_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "util/safe_write.h"

namespace {

// Empty when no state folder is known, so callers test for empty before reading or writing the
// list.
String recent_file() {
  const String folder = zentix_state_folder();
  return folder.empty() ? String() : folder + "/recent";
}

}  // namespace

String zentix_state_folder() {
  const char *state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return String(state) + "/zentix";
  const char *home = std::getenv("HOME");
  if (home && home[0]) return String(home) + "/.local/state/zentix";
  return "";
}

// Parents are made first by recursing on the part before the last slash, stopping at a leading
// slash: for "/a/b/c" with only "/a" present, "/a/b" is made, then "/a/b/c".
bool make_folders(const String &folder) {
  if (folder.empty()) return false;
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const String::size_type slash = folder.find_last_of('/');
  if (slash != String::npos && slash > 0 && !make_folders(folder.substr(0, slash))) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

String absolute_path(const String &path) {
  if (path.empty() || path[0] == '/') return path;
  // Leading "./" prefixes are stripped repeatedly, so "././x" becomes "x" and "./" becomes the
  // working folder itself; ".." is kept as written.
  String relative = path;
  while (relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
  if (relative == "." || relative.empty()) return my_current_directory();
  return my_current_directory() + "/" + relative;
}

std::vector<String> recent_charts() {
  std::vector<String> paths;
  const String file = recent_file();
  if (file.empty()) return paths;
  // An unreadable file gives an empty list.
  std::ifstream in(file);
  String line;
  while (static_cast<int>(paths.size()) < recent_chart_count && std::getline(in, line))
    if (!line.empty()) paths.push_back(line);
  return paths;
}

bool remember_recent_chart(const String &path) {
  const String file = recent_file();
  // The folder must exist first, since the list is written through a temporary file beside it.
  if (file.empty() || path.empty() || !make_folders(zentix_state_folder())) return false;
  const String chart = absolute_path(path);
  std::vector<String> paths = recent_charts();
  // Duplicates are matched by exact string, so two spellings of one file stay separate.
  paths.erase(std::remove(paths.begin(), paths.end(), chart), paths.end());
  paths.insert(paths.begin(), chart);
  // With 8 entries, a new chart makes 9, and the oldest is dropped.
  if (static_cast<int>(paths.size()) > recent_chart_count) paths.resize(recent_chart_count);
  String text;
  for (const String &p : paths) text += p + "\n";
  return safe_write_file(file, text);
}
