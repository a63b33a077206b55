// The chart view: the chart document plus what the editor needs to show and
// edit it (scale, scrolling, sheet widget, highlight, mouse-press record,
// mode), and the sheet widget that forwards mouse events to it.
#pragma once

#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "edit/chart_edits.h"
#include "editor/vision_sheet.h"
#include "model/znt_norm.h"

class visusynccharts;

// The widget that shows a chart view and forwards its mouse events.
class OFL_feuille : public Fl_Widget {
 public:
  OFL_feuille(int x, int y, int w, int h, const char *label = nullptr);

  void link(visusynccharts *view) { view_ = view; }
  visusynccharts *linked_view() const { return view_; }

  void draw() override;
  int handle(int event) override;

 private:
  int last_x_;
  int last_y_;
  int button_ = 0;  // the button of the press under way
  visusynccharts *view_ = nullptr;
};

// Text size for a scale (pixels per sheet unit); 0 means no text.
int scale2font_size(int scale);

// 1 when (px, py) lies on the segment (x1, y1)-(x2, y2) within tol pixels.
int point_dans_segment(double px, double py, double x1, double y1, double x2, double y2,
                       double tol);

// Colour index of highlighted stars and transitions (red).
constexpr int view_highlight_colour = 88;
// Colour indexes of selected stars (their fill) and transitions (blue).
constexpr int view_selected_star_colour = 223;
constexpr int view_selected_colour = 216;

// One entry of the sheet's context menu: its label ("/" opens a submenu),
// what it does and its argument (a run ident, a priority code).
struct view_context_item {
  enum command { edit, remove, connect, run, priority, paste, select_all };
  String label;
  command what;
  int value = 0;
};

// What a redraw's index depends on: the chart's signature and the cheap
// facts every edit changes along with it.
struct view_draw_key {
  int signature = 0;
  int stars = 0;
  int transitions = 0;
  int actions = 0;
  int runs = 0;
  int kind = 0;
  int scale = 0;
  size_t components = 0;
  const void *star_table = nullptr;
  const void *transition_table = nullptr;
  bool operator==(const view_draw_key &o) const {
    return signature == o.signature && stars == o.stars && transitions == o.transitions &&
           actions == o.actions && runs == o.runs && kind == o.kind && scale == o.scale &&
           components == o.components && star_table == o.star_table &&
           transition_table == o.transition_table;
  }
  bool operator!=(const view_draw_key &o) const { return !(*this == o); }
};

// What the whole redraw keeps while the chart's geometry and the scale stay
// as they were: the pixel boxes of stars and transitions (relative to the
// sheet origin) in a uniform grid, and the component frames. A redraw then
// looks only at the cells the sheet shows.
struct view_draw_index {
  bool valid = false;
  view_draw_key built;  // what the index was built for
  view_draw_key seen;   // the chart at the previous redraw
  // The grid: cell side in pixels, top-left corner, size in cells.
  double cell = 1;
  double left = 0;
  double top = 0;
  int columns = 0;
  int rows = 0;
  // Items of cell c: entries[starts[c]] to entries[starts[c + 1] - 1]; a
  // star is its ident, a transition the number of stars plus its ident.
  std::vector<int> starts;
  std::vector<int> entries;
  // Items looked at on every redraw: boxes too wide for the grid or not finite.
  std::vector<int> everywhere;
  std::vector<double> xmin, ymin, xmax, ymax;  // component frames
  std::vector<int> hits;                       // scratch of a redraw
};

class visusynccharts : public znt_tpen_fichier {
 public:
  // Modes.
  static constexpr int mode_insert = 1;
  static constexpr int mode_edit = 2;
  static constexpr int mode_move = 3;
  static constexpr int mode_delete = 4;
  // Highlight kinds.
  static constexpr int hl_none = 0;
  static constexpr int hl_star = 1;
  static constexpr int hl_transition = 2;
  static constexpr int hl_label = 3;

