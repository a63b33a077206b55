// Output paths of the exports chosen from a file name typed by the user:
// a chart name ending in ".znt" loses that extension, and the export's own
// extension is appended unless the name already carries it.
#pragma once

#include "util/Stringpp.h"

String xfig_export_path(const String &file_name);      // ".fig"
String ov_export_path(const String &file_name);        // ".ov"
String inkscape_export_path(const String &file_name);  // ".svg"
String chart_save_path(const String &file_name);       // ".znt": the chart file a save writes
