/*
 * Each public function passes the typed name and its own extension to one shared helper.
 */
#include "export/export_paths.h"

namespace {

String export_path(const String &file_name, const String &extension) {
  String path = file_name;
  if (ends_with(path, ".znt")) path.erase(path.size() - 4);
  if (!ends_with(path, extension)) path += extension;
  return path;
}

}  // namespace

String xfig_export_path(const String &file_name) { return export_path(file_name, ".fig"); }

String ov_export_path(const String &file_name) { return export_path(file_name, ".ov"); }

String inkscape_export_path(const String &file_name) { return export_path(file_name, ".svg"); }

// The ".znt" is removed and then added back, so "a.znt" stays "a.znt" and "a" becomes "a.znt".
String chart_save_path(const String &file_name) { return export_path(file_name, ".znt"); }
