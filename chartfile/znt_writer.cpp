// Chart file writer: the document and every record in the ".znt" layout.
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "chartfile/znt_store.h"
#include "chartfile/parse_znt.h"
#include "model/znt_names.h"
#include "model/znt_norm.h"
#include "util/safe_write.h"

namespace {

// Quoted text has no escape: a double quote inside it would end the text
// early and make the file unloadable, so it is written as a single quote.
String quoted_text(const String &text) { return "\"" + substitute_char(text, '"', '\'') + "\""; }

String format_real(double value, bool fixed, int precision) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  if (fixed) os << std::fixed;
  os << std::setprecision(precision) << value;
  return os.str();
}

// Drops trailing zeros of a fixed-notation fraction, and the point itself.
String trim_fraction(String text) {
  if (text.find('.') == String::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// Keyword of a model kind in the header. Kinds above 3 only come from old
// numeric headers; they are written back in that numeric form (code n reads
// back as kind n + 1), so they survive a save.
String model_keyword(int kind) {
  switch (kind) {
    case 0:
      return "basic_model:";
    case 1:
      return "par_automata_model:";
    case 2:
      return "orvane_model:";
    case 3:
      return "synccharts_model:";
    default:
      return std::to_string(kind - 1);
  }
}

// Section body: entries in table order, "," after all but the last, each
// followed by a line break.
template <class T, class WriteEntry>
void put_section(std::ostream &os, const char *keyword, const T *table, int count,
                 WriteEntry write_entry) {
  os << keyword << "\n";
  for (int i = 0; i < count; ++i) {
    write_entry(table[i]);
    if (i + 1 < count) os << ",";
    os << "\n";
  }
}

// A run's interface list: entries separated by "," and a line break, the
// last one followed directly by ";".
void put_interface_list(std::ostream &os, const std::list<znt_declaration_variables> &list) {
  bool first = true;
  for (const znt_declaration_variables &v : list) {
    if (!first) os << ",\n";
    v.put_znt(os);
    first = false;
  }
  os << ";\n";
}

const char *const constant_slot_keywords[znt_declaration_constants::nb_slots] = {
    "", "c_assign: ", "vhdl_assign: ", "nusmv_assign: ", "lustre_assign: ", "esterel_assign: "};

// Largest magnitude the reader converts back: nine digits before the point.
const double largest_real = znt_largest_real;

}  // namespace

// A real rounded to six significant digits in the general format of the
// standard streams ("2", "2.5", "-0.5", "0.333333"). The reader knows no
// exponent, so where the general format would use one the value is written
// in plain decimal notation instead: tiny magnitudes with at most nine
// fraction digits (below 5e-10 they become 0), large ones as the rounded
// integer, clamped to nine digits (infinities too); a value that is not a
// number gives 0.
String znt_real_text(double value) {
  if (std::isnan(value)) return "0";
  if (std::isinf(value)) value = std::copysign(largest_real, value);
  String text = format_real(value, false, 6);
  if (text.find('e') != String::npos) {
    std::istringstream is(text);
    is.imbue(std::locale::classic());
    double rounded = 0;
    is >> rounded;
    if (std::fabs(rounded) < 1.0)
      text = trim_fraction(format_real(value, true, 9));
    else
      text = format_real(std::fmax(-largest_real, std::fmin(largest_real, rounded)), true, 0);
  }
  if (text == "-0") text = "0";
  return text;
}

void znt_declaration_variables::put_znt(std::ostream &os) const {
  os << nom() << ": " << typev();
}

void znt_declaration_functions::put_znt(std::ostream &os) const {
  os << result() << " " << name() << "(";
  bool first = true;
  for (const String &argument : arguments()) {
    if (!first) os << ",";
    os << argument;
    first = false;
  }
  os << ")";
}

void znt_declaration_constants::put_znt(std::ostream &os) const {
  os << typev() << " " << name();
  for (int slot = 0; slot < nb_slots; ++slot) {
    String text = value(slot);
    if (!text.empty()) os << " " << constant_slot_keywords[slot] << quoted_text(text);
  }
}

void znt_declaration_pres::put_znt(std::ostream &os) const {
  os << prename() << " " << actualname() << " " << initialname();
}

void znt_declaration_progs::put_znt(std::ostream &os) const {
  // The current form needs the file name as a word. A run read from the
  // oldest form may have another file name (empty, or with other bytes): it
  // is written back in that old form, path and file name in one quoted text
  // and no interface, so that the chart still loads.
  if (!znt_is_word(nom_fichier())) {
    os << quoted_text(chemin() + "/" + nom_fichier()) << ": " << nom_module();
    return;
  }
  os << quoted_text(chemin()) << ": " << nom_fichier() << ": " << nom_module() << ": \n";
  os << "Input:\n";
  put_interface_list(os, my_inputs_list());
  os << "Sensor:\n;\n";
  os << "Output:\n";
  put_interface_list(os, my_outputs_list());
}

void znt_tpen_etat::put_znt(std::ostream &os, const znt_tpen_fichier & /*document*/) const {
  os << convert_type() << ": " << quoted_text(mon_nom()) << " " << znt_real_text(ma_posx()) << " "
     << znt_real_text(ma_posy()) << " : " << mon_ident_run();
  if (mon_ident_run() != -1 && !mes_renomages_param_run().empty())
    os << " " << quoted_text(mes_renomages_param_run());
  os << " : ";
  for (int action : mes_actions()) os << action << " ";
  os << " ";
}

void znt_tpen_transition::put_znt(std::ostream &os, int model_kind) const {
  os << "From: " << mon_ident_etat_amont() << " To: " << mon_ident_etat_aval();
  if (model_kind == 2 || model_kind == 3) os << " Type: " << mon_type_trans();
  os << " By:";
  const std::vector<double> &points = liste_positions();
  for (size_t i = 0; i + 1 < points.size(); i += 2)
    os << " " << znt_real_text(points[i]) << "," << znt_real_text(points[i + 1]);
  os << " : " << znt_real_text(posx_receptivite()) << " " << znt_real_text(posy_receptivite()) << " "
     << ma_priorite() << " " << quoted_text(ma_receptivite()) << " / ";
  bool first = true;
  for (int action : mes_actions()) {
    if (!first) os << " ";
    os << action;
    first = false;
  }
}

void znt_tpen_fichier::put_znt(std::ostream &os, const String &module_name) const {
  if (mon_modele() < 0) return;
  os << "Name: " << module_name << " : " << model_keyword(mon_modele()) << ";\n\n";
  auto name = [&os](const String &s) { os << s; };
  auto text = [&os](const String &s) { os << quoted_text(s); };
  auto record = [&os](const auto &r) { r.put_znt(os); };
  auto close = [&os]() { os << ";\n\n"; };
  put_section(os, "Type:", ma_table_types(), nbr_types(), name);
  close();
  put_section(os, "Input:", ma_table_inputs(), nbr_inputs(), record);
  close();
  put_section(os, "Sensor:", ma_table_sensors(), nbr_sensors(), record);
  close();
  put_section(os, "Output:", ma_table_outputs(), nbr_outputs(), record);
  close();
  put_section(os, "Local:", ma_table_locals(), nbr_locals(), record);
  close();
  put_section(os, "Variable:", ma_table_variables(), nbr_variables(), record);
  close();
  put_section(os, "Run:", ma_table_progs_externes(), nbr_progs_externes(), record);
  close();
  put_section(os, "Function:", ma_table_functions(), nbr_functions(), record);
  close();
  put_section(os, "Constant:", ma_table_constants(), nbr_constants(), record);
  close();
  put_section(os, "Pre:", ma_table_pres(), nbr_pres(), record);
  close();
  put_section(os, "Action:", ma_table_actions(), nbr_actions(), text);
  close();
  put_section(os, "Star:", ma_table_etats(), nbr_etats(),
              [&os, this](const znt_tpen_etat &s) { s.put_znt(os, *this); });
  close();
  int kind = mon_modele();
  put_section(os, "Transition:", ma_table_transitions(), nbr_transitions(),
              [&os, kind](const znt_tpen_transition &t) { t.put_znt(os, kind); });
  os << ";\n";
}

// The file replaces the old one only once it has been read back and found to
// give this chart again; otherwise the old file stays and the reason, naming
// what cannot be stored, is in last_write_error().
bool znt_tpen_fichier::put_znt(const String &path, const String &module_name) const {
  if (mon_modele() < 0) return safe_write_refused("the chart has no model kind");
  std::ostringstream os;
  os.imbue(std::locale::classic());
  put_znt(os, module_name);
  return safe_write_file(path, os.str(), [&](const String &written) {
    return znt_verify_written(*this, module_name, written);
  });
}
