// A private X display for end-to-end tests of the built editor: a child
// process helper and the start of an Xvfb server of the test's own, so that
// neither other tests' windows nor their pointer moves interfere.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace test_support {

inline void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A child process of the test, ended (if still running) when it goes.
class child {
 public:
  child() = default;
  child(const child &) = delete;
  child &operator=(const child &) = delete;
  ~child() { stop(); }

  pid_t pid = -1;

  bool exited_within(int ms) {
    for (int waited = 0; pid > 0; waited += 50) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        return true;
      }
      if (waited >= ms) return false;
      pause_ms(50);
    }
    return true;
  }
  bool running() { return !exited_within(0); }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (!exited_within(3000)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
};

// Starts an X server of its own; its display number comes back through a
// pipe. The server never resets, which would write the number again.
inline bool start_display(child &server, std::string &display) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  server.pid = fork();
  if (server.pid == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-noreset",
           "-nolisten", "tcp", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes the number, then a line feed: read up to the line feed,
  // or it dies writing into a closed pipe.
  std::string number;
  char c;
  while (server.pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  display = ":" + number;
  return true;
}

// Runs xdotool on display, in folder; its standard output, trimmed.
inline std::string xdotool(const std::string &display, const std::string &folder,
                           const std::string &arguments) {
  std::string out = run_command("DISPLAY=" + display + " xdotool " + arguments, folder).out;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The first window on display whose name matches exactly, waiting up to ms;
// empty when none appears.
inline std::string window_named(const std::string &display, const std::string &folder,
                                const std::string &name, int ms) {
  for (int waited = 0; waited <= ms; waited += 100) {
    const std::string ids = xdotool(display, folder, "search --name '^" + name + "$'");
    if (!ids.empty()) return ids.substr(0, ids.find('\n'));
    pause_ms(100);
  }
  return "";
}

// Saves the whole screen of display as screenshots/NAME under the current
// folder (the build's test folder), for a person to look at; never fails a
// test.
inline void screenshot(const std::string &display, const std::string &folder,
                       const std::string &name) {
  mkdir("screenshots", 0755);
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return;
  run_command("DISPLAY=" + display + " import -window root '" + std::string(cwd) +
                  "/screenshots/" + name + "' 2>/dev/null || true",
              folder);
}

#ifdef ZENTIX_BIN
// Starts the built editor in folder on chart (none when empty), on display;
// its output goes to zentix.out and zentix.err there, its recent charts and
// recovery files to folder/state.
inline void start_editor(child &editor, const std::string &display, const std::string &folder,
                         const std::string &chart) {
  editor.pid = fork();
  if (editor.pid != 0) return;
  if (chdir(folder.c_str()) != 0) _exit(126);
  setenv("DISPLAY", display.c_str(), 1);
  setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
  if (!freopen("zentix.out", "w", stdout) || !freopen("zentix.err", "w", stderr)) _exit(125);
  if (chart.empty())
    execl(ZENTIX_BIN, ZENTIX_BIN, static_cast<char *>(nullptr));
  else
    execl(ZENTIX_BIN, ZENTIX_BIN, chart.c_str(), static_cast<char *>(nullptr));
  _exit(127);
}
#endif

// A window's pixels, read from a binary PPM that ImageMagick writes.
struct window_pixels {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool sheet_at(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * w + x);
    return rgb[i] == 0xC0 && rgb[i + 1] == 0xC0 && rgb[i + 2] == 0xC0;
  }
  // The white of a star's disc.
  bool white_at(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * w + x);
    return rgb[i] == 0xFF && rgb[i + 1] == 0xFF && rgb[i + 2] == 0xFF;
  }
};

inline window_pixels grab(const std::string &display, const std::string &folder, const std::string &window) {
  window_pixels p;
  run_command("DISPLAY=" + display + " import -window " + window + " -depth 8 shot.ppm", folder);
  std::ifstream in(folder + "/shot.ppm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.w >> p.h >> maxval;
  in.get();
  if (magic != "P6" || p.w <= 0 || p.h <= 0) return window_pixels{};
  p.rgb.resize(3 * static_cast<std::size_t>(p.w) * p.h);
  in.read(reinterpret_cast<char *>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  return p;
}

}  // namespace test_support
