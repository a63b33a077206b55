// Notification of warnings the core must show to the user. The editor
// installs a notifier that opens a message box; without one (batch mode),
// warnings go to the standard error stream.
#pragma once

#include "util/Stringpp.h"

class znt_notifier {
 public:
  virtual ~znt_notifier() = default;
  virtual void warning(const String &text) = 0;
};

// Installs the notifier (nullptr restores standard error); returns the previous one.
znt_notifier *set_notifier(znt_notifier *n);
void notify_warning(const String &text);
