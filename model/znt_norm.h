// The chart model: declaration records, stars and transitions, and the chart
// document that owns every table and keeps the cross-references consistent.
//
// Writers, exports and checks are members of these classes; they are defined
// in the .cpp files of their own subsystem (chartfile/, export/, checks/).
#pragma once

#include <iosfwd>
#include <list>
#include <utility>
#include <vector>

#include "util/Stringpp.h"
#include "util/list_helpers.h"

// ---------------------------------------------------------------------------
// Declaration records

// One declared signal or variable: inputs, outputs, locals, sensors and
// variables of a chart, and the inputs and outputs of a run.
class znt_declaration_variables {
 public:
  znt_declaration_variables();
  znt_declaration_variables(const String &type, const String &name);

  String typev() const { return type_; }
  String nom() const { return name_; }

  bool operator==(const znt_declaration_variables &o) const;
  bool operator!=(const znt_declaration_variables &o) const { return !(*this == o); }
  bool operator<(const znt_declaration_variables &o) const;  // by name, then type

  void put_znt(std::ostream &os) const;
  void put_ov(std::ostream &os) const;

 private:
  String type_;
  String name_;
};

// A named constant with a generic value and values for five target languages.
// Slots: 0 generic, 1 C, 2 VHDL, 3 NuSMV, 4 Lustre, 5 Esterel.
class znt_declaration_constants {
 public:
  static const int nb_slots = 6;

  znt_declaration_constants();
  znt_declaration_constants(const String &type, const String &name);
  znt_declaration_constants(const String &type, const String &name,
                            const std::list<std::pair<int, String>> &values);

  String typev() const { return type_; }
  String name() const { return name_; }
  String value(int index) const;
  void value(int index, const String &text);

  void put_znt(std::ostream &os) const;
  void put_ov(std::ostream &os) const;

 private:
  String type_;
  String name_;
  String values_[nb_slots];
};

// A declared external function.
class znt_declaration_functions {
 public:
  znt_declaration_functions();
  znt_declaration_functions(const String &result, const String &name,
                            const list_String &arguments);

  String name() const { return name_; }
  String result() const { return result_; }
  list_String arguments() const { return arguments_; }

  void put_znt(std::ostream &os) const;

 private:
  String name_;
  String result_;
  list_String arguments_;
};

// Orvane text of a function: result type, name and argument types.
std::ostream &operator<<(std::ostream &os, const znt_declaration_functions &f);

// A run: an external sub-chart that stars of this chart may instantiate.
class znt_declaration_progs {
 public:
  znt_declaration_progs();
  znt_declaration_progs(const String &path, const String &file_name, const String &module_name,
                        const std::list<znt_declaration_variables> &inputs,
                        const std::list<znt_declaration_variables> &sensors,
                        const std::list<znt_declaration_variables> &outputs);

  String nom_module() const { return module_name_; }
  String nom_fichier() const { return file_name_; }
  String chemin() const { return path_; }
  std::list<znt_declaration_variables> my_inputs_list() const { return inputs_; }
  std::list<znt_declaration_variables> my_sensors_list() const { return sensors_; }
  std::list<znt_declaration_variables> my_outputs_list() const { return outputs_; }

  // Path, file name and module name equal; the lists are not compared.
  bool operator==(const znt_declaration_progs &o) const;
  bool operator!=(const znt_declaration_progs &o) const { return !(*this == o); }

  void put_znt(std::ostream &os) const;
  void put_ov(std::ostream &os) const;

 private:
  String module_name_;
  String file_name_;
  String path_;
  std::list<znt_declaration_variables> inputs_;
  std::list<znt_declaration_variables> sensors_;
  std::list<znt_declaration_variables> outputs_;
};

// A pre signal: holds the previous-instant value of another signal.
class znt_declaration_pres {
 public:
  znt_declaration_pres();
  znt_declaration_pres(const String &pre_name, const String &actual_name,
                       const String &initial_name);
  znt_declaration_pres(const String &pre_name, const String &actual_name);  // initial "---"

  String prename() const { return pre_name_; }
  String actualname() const { return actual_name_; }
  String initialname() const { return initial_name_; }

  void put_znt(std::ostream &os) const;
  void put_ov(std::ostream &os) const;

 private:
  String pre_name_;
  String actual_name_;
  String initial_name_;
};

// The run attached to a star and the renamings of its parameters.
class znt_run_instance {
 public:
  znt_run_instance();
  znt_run_instance(int ident, const String &renaming);

  int ident() const { return ident_; }
  void ident(int new_ident) { ident_ = new_ident; }
  String renaming() const { return renaming_; }
  void renaming(const String &new_renaming) { renaming_ = new_renaming; }

