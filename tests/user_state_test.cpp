// The user's state folder and the recent-charts list kept there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_support.h"
#include "util/user_state.h"

namespace {

using test_support::read_file;
using test_support::TempDir;

// Sets an environment variable for the test's length (nullptr: unset).
class scoped_env {
 public:
  scoped_env(const char *name, const char *value) : name_(name) {
    // Copied now, since the pointer getenv returns may not survive the setenv below; the
    // destructor restores it.
    if (const char *old = std::getenv(name)) old_ = std::make_unique<std::string>(old);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~scoped_env() {
    // A variable unset at construction is unset again rather than left empty.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Not copied: the name passed in must outlive the object.
  const char *name_;
  std::unique_ptr<std::string> old_;
};

TEST(StateFolder, XdgStateHomeElseHome) {
  // XDG_STATE_HOME counts only when set, non-empty and absolute; otherwise HOME/.local/state is
  // used, and with neither the folder is empty.
  const struct {
    const char *state, *home, *folder;
  } cases[] = {{"/s", "/h", "/s/zentix"},
               {nullptr, "/h", "/h/.local/state/zentix"},
               {"relative", "/h", "/h/.local/state/zentix"},  // must be absolute
               {"", "/h", "/h/.local/state/zentix"},
               {nullptr, nullptr, ""}};
  for (const auto &c : cases) {
    // Destroyed at the end of each pass, so every case starts from the environment the test began
    // with.
    scoped_env state("XDG_STATE_HOME", c.state), home("HOME", c.home);
    EXPECT_EQ(zentix_state_folder(), c.folder) << (c.state ? c.state : "-");
  }
}

TEST(RecentCharts, NewestFirstWithoutRepeatsEightAtMost) {
  TempDir dir;
  scoped_env state("XDG_STATE_HOME", dir.path().c_str());
  EXPECT_TRUE(recent_charts().empty());
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(remember_recent_chart("/c/" + std::to_string(i) + ".znt"));
  // Ten charts then 5 again: 5 moves to the front without a second copy, and 1 and 0, the oldest,
  // fall off the eight.
  ASSERT_TRUE(remember_recent_chart("/c/5.znt"));
  EXPECT_EQ(recent_charts(),
            (std::vector<String>{"/c/5.znt", "/c/9.znt", "/c/8.znt", "/c/7.znt", "/c/6.znt",
                                 "/c/4.znt", "/c/3.znt", "/c/2.znt"}));
  // Relative paths are kept from the working folder.
  ASSERT_TRUE(remember_recent_chart("./here.znt"));
  EXPECT_EQ(recent_charts().front(), my_current_directory() + "/here.znt");
  EXPECT_EQ(absolute_path("."), my_current_directory());
  EXPECT_EQ(absolute_path("a/b.znt"), my_current_directory() + "/a/b.znt");
  EXPECT_EQ(absolute_path("/a/b.znt"), "/a/b.znt");
  // The list lives in zentix/recent under the state folder, one path per line, newest first.
  EXPECT_EQ(read_file(dir.file("zentix/recent")).substr(0, recent_charts().front().size() + 1),
            recent_charts().front() + "\n");
}

}  // namespace
