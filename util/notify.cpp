/*
 * Sends each warning to the one installed notifier, or to standard error when none is set;
 * set_notifier swaps it and returns the previous.
 */
#include "util/notify.h"

#include <iostream>

namespace {
znt_notifier *current_notifier = nullptr;
}

znt_notifier *set_notifier(znt_notifier *n) {
  znt_notifier *old = current_notifier;
  current_notifier = n;
  return old;
}

void notify_warning(const String &text) {
  if (current_notifier) {
    current_notifier->warning(text);
    return;
  }
  std::cerr << text << std::endl;
}
