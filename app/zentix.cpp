// Start-up: batch generation, help and version, or the interactive editor.
#include <iostream>
#include <memory>

#include "chartfile/parse_znt.h"
#include "editor/zentix_int_lien.h"
#include "model/znt_norm.h"
#include "util/Stringpp.h"

namespace {

const String version = "3.10.0";

void print_help() {
  std::cout << std::endl
            << "        ZENTIX: SyncCharts editor" << std::endl
            << "        author the zentix developers, version " << version << std::endl
            << std::endl
            << "   syntax:" << std::endl
            << std::endl
            << "         zentix <filename> [-xfig] [-ov]" << std::endl
            << std::endl
            << "         or zentix -v" << std::endl
            << std::endl
            << "         or zentix -h" << std::endl
            << std::endl
            << "   options:" << std::endl
            << std::endl
            << "      -h : this help" << std::endl
            << std::endl
            << "      -v : version of editor" << std::endl
            << std::endl
            << "      -xfig : generate a xfig file" << std::endl
            << "      -ov : generate a ov file" << std::endl
            << std::endl;
}

void print_version() {
  std::cout << "  ZENTIX: SyncCharts editor version " << version << std::endl << std::endl;
}

// Loads argv[1] and writes the requested exports next to it.
int batch(int argc, char **argv) {
  bool xfig = false, ov = false;
  for (int i = 2; i < argc; ++i) {
    String option = argv[i];
    if (option == "-xfig") {
      xfig = true;
    } else if (option == "-ov") {
      ov = true;
    } else {
      std::cerr << "`" << option << "' option inconnue: tapez zentix -h pour en connaitre la liste"
                << std::endl
                << std::endl;
      return 1;
    }
  }
  const String base = supress_filename_extension(argv[1]);
  std::unique_ptr<znt_tpen_fichier> chart = parse(base + ".znt");
  if (!chart) return 0;
  if (xfig) {
    const String path = base + ".fig";
    chart->put_xfig(path, chart->mon_nom_module());
    std::cout << "generation of " << path << std::endl;
  }
  if (ov) {
    const String path = base + ".ov";
    chart->put_ov(path, chart->mon_nom_module());
    std::cout << "generation of " << path << std::endl;
  }
  return 0;
}

int interactive(int argc, char **argv) {
  OFD_editeur editor(argc, argv, version);
  editor.activation(argc == 2 ? argv[1] : nullptr);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 2) return batch(argc, argv);
  if (argc == 2 && String(argv[1]) == "-h") {
    print_help();
    return 0;
  }
  if (argc == 2 && String(argv[1]) == "-v") {
    print_version();
    return 0;
  }
  return interactive(argc, argv);
}