  // The name a signal of the run's module takes in the instantiating chart.
  String renaming_signal(const String &signal) const;

 private:
  int ident_;
  String renaming_;
};

// Sixteen pseudo-random capital letters, the same sequence in every run.
String znt_norm_genere_nom();

// ---------------------------------------------------------------------------
// Stars and transitions

class znt_tpen_fichier;

// One state (star) of a chart.
class znt_tpen_etat {
 public:
  znt_tpen_etat();
  // Texts and lists are taken by value: the loader moves them in.
  znt_tpen_etat(int type, String name, double x, double y, znt_run_instance run,
                list_int actions = list_int());

  int mon_type() const { return type_; }
  String convert_type() const;  // "NS", "FS" or "UNDEFS"
  double ma_posx() const { return x_; }
  double ma_posy() const { return y_; }
  double mon_diametre() const { return diameter_; }
  String mon_nom() const { return name_; }
  String mon_nom_interne() const { return internal_name_; }
  String un_nom() const;  // the name, or the internal name when the name is empty
  const list_int &mes_actions() const { return actions_; }
  const list_int &mes_transitions_pre() const { return incoming_; }
  const list_int &mes_transitions_post() const { return outgoing_; }
  int mon_ident_run() const { return run_.ident(); }
  String mes_renomages_param_run() const { return run_.renaming(); }
  const znt_run_instance &mon_run() const { return run_; }
  String renaming_signal_run_instance(const String &signal) const;

  void normal() { type_ = 1; }
  void final() { type_ = 2; }
  void change_type(int type) { type_ = type; }
  void change_ma_posx(double x) { x_ = x; }
  void change_ma_posy(double y) { y_ = y; }
  void change_mon_diametre(double d) { diameter_ = d; }
  void replace_nom(const String &name) { name_ = name; }
  void change_ident_run(int ident) { run_.ident(ident); }
  void change_renomages_param_run(const String &text) { run_.renaming(text); }

  void add_action(int ident) { actions_.push_back(ident); }
  void efface_actions() { actions_.clear(); }
  void replace_action(int old_ident, int new_ident);

  // Derived lists, maintained by the document only.
  void add_post_transition(int ident) { outgoing_.push_back(ident); }
  void add_pre_transition(int ident) { incoming_.push_back(ident); }
  void clear_pre_post_transitions() {
    outgoing_.clear();
    incoming_.clear();
  }

  // Chart file entry.
  void put_znt(std::ostream &os, const znt_tpen_fichier &document) const;
  // Exports.
  void put_xfig(std::ostream &os, const znt_declaration_progs *runs, const String *actions) const;
  void put_ov(std::ostream &os, const znt_declaration_progs *runs, const String *actions) const;
  void put_inkscape(std::ostream &os, const znt_declaration_progs *runs,
                    const String *actions) const;
  // Writes the circle group(s); returns the centre and radius in user units.
  void put_circle_etat_inkscape(std::ostream &os, double &X, double &Y, double &R) const;

 private:
  int type_;
  double x_;
  double y_;
  double diameter_;
  String name_;
  String internal_name_;
  list_int outgoing_;
  list_int incoming_;
  znt_run_instance run_;
  list_int actions_;
};

// A vertex of a drawn transition, in the units of the drawing.
struct znt_vertex {
  double x;
  double y;
};

// One transition of a chart.
class znt_tpen_transition {
 public:
  znt_tpen_transition();
  znt_tpen_transition(int source, int target, int kind, const std::vector<double> &points,
                      double label_x, double label_y);
  // Points, condition and actions are taken by value: the loader moves them in.
  znt_tpen_transition(int source, int target, int kind, std::vector<double> points,
                      double label_x, double label_y, int priority, String condition,
                      list_int actions);

  int mon_type_trans() const { return kind_; }
  int ma_priorite() const { return priority_; }
  String ma_receptivite() const { return condition_; }
  double posx_receptivite() const { return label_x_; }
  double posy_receptivite() const { return label_y_; }
  const list_int &mes_actions() const { return actions_; }
  int mon_ident_etat_amont() const { return source_; }
  int mon_ident_etat_aval() const { return target_; }
  const std::vector<double> &liste_positions() const { return points_; }

  // No source and not a suspension.
  bool est_initiale() const { return source_ == -1 && kind_ != 2; }

  void modif_type_trans(int kind) { kind_ = kind; }
  void modif_priorite(int code) { priority_ = code; }
  void modif_receptivite(const String &text) { condition_ = text; }
  void modif_actions(const list_int &actions) { actions_ = actions; }
  void modif_ident_etat_amont(int ident) { source_ = ident; }
  void modif_ident_etat_aval(int ident) { target_ = ident; }
  void replace_action(int old_ident, int new_ident);

