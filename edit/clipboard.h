// Copy and paste of chart fragments. A fragment is chart-file text: a chart
// of the copied stars, the transitions among them, their actions, their runs
// and the declarations their conditions and actions name, written by the
// chart writer and read back by the loader.
#pragma once

#include <vector>

#include "edit/chart_edits.h"

// The fragment of the given stars (the transitions whose ends are all among
// them, an initial or exit transition counting with its one star); empty
// when the chart has no model kind or no star is given.
String copy_fragment(const znt_tpen_fichier &chart, const std::vector<int> &stars);

struct paste_result {
  bool pasted = false;  // false: the text is no chart fragment
  std::vector<int> stars;        // idents of the pasted stars
  std::vector<int> transitions;  // and transitions
  std::vector<String> notes;     // one line per declaration not added
};

// Pastes a fragment into the chart as one step, its stars and control
// points offset by (dx, dy). The declarations the fragment needs are added
// when the chart lacks them; a name the chart already uses otherwise is
// left as the chart has it, with a note.
paste_result paste_fragment(znt_tpen_fichier &chart, edit_history &history, const String &text,
                            double dx, double dy);
