// The property file of -verify: one property per line, `#` comments,
// `never COND` or `reachable COND`, COND in the condition language over the
// chart's inputs, outputs, locals and pres, plus `@STAR` (the star is
// active at the end of the instant; `@HOST/STAR` for a star of the run of
// star HOST, as deep as runs go).
#pragma once

#include <vector>

#include "bdd/bddpp.h"
#include "util/Stringpp.h"
#include "verify/model.h"

namespace zver {

struct Property {
  int line = 0;
  bool never = true;
  bdd cond;  // over (state, inputs) of one instant
};

// Reads every property; false with the first error, located as
// "NAME:LINE: message", when one cannot be read.
bool read_properties(Model &model, const String &text, const String &name,
                     std::vector<Property> &props, String &error);

}  // namespace zver