  void modif_coords_point(int index, double x, double y);
  void modif_coords_condition(double x, double y) {
    label_x_ = x;
    label_y_ = y;
  }
  void translation_points(double dx, double dy);
  void add_point(double x, double y);
  double posxmax() const;
  double posxmin() const;
  double posymax() const;
  double posymin() const;

  // Chart file entry; the model kind decides whether the kind is written.
  void put_znt(std::ostream &os, int model_kind) const;
  // Exports; states is the chart's star table of nb_states stars (an ident
  // beyond it counts as no star).
  void put_xfig(std::ostream &os, const znt_tpen_etat *states, int nb_states,
                const String *actions) const;
  void put_ov(std::ostream &os, const znt_tpen_etat *states, const String *actions) const;
  void put_inkscape(std::ostream &os, const znt_tpen_etat *states, int nb_states, int model_kind,
                    const String *actions) const;
  std::vector<znt_vertex> put_fleche_normale_inkscape(std::ostream &os,
                                                      const znt_tpen_etat *states, int nb_states,
                                                      bool with_arrowhead) const;
  void put_fleche_zigzag_inkscape(std::ostream &os, const znt_tpen_etat *states,
                                  int nb_states) const;

 private:
  int kind_;
  int priority_;
  String condition_;
  double label_x_;
  double label_y_;
  std::vector<double> points_;  // flat x1, y1, x2, y2, ...
  list_int actions_;
  int source_;
  int target_;
};

// Moves (px, py), a star's centre, by r towards (x, y) onto the star's circle.
void frontieres_corrections(double x, double y, double r, double &px, double &py);

// ---------------------------------------------------------------------------
// The chart document

// Model kinds: -1 none yet, 0 basic automaton, 1 parallel automata, 2 Orvane,
// 3 SyncCharts.
class znt_tpen_fichier {
 public:
  using variables_list = std::list<znt_declaration_variables>;

  znt_tpen_fichier();
  // Loader constructor: every table copied in list order.
  znt_tpen_fichier(const String &module_name, int kind, const list_String &types,
                   const variables_list &inputs, const variables_list &sensors,
                   const variables_list &outputs, const variables_list &locals,
                   const variables_list &variables, const std::list<znt_declaration_progs> &runs,
                   const std::list<znt_declaration_functions> &functions,
                   const std::list<znt_declaration_constants> &constants,
                   const std::list<znt_declaration_pres> &pres, const list_String &actions);
  znt_tpen_fichier(const znt_tpen_fichier &other) = default;
  znt_tpen_fichier &operator=(const znt_tpen_fichier &other) = default;
  virtual ~znt_tpen_fichier();

  virtual int mon_modele() const { return kind_; }
  virtual void def_modele(int kind);

  // Loader: install states and transitions in list order (idents = positions).
  void parse_etats(const std::list<znt_tpen_etat> &states);
  void parse_transitions(const std::list<znt_tpen_transition> &transitions);
  // The same, taking the tables over whole (the loader's way: no copy).
  void install_etats(std::vector<znt_tpen_etat> &&states);
  void install_transitions(std::vector<znt_tpen_transition> &&transitions);

  String mon_nom_module() const { return module_name_; }
  int encapsulated() const { return encapsulated_; }
  int modif_signature() const { return signature_; }

  int nbr_etats() const { return static_cast<int>(states_.size()); }
  znt_tpen_etat *ma_table_etats() { return states_.data(); }
  const znt_tpen_etat *ma_table_etats() const { return states_.data(); }
  int nbr_transitions() const { return static_cast<int>(transitions_.size()); }
  znt_tpen_transition *ma_table_transitions() { return transitions_.data(); }
  const znt_tpen_transition *ma_table_transitions() const { return transitions_.data(); }
  int nbr_types() const { return static_cast<int>(types_.size()); }
  const String *ma_table_types() const { return types_.data(); }
  int nbr_inputs() const { return static_cast<int>(inputs_.size()); }
  const znt_declaration_variables *ma_table_inputs() const { return inputs_.data(); }
  int nbr_outputs() const { return static_cast<int>(outputs_.size()); }
  const znt_declaration_variables *ma_table_outputs() const { return outputs_.data(); }
  int nbr_actions() const { return static_cast<int>(actions_.size()); }
  const String *ma_table_actions() const { return actions_.data(); }
  int nbr_locals() const { return static_cast<int>(locals_.size()); }
  const znt_declaration_variables *ma_table_locals() const { return locals_.data(); }
  int nbr_variables() const { return static_cast<int>(variables_.size()); }
  const znt_declaration_variables *ma_table_variables() const { return variables_.data(); }
  int nbr_sensors() const { return static_cast<int>(sensors_.size()); }
  const znt_declaration_variables *ma_table_sensors() const { return sensors_.data(); }
  int nbr_progs_externes() const { return static_cast<int>(runs_.size()); }
  const znt_declaration_progs *ma_table_progs_externes() const { return runs_.data(); }
  int nbr_functions() const { return static_cast<int>(functions_.size()); }
  const znt_declaration_functions *ma_table_functions() const { return functions_.data(); }
  int nbr_constants() const { return static_cast<int>(constants_.size()); }
  const znt_declaration_constants *ma_table_constants() const { return constants_.data(); }
  int nbr_pres() const { return static_cast<int>(pres_.size()); }
  const znt_declaration_pres *ma_table_pres() const { return pres_.data(); }