  visusynccharts();
  explicit visusynccharts(const znt_tpen_fichier &document);
  visusynccharts(const visusynccharts &other);  // snapshot copy: no sheet
  visusynccharts &operator=(const visusynccharts &) = delete;
  ~visusynccharts() override;

  // Life cycle and placement in a window.
  void clear();
  void fl_add_visusynccharts(Fl_Window *window, int x, int y, int w, int h, int value,
                             int scale);
  void fl_sup_visusynccharts();
  void change_scale(int scale) { scale_ = scale; }
  void change_mode(int mode) { mode_ = mode; }
  void xforms_hslide(int offset) { hscroll_ = offset; }
  void xforms_vslide(int offset) { vscroll_ = offset; }
  void xforms_redraw(int scale);
  int correct_initialisation();

  // Saving and exports, each with the output path and the module name;
  // false when the file could not be written.
  bool sauve(const String &file_name, const String &module_name);
  bool export_xfig(const String &file_name, const String &module_name);
  bool export_ov(const String &file_name, const String &module_name);
  bool export_inkscape(const String &file_name, const String &module_name);

  // Drawing.
  void xforms_draw();
  void step_xforms_draw(int star, int colour);
  void step_xforms_undraw(int star);
  void actions_xforms_draw(int star, int colour);
  void trans_xforms_draw(int transition, int kind, int colour);
  void cond_trans_xforms_draw(int transition, int colour);
  void transp_xforms_draw(int transition, int colour);
  void trans_xforms_undraw(int transition, int kind);
  void cond_trans_xforms_undraw(int transition);
  int step_xforms_highlight(int star, int x, int y);
  int trans_xforms_highlight(int transition, int x, int y);
  int cond_trans_xforms_highlight(int transition, int x, int y);
  void xforms_unhighlight();

  // Mouse gestures (window pixels) and the moves they make. shift toggles
  // the selection in move mode; a double click opens the item's dialog.
  void push(int x, int y) { push(x, y, false, false); }
  void push(int x, int y, bool shift, bool double_click);
  void release(int x, int y);
  void motion(int x, int y);
  void drag(int x, int y, int dx, int dy);
  void step_xforms_move(int star, int x, int y);
  void trans_xforms_move(int transition, int x, int y);
  void cond_trans_xforms_move(int transition, int x, int y);

  // Edit mode: open the star or transition dialog on an item and, when it is
  // accepted, store the result (one undo step) and redraw.
  void edit_star(int star);
  void edit_transition(int transition);

  // The edit history of this chart, and its two moves; the selection is
  // dropped, the mode and the chart's file stay.
  edit_history &history() { return history_; }
  bool undo();
  bool redo();

  // The selection (move mode): stars and transitions drawn highlighted.
  const std::set<int> &selected_stars() const { return selected_stars_; }
  const std::set<int> &selected_transitions() const { return selected_transitions_; }
  bool star_selected(int star) const { return selected_stars_.count(star) != 0; }
  bool transition_selected(int t) const { return selected_transitions_.count(t) != 0; }
  void select_all();
  void clear_selection();
  // Removes the selected stars, their transitions and the selected
  // transitions as one step.
  bool delete_selection();
  // The selected stars with the transitions among them as chart-file text
  // (empty when no star is selected).
  String copy_selection() const;
  // Pastes chart-file text as one step, offset from where it was copied;
  // the pasted stars become the selection. The declarations not added are
  // shown in the Messages window. False when the text is no chart, which a
  // message box says.
  bool paste_text(const String &text);

  // The sheet's context menu on the item under the pointer (kind and index
  // as the highlight): its entries, and what picking one does.
  std::vector<view_context_item> context_items(int kind, int index) const;
  void context_command(const view_context_item &item, int kind, int index);
  // Opens the context menu at the window point (x, y); nothing is created
  // unless an entry is picked.
  void context_menu(int x, int y);
  // A star chosen as the source of the next transition ("Add transition
  // from here"): the next press on a star ends it there; -1 when none.
  int connect_source() const { return connect_from_; }
  // Tests pick context menu entries through this hook instead of a popup:
  // it gets the entries and returns the index picked, or -1.
  static int (*context_menu_hook)(const std::vector<view_context_item> &items);

