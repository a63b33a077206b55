// The user's state folder and what zentix keeps there between runs: the list
// of recently opened charts.
#pragma once

#include <vector>

#include "util/Stringpp.h"

// $XDG_STATE_HOME/zentix when that variable holds an absolute path, else
// $HOME/.local/state/zentix; empty when neither is known.
String zentix_state_folder();

// Creates folder and its missing parents (mode 0700 for new ones); true when
// it exists afterwards.
bool make_folders(const String &folder);

// The absolute form of path (made from the working folder when relative).
String absolute_path(const String &path);

// How many charts the recent list keeps.
constexpr int recent_chart_count = 8;

// The recent charts, newest first (at most recent_chart_count); empty when
// the list cannot be read.
std::vector<String> recent_charts();

// Puts path (made absolute) first in the recent list, dropping an older
// entry for the same file and the oldest beyond recent_chart_count; false
// when the list could not be written.
bool remember_recent_chart(const String &path);