  // Connected components: lists of star idents (kinds 1 to 3).
  const std::list<list_int> &mes_composantes() const { return components_; }

  double largueur_max() const;
  double hauteur_max() const;
  // One value per component, in component order: the component frames.
  // The four lists at once (one pass over the chart instead of four).
  void SC_frames(std::vector<double> &xmin, std::vector<double> &ymin, std::vector<double> &xmax,
                 std::vector<double> &ymax) const;
  std::vector<double> SC_xmin() const;
  std::vector<double> SC_xmax() const;
  std::vector<double> SC_ymin() const;
  std::vector<double> SC_ymax() const;

  void def_nom_module(const String &name);
  void add_type(const String &name);
  void add_fin_etat(const znt_tpen_etat &state);
  void add_fin_transition(const znt_tpen_transition &transition);
  void add_fin_action(const String &text);
  void sup_etat(int ident);
  void sup_transition(int ident);
  void internal_raj_actions();
  void homogenise_boucles_etat(int ident);
  void normalise_diametre_etats();
  void update_simple_connexite();
  void raj_pre_post_transitions();
  void set_encapsulation() { encapsulated_ = 1; }

  // Whether an ident held by a star or transition names an existing star,
  // action or run. A chart file may hold others ("dangling" references): they
  // are kept as read and written back as read, and every reader of the chart
  // treats them as absent.
  bool valid_star_ident(int ident) const { return ident >= 0 && ident < nbr_etats(); }
  bool valid_action_ident(int ident) const { return ident >= 0 && ident < nbr_actions(); }
  bool valid_run_ident(int ident) const { return ident >= 0 && ident < nbr_progs_externes(); }
  // One line per star or transition holding dangling references, naming the
  // element and each missing ident; empty when there are none.
  std::vector<String> dangling_references() const;
  bool has_dangling_references() const;
  // A copy without them, for exports and checks: a run or action that does
  // not exist is left out, and so is a transition whose source or target does
  // not exist (it joins nothing that can be drawn or run; it is not taken for
  // an initial transition).
  znt_tpen_fichier without_dangling_references() const;
  void change_modif_signature();

  // Chart file writer; false when the file could not be written (a chart
  // without model kind is never written).
  bool put_znt(const String &path, const String &module_name) const;
  void put_znt(std::ostream &os, const String &module_name) const;
  // Exports: true when the whole file was written.
  bool put_xfig(const String &path, const String &module_name) const;
  bool put_ov(const String &path, const String &module_name) const;
  bool put_inkscape(const String &path, const String &module_name) const;

  // Checks: 1 when nothing was found, 0 otherwise; report cleared and filled.
  int test_determinisme(String &report) const;
  int test_exclusion_ES_et_coherence_type_definition_pre(String &report) const;
  // A relative run path is looked for in chart_folder (the folder of the
  // chart file, when known) first, then in the working directory.
  int test_external_progs_io(String &report, const String &chart_folder = "") const;
  // The dangling references, one line each.
  int test_references(String &report) const;

 protected:
  int kind_;
  String module_name_;
  int encapsulated_;
  int signature_;
  std::vector<znt_tpen_etat> states_;
  std::vector<znt_tpen_transition> transitions_;
  std::list<list_int> components_;
  std::vector<String> types_;
  std::vector<znt_declaration_variables> inputs_;
  std::vector<znt_declaration_variables> outputs_;
  std::vector<String> actions_;
  std::vector<znt_declaration_variables> locals_;
  std::vector<znt_declaration_variables> variables_;
  std::vector<znt_declaration_variables> sensors_;
  std::vector<znt_declaration_progs> runs_;
  std::vector<znt_declaration_functions> functions_;
  std::vector<znt_declaration_constants> constants_;
  std::vector<znt_declaration_pres> pres_;
};
