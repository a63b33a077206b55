// The editor's main window, its command loop and its edit history.
#pragma once

#include "util/Stringpp.h"

class OFD_editeur {
 public:
  OFD_editeur(int argc, char **argv, const String &version);
  ~OFD_editeur();
  OFD_editeur(const OFD_editeur &) = delete;
  OFD_editeur &operator=(const OFD_editeur &) = delete;

  // Shows the window, loads file when given, runs until the user quits.
  void activation(const char *file);
};
