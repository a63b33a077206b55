// Replacing a file safely: whatever stops a write (full disk, read-only
// folder, a folder in the way, an I/O error, the writer killed), the old file
// stays byte for byte, no temporary file is left, and the reason is given.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"
#include "util/safe_write.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;
using test_support::write_file;

const std::string old_content = "the old file, which must survive\n";

// Names in a folder, "." and ".." left out, sorted.
std::vector<std::string> folder_entries(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A chart whose file is larger than several write chunks.
std::unique_ptr<znt_tpen_fichier> large_chart(int stars) {
  auto chart = std::make_unique<znt_tpen_fichier>();
  chart->def_modele(3);
  chart->def_nom_module("big");
  for (int i = 0; i < stars; ++i) {
    chart->add_fin_etat(znt_tpen_etat(1, "star_" + std::to_string(i), i % 100, i / 100.0,
                                      znt_run_instance(-1, "")));
  }
  return chart;
}

// Clears the test seams whatever a test leaves behind.
class SafeWrite : public testing::Test {
 protected:
  void TearDown() override {
    safe_write_inject_fault(safe_write_step::create, 0);
    safe_write_after_chunk(nullptr);
    safe_write_named_temporary_only(false);
    safe_write_observe(nullptr);
  }
};

// A small file system of its own (only where this process may mount one),
// unmounted at the end.
class small_mount {
 public:
  small_mount(const std::string &folder, const std::string &size) : folder_(folder) {
    mkdir(folder.c_str(), 0755);
    mounted_ = run_command("mount -t tmpfs -o size=" + size + " tmpfs '" + folder + "' 2>/dev/null",
                           "/")
                   .status == 0;
  }
  ~small_mount() {
    if (mounted_) run_command("umount '" + folder_ + "'", "/");
  }
  bool mounted() const { return mounted_; }
  bool make_read_only() const {
    return run_command("mount -o remount,ro '" + folder_ + "'", "/").status == 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// One way a write can fail. prepare() makes the failure happen for the file
// at target (the old file is already there) and returns an empty text, or
// the reason the case cannot run here. write() performs the write and
// returns true when it succeeded.
struct FailureCase {
  const char *name;
  std::function<std::string(const std::string &folder, const std::string &target)> prepare;
  std::function<bool(const std::string &target)> write;
  std::string reason;  // last_write_error() expected after the failure
  // Runs on a 64 KiB file system of its own, or where none can be mounted,
  // with writes failing as on a full disk.
  bool small_disk = false;
};

const std::string big_content(200 * 1024, 'x');

bool write_big(const std::string &target) { return safe_write_file(target, big_content); }

// Runs write in a child process that is killed mid-write, once its first
// chunk is out, by a SIGKILL it sends itself (in_child) or that the parent
// sends while the child is stopped there. True when the child died of SIGKILL.
bool killed_mid_write(std::function<void()> write, bool in_child) {
  const pid_t child = fork();
  if (child == 0) {
    safe_write_after_chunk([in_child](std::size_t) { raise(in_child ? SIGKILL : SIGSTOP); });
    write();
    _exit(0);
  }
  int status = 0;
  if (!in_child) {
    waitpid(child, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) return false;
    kill(child, SIGKILL);
  }
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::vector<FailureCase> failure_cases() {
  return {
      {"full_disk", nullptr,
       [](const std::string &target) { return large_chart(5000)->put_znt(target, "big"); },
       std::strerror(ENOSPC), true},
      {"sync_error",
       [](const std::string &, const std::string &) -> std::string {
         safe_write_inject_fault(safe_write_step::sync, EIO);
         return "";
       },
       write_big, std::strerror(EIO)},
      {"rename_error",
       [](const std::string &, const std::string &) -> std::string {
         safe_write_inject_fault(safe_write_step::rename, EXDEV);
         return "";
       },
       write_big, std::strerror(EXDEV)},
      {"read_only_folder",
       [](const std::string &folder, const std::string &) -> std::string {
         chmod(folder.c_str(), 0555);
         if (access(folder.c_str(), W_OK) == 0) return "the folder stays writable for root";
         return "";
       },
       write_big, std::strerror(EACCES)},
      {"path_is_a_folder",
       [](const std::string &, const std::string &) -> std::string { return ""; },
       [](const std::string &target) {
         return safe_write_file(target.substr(0, target.rfind('/')), big_content);
       },
       std::strerror(EISDIR)},
      {"write_error_with_a_named_temporary",
       [](const std::string &, const std::string &) -> std::string {
         safe_write_named_temporary_only(true);
         safe_write_inject_fault(safe_write_step::write, ENOSPC);
         return "";
       },
       write_big, std::strerror(ENOSPC)},
      {"rename_error_with_a_named_temporary",
       [](const std::string &, const std::string &) -> std::string {
         safe_write_named_temporary_only(true);
         safe_write_inject_fault(safe_write_step::rename, EIO);
         return "";
       },
       write_big, std::strerror(EIO)},
      {"refused_by_the_check",
       [](const std::string &, const std::string &) -> std::string { return ""; },
       [](const std::string &target) {
         return safe_write_file(target, big_content, [](const String &written) -> String {
           return read_file(written) == big_content ? "refused after reading it back" : "misread";
         });
       },
       "refused after reading it back"},
  };
}

class SafeWriteFailure : public SafeWrite, public testing::WithParamInterface<FailureCase> {};

TEST_P(SafeWriteFailure, KeepsTheOldFileLeavesNoTemporaryAndSaysWhy) {
  const FailureCase &c = GetParam();
  TempDir dir;
  const std::string folder = dir.file("charts");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::unique_ptr<small_mount> disk;
  if (c.small_disk) {
    disk = std::make_unique<small_mount>(folder, "64k");
    if (!disk->mounted()) safe_write_inject_fault(safe_write_step::write, ENOSPC);
  }
  const std::string target = folder + "/chart.znt";
  write_file(target, old_content);
  const std::string skip = c.prepare ? c.prepare(folder, target) : std::string();
  if (!skip.empty()) {
    chmod(folder.c_str(), 0755);
    GTEST_SKIP() << skip;
  }
  EXPECT_FALSE(c.write(target));
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(last_write_error(), c.reason);
  EXPECT_EQ(read_file(target), old_content);
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"chart.znt"});
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeWriteFailure, testing::ValuesIn(failure_cases()),
                         [](const testing::TestParamInfo<FailureCase> &info) {
                           return std::string(info.param.name);
                         });

// Read-only even for root: a small file system remounted read-only, where
// this process may mount one.
TEST_F(SafeWrite, ReadOnlyFileSystem) {
  TempDir dir;
  const std::string folder = dir.file("disk");
  small_mount disk(folder, "64k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting is not allowed here";
  const std::string target = folder + "/chart.znt";
  write_file(target, old_content);
  ASSERT_TRUE(disk.make_read_only());
  EXPECT_FALSE(safe_write_file(target, "small"));
  EXPECT_EQ(last_write_error(), std::strerror(EROFS));
  EXPECT_EQ(read_file(target), old_content);
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"chart.znt"});
}

// kill -9 during a save, by the writer itself after its first chunk or by
// another process while the writer stands still there.
TEST_F(SafeWrite, WriterKilledMidWriteLeavesTheOldChartAndNoTemporary) {
  for (bool in_child : {true, false}) {
    SCOPED_TRACE(in_child ? "killed by itself" : "killed by its parent");
    TempDir dir;
    const std::string target = dir.file("chart.znt");
    write_file(target, old_content);
    const std::unique_ptr<znt_tpen_fichier> chart = large_chart(5000);
    ASSERT_TRUE(killed_mid_write([&] { chart->put_znt(target, "big"); }, in_child));
    EXPECT_EQ(read_file(target), old_content);
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"chart.znt"});
  }
}

