// Helpers of the Orvane export.
#pragma once

#include "util/Stringpp.h"

// True when a condition holds a data expression ("#", a comparison): such a
// condition is written in the "[value:...]" form.
bool data_OV_expression(const String &condition);
