// End to end: the real zentix binary driven by xdotool as a user would (File
// menu, New SyncCharts, Name, Save, Quit), with a screenshot of its window
// kept beside the tests as an artifact. It runs on an X display of its own,
// so that no other test's window or input gets in its way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;
using test_support::write_file;

// The user's session, as a shell script: $1 is the binary, $2 the screenshot.
// It opens the File menu by a click on its button and walks it by keys.
const char *const session = R"(set -e
"$1" >zentix.out 2>&1 &
pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid --name '^zentix$' | head -n 1)
echo "window $win"
sleep 0.5
file_menu() { xdotool mousemove --window "$win" 35 20 click 1; sleep 0.4; xdotool key "$@"; }
file_menu Down Right Down Down Down Return; sleep 0.4
echo "new synccharts"
file_menu Down Down Return; sleep 0.6
xdotool type --delay 30 demo; xdotool key Return; sleep 0.4
echo "named"
file_menu Down Down Down Down Return
timeout 20 xdotool search --sync --onlyvisible --name '^save znt file$' >/dev/null
sleep 0.5; xdotool key Return; sleep 0.6
echo "saved"
import -window "$win" "$2"
file_menu Up Return
for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "still running after Quit"; kill $pid; exit 1; fi
status=0
wait $pid || status=$?
echo "exit status $status"
)";

TEST(GuiEndToEnd, NewSyncChartsNamedSavedAndQuit) {
  for (const char *tool : {"xvfb-run", "xdotool", "import"})
    ASSERT_EQ(std::system((std::string("command -v ") + tool + " >/dev/null").c_str()), 0)
        << tool << " is missing";
  TempDir dir;
  write_file(dir.file("session.sh"), session);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string screenshot = std::string(cwd) + "/gui_e2e_zentix.png";

  const test_support::RunResult r = run_command(
      "xvfb-run -a -s '-screen 0 1280x1024x24' sh session.sh '" ZENTIX_BIN "' '" + screenshot + "'",
      dir.path());
  const std::string trace = r.out + r.err + "--- zentix:\n" + read_file(dir.file("zentix.out"));
  ASSERT_EQ(r.status, 0) << trace;
  EXPECT_NE(r.out.find("exit status 0\n"), std::string::npos) << trace;
  EXPECT_TRUE(test_support::file_exists(screenshot));

  const std::string saved = read_file(dir.file("demo.znt"));
  ASSERT_FALSE(saved.empty()) << trace;
  EXPECT_EQ(saved.substr(0, saved.find('\n')), "Name: demo : synccharts_model:;");
  EXPECT_NE(saved.find("Type:\nboolean,\ninteger,\nfloat,\ndouble,\nstring\n;\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("\nStar:\n;\n\nTransition:\n;\n"), std::string::npos) << saved;
}

}  // namespace