  // Declaration commands of the I/O and Types menus.
  void inputs_handling();
  void outputs_handling();
  void locals_handling();
  void progs_handling();
  void functions_handling();
  void constants_handling();
  void variables_handling();
  void pres_handling();
  void sensors_handling();
  void types_handling();

  // View state.
  int mon_echelle() const { return scale_; }
  int mon_hscroll() const { return hscroll_; }
  int mon_vscroll() const { return vscroll_; }
  int mon_mode() const { return mode_; }
  int highlight_kind() const { return highlight_kind_; }
  int highlight_index() const { return highlight_index_; }
  int press_kind() const { return press_kind_; }
  int press_index() const { return press_index_; }
  unsigned star_counter() const { return star_counter_; }
  // The file the chart was loaded from or last saved to (empty for a chart
  // never saved); snapshots keep it, so that Und never leaves another
  // chart's file as the one Save writes.
  const String &chart_path() const { return path_; }
  void set_chart_path(const String &path) { path_ = path; }
  // A rubber band is under way.
  bool band_active() const { return gesture_ == gesture_band; }
  OFL_feuille *ma_feuille() const { return sheet_; }
  Fl_Window *ma_fenetre() const { return window_; }
  OFL_vision_sheet &ma_vision() { return vision_; }

 private:
  // Star hit tests, then transition hit tests; the last hit is the highlight.
  void highlight_star_or_transition(int x, int y);
  // Press in move mode: selects, and starts moving or a rubber band.
  void push_move(int x, int y, bool shift);
  void release_insert(int x, int y);
  void release_band(int x, int y);
  void toggle(std::set<int> &set, int ident);
  void open_dialog(int kind, int index);
  // The selection after the chart's tables changed under it: idents that
  // no longer exist leave it.
  void prune_selection();
  void redraw_now();
  // Undo (forward false) or redo.
  bool step_history(bool forward);
  void end_gesture();
  // The pointer's sheet unit snapped to whole units.
  int snapped_x(int x) const;
  int snapped_y(int y) const;
  // Whether the redraw's index fits the chart: rebuilt when the chart or
  // the scale changed and then stayed so for two redraws (a drag changes the
  // chart at every redraw: indexing each step would cost more than it saves).
  bool renew_draw_index();
  // Sheet origin in window pixels (sheet position less the scroll offsets).
  double origin_x() const;
  double origin_y() const;

  unsigned background_ = 49;
  int scale_ = 30;
  int hscroll_ = 0;
  int vscroll_ = 0;
  OFL_feuille *sheet_ = nullptr;
  Fl_Window *window_ = nullptr;
  OFL_vision_sheet vision_;
  int highlight_kind_ = 0;
  int highlight_index_ = 0;
  int press_kind_ = 0;
  int press_index_ = 0;
  int press_x_ = 0;
  int press_y_ = 0;
  int mode_ = 1;
  unsigned star_counter_ = 0;
  // The gesture of the press under way.
  enum gesture_kind { gesture_none, gesture_stars, gesture_point, gesture_label, gesture_band };
  gesture_kind gesture_ = gesture_none;
  // A press is under way (its release has not come).
  bool pressed_ = false;
  // The press was used up (a dialog opened, an undo came): its release does
  // nothing.
  bool press_used_ = false;
  std::unique_ptr<star_move> move_;
  double move_start_x_ = 0, move_start_y_ = 0;  // the pressed star's centre
  std::unique_ptr<edit_checkpoint> drag_checkpoint_;
  int band_x_ = 0, band_y_ = 0;  // the band's other corner; the press is the first
  bool band_shift_ = false;
  int connect_from_ = -1;
  std::set<int> selected_stars_, selected_transitions_;
  // Consecutive pastes of the same text land one unit further each time.
  String last_paste_;
  int paste_count_ = 0;
  edit_history history_;
  String path_;
  view_draw_index draw_index_;
};