void expect_umask_default_and_kept_permissions() {
  TempDir dir;
  const mode_t previous = umask(027);
  EXPECT_TRUE(safe_write_file(dir.file("new.txt"), "new"));
  umask(previous);
  struct stat st;
  ASSERT_EQ(stat(dir.file("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(dir.file("new.txt")), "new");
  EXPECT_EQ(last_write_error(), "");

  write_file(dir.file("old.txt"), old_content);
  ASSERT_EQ(chmod(dir.file("old.txt").c_str(), 0604), 0);
  EXPECT_TRUE(safe_write_file(dir.file("old.txt"), "replaced"));
  ASSERT_EQ(stat(dir.file("old.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(read_file(dir.file("old.txt")), "replaced");
  EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST_F(SafeWrite, NewFileGetsTheUmaskDefaultAndAnOldOneKeepsItsPermissions) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    safe_write_named_temporary_only(named);
    expect_umask_default_and_kept_permissions();
  }
}

// A link is kept and the file it points to is replaced in its own folder; a
// link that points nowhere is refused and creates nothing.
TEST_F(SafeWrite, SymbolicLinks) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  write_file(dir.file("real/chart.znt"), old_content);
  ASSERT_EQ(symlink("real/chart.znt", dir.file("link.znt").c_str()), 0);
  EXPECT_TRUE(safe_write_file(dir.file("link.znt"), "through the link"));
  struct stat st;
  ASSERT_EQ(lstat(dir.file("link.znt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(dir.file("real/chart.znt")), "through the link");
  EXPECT_EQ(folder_entries(dir.file("real")), std::vector<std::string>{"chart.znt"});

  ASSERT_EQ(symlink("real/absent.znt", dir.file("dangling.znt").c_str()), 0);
  EXPECT_FALSE(safe_write_file(dir.file("dangling.znt"), "nowhere"));
  EXPECT_EQ(last_write_error(), std::strerror(ENOENT));
  EXPECT_FALSE(test_support::file_exists(dir.file("real/absent.znt")));
}

// A file the user made read-only is not replaced behind his back (root may
// write anything: the case is skipped there).
TEST_F(SafeWrite, ReadOnlyFileIsKept) {
  TempDir dir;
  const std::string target = dir.file("locked.znt");
  write_file(target, old_content);
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  if (access(target.c_str(), W_OK) == 0) GTEST_SKIP() << "root may write a read-only file";
  EXPECT_FALSE(safe_write_file(target, "new"));
  EXPECT_EQ(last_write_error(), std::strerror(EACCES));
  EXPECT_EQ(read_file(target), old_content);
}

TEST_F(SafeWrite, MissingFolderAndNonRegularTargetsAreRefused) {
  TempDir dir;
  EXPECT_FALSE(safe_write_file(dir.file("missing/chart.znt"), "x"));
  EXPECT_EQ(last_write_error(), std::strerror(ENOENT));
  EXPECT_FALSE(safe_write_file("", "x"));
  EXPECT_EQ(last_write_error(), std::strerror(ENOENT));
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
  EXPECT_FALSE(safe_write_file(dir.file("pipe"), "x"));
  EXPECT_EQ(last_write_error(), "not a regular file");
}

// The check reads the synced content before anything is replaced.
TEST_F(SafeWrite, CheckSeesTheWholeContentBeforeTheRename) {
  TempDir dir;
  const std::string target = dir.file("chart.znt");
  write_file(target, old_content);
  std::string seen, target_meanwhile;
  EXPECT_TRUE(safe_write_file(target, big_content, [&](const String &written) -> String {
    seen = read_file(written);
    target_meanwhile = read_file(target);
    return "";
  }));
  EXPECT_EQ(seen, big_content);
  EXPECT_EQ(target_meanwhile, old_content);
  EXPECT_EQ(read_file(target), big_content);
}

// The content reaches the disk before the rename makes it the file, on both
// ways of making the temporary file; a write that stops earlier renames
// nothing.
TEST_F(SafeWrite, ContentIsSyncedBeforeTheRename) {
  const struct {
    const char *name;
    bool named_only;
    int sync_error;
    std::vector<safe_write_step> steps;
  } cases[] = {
      {"unnamed", false, 0,
       {safe_write_step::create, safe_write_step::write, safe_write_step::sync,
        safe_write_step::rename}},
      {"named", true, 0,
       {safe_write_step::create, safe_write_step::write, safe_write_step::sync,
        safe_write_step::rename}},
      {"sync_fails", false, EIO, {safe_write_step::create, safe_write_step::write}},
  };
  for (const auto &c : cases) {
    TempDir dir;
    const std::string target = dir.file("chart.znt");
    write_file(target, old_content);
    std::vector<safe_write_step> steps;
    safe_write_observe([&](safe_write_step step) { steps.push_back(step); });
    safe_write_named_temporary_only(c.named_only);
    safe_write_inject_fault(safe_write_step::sync, c.sync_error);
    EXPECT_EQ(safe_write_file(target, big_content), c.sync_error == 0) << c.name;
    EXPECT_EQ(steps, c.steps) << c.name;
    EXPECT_EQ(read_file(target), c.sync_error == 0 ? big_content : old_content) << c.name;
  }
}

}  // namespace
