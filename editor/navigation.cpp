// Moving about the sheet: extent, zoom around a point, fit, scroll, wheel
// and middle-button pan.
#include "editor/navigation.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cmath>

#include "editor/zentix_int_lien.h"

namespace {

// The callback installed by set_navigation_listener; it stays empty until then, and moved() skips
// it while empty.
std::function<void(visusynccharts &)> listener;

// Pixels one wheel notch scrolls.
const int wheel_step = 40;
// Margin kept around a fitted chart, in pixels.
const int fit_margin = 10;

// The middle-button pan under way: where it started.
bool panning = false;
// pan_x and pan_y hold the pointer's window position at the middle-button press, and pan_h and
// pan_v the scroll offsets at that moment. Each drag scrolls from these by the pointer's total
// movement since the press, not from the previous drag event.
int pan_x = 0, pan_y = 0, pan_h = 0, pan_v = 0;

// Grows b to cover the rectangle, and ignores the rectangle if any coordinate is NaN or infinite.
// The first rectangle replaces an empty box outright; otherwise the box's zero corners would be
// counted.
void add(chart_box &b, double left, double top, double right, double bottom) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) ||
      !std::isfinite(bottom))
    return;
  if (b.empty) {
    b = {left, top, right, bottom, false};
    return;
  }
  b.left = std::min(b.left, left);
  b.top = std::min(b.top, top);
  b.right = std::max(b.right, right);
  b.bottom = std::max(b.bottom, bottom);
}

void moved(visusynccharts &view) {
  view.xforms_redraw(view.mon_echelle());
  if (listener) listener(view);
}

}  // namespace

chart_box chart_extent(const znt_tpen_fichier &chart) {
  chart_box b;
  for (int i = 0; i < chart.nbr_etats(); ++i) {
    const znt_tpen_etat &e = chart.ma_table_etats()[i];
    // The star's box runs from 2.5 r above its centre to r below it, which leaves 1.5 r above the
    // circle for the name. For example, diameter 2 at (10, 10) gives r = 1 and the box (9, 7.5) to
    // (11, 11).
    const double r = e.mon_diametre() / 2;
    // The name sits above the circle.
    add(b, e.ma_posx() - r, e.ma_posy() - 2.5 * r, e.ma_posx() + r, e.ma_posy() + r);
  }
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_tpen_transition &t = chart.ma_table_transitions()[i];
    const std::vector<double> &p = t.liste_positions();
    // Positions are flat x, y pairs, and k + 1 < size skips a trailing odd value. Each control
    // point is added as a box of zero size.
    for (std::size_t k = 0; k + 1 < p.size(); k += 2) add(b, p[k], p[k + 1], p[k], p[k + 1]);
    // A label's width is estimated from its characters, as the model does.
    const double width = (t.ma_receptivite().size() + 2) / 3.4;
    add(b, t.posx_receptivite(), t.posy_receptivite(), t.posx_receptivite() + width,
        t.posy_receptivite() + 0.5);
  }
  return b;
}

// The binary searches need OFD_editeur::scales in ascending order. Up takes the first scale
// strictly greater, down the last strictly smaller. With scales 5, 10, 20: from 12, up gives 20
// and down gives 10; from 20, up stays at 20.
int next_zoom_scale(int scale, int direction) {
  const int *first = OFD_editeur::scales, *last = first + OFD_editeur::nb_scales;
  if (direction > 0) {
    const int *up = std::upper_bound(first, last, scale);
    return up == last ? scale : *up;
  }
  const int *down = std::lower_bound(first, last, scale);
  return down == first ? scale : *(down - 1);
}

void zoom_view_at(visusynccharts &view, int scale, int px, int py) {
  const int old = view.mon_echelle();
  scale = std::clamp(scale, min_view_scale, max_view_scale);
  OFL_feuille *sheet = view.ma_feuille();
  // With old <= 0 the division below would fail, and without a sheet there is no origin. In both
  // cases only the scale changes and the scroll is left alone.
  if (scale == old || old <= 0 || !sheet) {
    view.change_scale(scale);
    return;
  }
  // The sheet point under the pixel, before and after.
  const double u = double(px - sheet->x() + view.mon_hscroll()) / old;
  const double v = double(py - sheet->y() + view.mon_vscroll()) / old;
  view.change_scale(scale);
  view.xforms_hslide(static_cast<int>(std::lround(u * scale - (px - sheet->x()))));
  view.xforms_vslide(static_cast<int>(std::lround(v * scale - (py - sheet->y()))));
}

