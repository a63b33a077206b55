// A bare FLTK program: one window with a button, the toolkit's own loop.
// The idle figures of the editor are compared with this one's
// (bench/idle_cpu.sh).
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>

int main(int argc, char **argv) {
  Fl_Window window(1000, 600, "idle_fltk");
  Fl_Button button(20, 20, 60, 30, "File");
  window.end();
  window.show(argc, argv);
  return Fl::run();
}
