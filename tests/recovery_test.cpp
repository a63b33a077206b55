// Recovery files: what an editor leaves in the state folder and which of
// them the next editor is offered.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <sstream>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_recovery.h"
#include "test_support.h"
#include "util/safe_write.h"
#include "util/user_state.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char *old = std::getenv("XDG_STATE_HOME")) old_ = old;
    setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
    folder = dir.file("zentix");
  }
  void TearDown() override {
    if (old_.empty())
      unsetenv("XDG_STATE_HOME");
    else
      setenv("XDG_STATE_HOME", old_.c_str(), 1);
  }
  // Files as a process pid left them, written at time seconds.
  void leave(int pid, const String &module, long time) {
    ASSERT_TRUE(make_folders(folder));
    const String base = folder + "/recovery-" + std::to_string(pid);
    write_file(base + ".znt", chart_text(module));
    write_file(base + ".info", "path /charts/" + module + ".znt\nmodule " + module + "\n");
    struct utimbuf t = {time, time};
    utime((base + ".znt").c_str(), &t);
  }
  static String chart_text(const String &module) {
    znt_tpen_fichier chart(module, 3, {"boolean"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    std::ostringstream os;
    chart.put_znt(os, module);
    return os.str();
  }
  static int ended_process() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
  }

  TempDir dir;
  String folder;
  String old_;
};

// Offered: what ended processes left, newest first; never what a running
// process (this one, or init) keeps, nor a chart without its info file.
TEST_F(Recovery, OfferedOnlyWhatEndedProcessesLeftNewestFirst) {
  const int older = ended_process(), newer = ended_process();
  leave(older, "older", 1000);
  leave(newer, "newer", 2000);
  leave(1, "running", 3000);
  const int orphan = ended_process();
  leave(orphan, "orphan", 4000);
  std::remove((folder + "/recovery-" + std::to_string(orphan) + ".info").c_str());
  znt_tpen_fichier mine("mine", 3, {"boolean"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  ASSERT_TRUE(write_recovery(mine, "/charts/mine.znt"));

  const std::vector<znt_recovery> found = find_recoveries();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].process, newer);
  EXPECT_EQ(found[0].own_path, "/charts/newer.znt");
  EXPECT_EQ(found[0].module, "newer");
  EXPECT_EQ(found[0].written, 2000);
  EXPECT_EQ(found[1].process, older);
  std::unique_ptr<znt_tpen_fichier> back = load_recovery(found[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->mon_nom_module(), "newer");

  discard_recovery(found[0]);
  EXPECT_FALSE(file_exists(found[0].chart_file));
  EXPECT_FALSE(file_exists(found[0].info_file));
  EXPECT_EQ(find_recoveries().size(), 1u);
}

// This process's recovery: written whole through the safe write path,
// replaced by the next write, removed at the end.
TEST_F(Recovery, OwnRecoveryIsReplacedAndRemoved) {
  const String base = folder + "/recovery-" + std::to_string(getpid());
  znt_tpen_fichier chart("", 0, {"bool"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  ASSERT_TRUE(write_recovery(chart, ""));
  EXPECT_EQ(read_file(base + ".info"), "path \nmodule \n");
  // A chart not yet named is written under a placeholder name.
  EXPECT_EQ(read_file(base + ".znt").substr(0, 30), "Name: unnamed : basic_model:;\n");
  chart.def_nom_module("named");
  ASSERT_TRUE(write_recovery(chart, "/x/named.znt"));
  EXPECT_EQ(read_file(base + ".info"), "path /x/named.znt\nmodule named\n");
  remove_recovery();
  EXPECT_FALSE(file_exists(base + ".znt"));
  EXPECT_FALSE(file_exists(base + ".info"));
}

// Without a state folder nothing is written, and the reason is given.
TEST_F(Recovery, NoStateFolderIsAReasonNotACrash) {
  unsetenv("XDG_STATE_HOME");
  const char *home = std::getenv("HOME");
  const String saved = home ? home : "";
  unsetenv("HOME");
  znt_tpen_fichier chart("m", 3, {"boolean"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  EXPECT_FALSE(write_recovery(chart, ""));
  EXPECT_EQ(last_write_error(), "no state folder: neither XDG_STATE_HOME nor HOME");
  EXPECT_TRUE(find_recoveries().empty());
  if (home) setenv("HOME", saved.c_str(), 1);
}

}  // namespace