int fit_scale(const chart_box &extent, int w, int h) {
  if (extent.empty) return OFD_editeur::scales[OFD_editeur::default_zoom];
  // The 1e-9 floor keeps a single point or a flat chart from dividing by zero; the huge quotient
  // is then clamped to max_view_scale.
  const double width = std::max(extent.right - extent.left, 1e-9);
  const double height = std::max(extent.bottom - extent.top, 1e-9);
  // Example: extent 30 x 10 on a 320 x 200 sheet gives min(300 / 30, 180 / 10) = 10. A sheet
  // smaller than its margins gives a negative value, which the clamp raises to min_view_scale.
  const double fits = std::min((w - 2 * fit_margin) / width, (h - 2 * fit_margin) / height);
  return std::clamp(static_cast<int>(std::floor(fits)), min_view_scale, max_view_scale);
}

void fit_view(visusynccharts &view) {
  OFL_feuille *sheet = view.ma_feuille();
  if (!sheet) return;
  const chart_box extent = chart_extent(view);
  const int scale = fit_scale(extent, sheet->w(), sheet->h());
  view.change_scale(scale);
  if (extent.empty) {
    view.xforms_hslide(0);
    view.xforms_vslide(0);
  } else {
    // Centred: the middle of the chart at the middle of the sheet.
    const double cx = (extent.left + extent.right) / 2, cy = (extent.top + extent.bottom) / 2;
    // The scroll puts the chart's centre at the middle of the sheet. Example: cx 15 at scale 10 on
    // a 320-pixel sheet gives 150 - 160 = -10.
    view.xforms_hslide(static_cast<int>(std::lround(cx * scale - sheet->w() / 2.0)));
    view.xforms_vslide(static_cast<int>(std::lround(cy * scale - sheet->h() / 2.0)));
  }
  // Redraws at the new scale; unlike moved(), the listener is not called here.
  view.xforms_redraw(scale);
}

void scroll_view(visusynccharts &view, int dx, int dy) {
  view.xforms_hslide(view.mon_hscroll() + dx);
  view.xforms_vslide(view.mon_vscroll() + dy);
}

int sheet_navigation_event(visusynccharts &view, int event) {
  switch (event) {
    case FL_MOUSEWHEEL: {
      const int dx = Fl::event_dx(), dy = Fl::event_dy();
      // Ctrl is tested before Shift, so Ctrl+Shift zooms.
      if (Fl::event_state(FL_CTRL)) {
        // Wheel up zooms in.
        const int step = dy != 0 ? -dy : -dx;
        // With no motion the event is consumed, but nothing moves and the listener is not called.
        if (step == 0) return 1;
        zoom_view_at(view, next_zoom_scale(view.mon_echelle(), step), Fl::event_x(),
                     Fl::event_y());
      } else if (Fl::event_state(FL_SHIFT)) {
        scroll_view(view, (dy != 0 ? dy : dx) * wheel_step, 0);
      } else {
        scroll_view(view, dx * wheel_step, dy * wheel_step);
      }
      // Every wheel branch ends here: a redraw at the current scale, then the listener.
      moved(view);
      return 1;
    }
    case FL_PUSH:
      // Other buttons return 0, so other handlers still receive them.
      if (Fl::event_button() != FL_MIDDLE_MOUSE) return 0;
      panning = true;
      pan_x = Fl::event_x();
      pan_y = Fl::event_y();
      pan_h = view.mon_hscroll();
      pan_v = view.mon_vscroll();
      return 1;
    case FL_DRAG:
      if (!panning) return 0;
      // Dragging 30 pixels right lowers the horizontal scroll by 30, so the sheet follows the
      // pointer.
      view.xforms_hslide(pan_h - (Fl::event_x() - pan_x));
      view.xforms_vslide(pan_v - (Fl::event_y() - pan_y));
      moved(view);
      return 1;
    case FL_RELEASE:
      // Releasing any other button during a pan is not consumed, and the pan goes on.
      if (!panning || Fl::event_button() != FL_MIDDLE_MOUSE) return 0;
      panning = false;
      return 1;
    default:
      return 0;
  }
}

void set_navigation_listener(std::function<void(visusynccharts &)> l) { listener = std::move(l); }
