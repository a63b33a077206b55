// Small helpers shared by the tests: temporary folders, whole-file reads,
// running the built binary.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// A fresh folder under /tmp, removed with its content at destruction.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/zentix_test_XXXXXX";
    char *p = mkdtemp(tmpl);
    path_ = p ? p : "/tmp";
  }
  ~TempDir() {
    std::string cmd = "rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A SyncCharts chart whose run T3 is the chart sub/t3.znt beside it, with
// the same (empty) interface: written at both places, the chart is its own
// run's chart.
inline const char *const chart_with_run =
    "Name: r8 : synccharts_model:;\n\nType:\npure\n;\n\nInput:\n;\n\n"
    "Sensor:\n;\n\nOutput:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n"
    "\"sub\": t3: T3: \nInput:\n;\nSensor:\n;\nOutput:\n;\n\n;\n\nFunction:\n;\n\n"
    "Constant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n"
    "NS: \"s0\" 1 1 : -1 :  \n;\n\nTransition:\n"
    "From: -1 To: 0 Type: 1 By: 0,0 : 0.5 0.5 0 \"\" / \n;\n";

inline bool file_exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_file(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Result of a shell command: exit status and what it wrote.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a shell command line in dir, capturing standard output and error.
inline RunResult run_command(const std::string &command, const std::string &dir) {
  RunResult r;
  std::string out = dir + "/.stdout", err = dir + "/.stderr";
  std::string full = "cd '" + dir + "' && " + command + " >'" + out + "' 2>'" + err + "'";
  int raw = std::system(full.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

#if defined(ZENTIX_BIN) && defined(ZENTIX_EXAMPLES)
// A temporary folder holding copies of the example charts, where the built
// binary runs as in batch mode, with no display to open a window on.
class ExamplesCopy {
 public:
  ExamplesCopy()
      : copied_(run_command(std::string("cp '") + ZENTIX_EXAMPLES + "'/*.znt .", dir.path())
                    .status == 0) {}
  bool copied() const { return copied_; }
  RunResult zentix(const std::string &arguments) const {
    return run_command(std::string("env -u DISPLAY '") + ZENTIX_BIN + "' " + arguments,
                       dir.path());
  }

  TempDir dir;

 private:
  bool copied_;
};
#endif

// Makes an existing folder read-only for this process while it lives: its
// mode without write permission, or for root (who writes anywhere) a
// read-only bind mount of it. made() is false when neither can be done here.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string &folder) : folder_(folder) {
    if (geteuid() != 0) {
      made_ = chmod(folder.c_str(), 0555) == 0;
      return;
    }
    mounted_ = run_command("mount --bind '" + folder + "' '" + folder +
                               "' 2>/dev/null && mount -o remount,bind,ro '" + folder +
                               "' 2>/dev/null",
                           "/")
                   .status == 0;
    if (!mounted_) run_command("umount '" + folder + "' 2>/dev/null", "/");
    made_ = mounted_;
  }
  ~ReadOnlyFolder() {
    if (mounted_) run_command("umount '" + folder_ + "'", "/");
    chmod(folder_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder &) = delete;
  ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
  bool made() const { return made_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  bool made_ = false;
};

}  // namespace test_support
