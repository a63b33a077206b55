// Moving about the sheet: the chart's extent, zoom around a point, zoom to
// fit, scrolling, and the wheel and middle-button gestures of the sheet.
#pragma once

#include <functional>

#include "editor/visu.h"

// A box in sheet units; empty for a chart with nothing to show.
struct chart_box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;
};

// Stars (their circles), control points and condition labels.
chart_box chart_extent(const znt_tpen_fichier &chart);

// Smallest and largest scale (pixels per sheet unit) the view may take.
constexpr int min_view_scale = 1;
constexpr int max_view_scale = 50;

// The next zoom scale up (direction > 0) or down from scale among the
// button scales; scale itself when there is none that way.
int next_zoom_scale(int scale, int direction);

// Sets the scale, keeping the sheet point under the window pixel (px, py)
// in place.
void zoom_view_at(visusynccharts &view, int scale, int px, int py);

// The largest scale at which the whole chart fits on a sheet of w x h
// pixels with a margin, at least min_view_scale.
int fit_scale(const chart_box &extent, int w, int h);

// Scales and scrolls the view so that the whole chart shows, centred.
void fit_view(visusynccharts &view);

// Moves the view by (dx, dy) pixels.
void scroll_view(visusynccharts &view, int dx, int dy);

// The wheel (scroll; Shift: sideways; Ctrl: zoom around the pointer) and
// the middle button (pan) on a sheet; 1 when the event was one of them.
int sheet_navigation_event(visusynccharts &view, int event);

// Called after a wheel or pan gesture moved or scaled a view (the editor
// follows with its scrollbars); nullptr for none.
void set_navigation_listener(std::function<void(visusynccharts &)> listener);
