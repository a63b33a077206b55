// Replacing a file through a synced temporary file and one rename.
#include "util/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

String last_error;
safe_write_step fault_step = safe_write_step::create;
int fault_error = 0;
std::function<void(std::size_t)> chunk_hook;
bool named_only = false;
std::function<void(safe_write_step)> step_hook;

void done(safe_write_step step) {
  if (step_hook) step_hook(step);
}

// Content is written in pieces of this size (a kill or a full disk is then
// met part way through a large file, as it would be by a stream).
const std::size_t chunk_size = 64 * 1024;
// Attempts at finding a free temporary name before giving up.
const int name_attempts = 100;

// True, with errno set, when the test seam makes this step fail.
bool injected(safe_write_step step) {
  if (fault_error == 0 || fault_step != step) return false;
  errno = fault_error;
  return true;
}

String error_text(int error) { return std::strerror(error); }

bool fail(const String &reason) {
  last_error = reason.empty() ? String("unknown error") : reason;
  return false;
}

// The folder of a path ("." for a bare name, "/" for a file at the root) and
// its last component.
void split_path(const String &path, String &folder, String &name) {
  const String::size_type slash = path.find_last_of('/');
  if (slash == String::npos) {
    folder = ".";
    name = path;
    return;
  }
  folder = slash == 0 ? String("/") : path.substr(0, slash);
  name = path.substr(slash + 1);
}

// Twelve letters and digits nobody can predict: temporary names must not be
// guessable, or another user could plant a link there in advance.
String random_letters() {
  static std::random_device device;
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  String text;
  for (int i = 0; i < 12; ++i) text += alphabet[device() % 62];
  return text;
}

// Permission bits a newly created file gets: 0666 less the umask.
mode_t default_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

struct target_file {
  String path;  // the file to replace (a link's destination, not the link)
  bool exists = false;
  struct stat status {};
};

bool resolve_target(const String &path, target_file &target) {
  if (path.empty()) return fail(error_text(ENOENT));
  target.path = path;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail(error_text(errno));
    return true;
  }
  if (S_ISLNK(st.st_mode)) {
    char *resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return fail(error_text(errno));
    target.path = resolved;
    std::free(resolved);
    if (stat(target.path.c_str(), &st) != 0) return fail(error_text(errno));
  }
  if (S_ISDIR(st.st_mode)) return fail(error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  // A file the user made read-only stays as it is, as it would if it were
  // opened for writing.
  if (access(target.path.c_str(), W_OK) != 0) return fail(error_text(errno));
  target.exists = true;
  target.status = st;
  return true;
}

bool write_all(int fd, const String &content) {
  std::size_t done = 0;
  while (done < content.size()) {
    if (injected(safe_write_step::write)) return false;
    const std::size_t size = std::min(chunk_size, content.size() - done);
    const ssize_t written = ::write(fd, content.data() + done, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
    if (chunk_hook) chunk_hook(done);
  }
  return true;
}

// The temporary file being written: its descriptor and, once it has one,
// its name. Whatever is left of it is removed unless it was renamed.
class temporary_file {
 public:
  ~temporary_file() {
    if (fd_ >= 0) close(fd_);
    if (!name_.empty()) unlink(name_.c_str());
  }
  // Opens an unnamed file in folder (nothing stays behind if the process
  // dies); false with errno when the file system cannot do it.
  bool open_unnamed(const String &folder) {
#ifdef O_TMPFILE
    // Naming it later goes through /proc; without /proc a named file is used.
    if (named_only || access("/proc/self/fd", X_OK) != 0) {
      errno = EOPNOTSUPP;
      return false;
    }
    fd_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed_ = fd_ >= 0;
    return unnamed_;
#else
    (void)folder;
    errno = EOPNOTSUPP;
    return false;
#endif
  }
  // Creates a fresh name exclusively: an existing file or link is never
  // opened.
  bool open_named(const String &prefix) {
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
      const String candidate = prefix + random_letters() + ".tmp";
      fd_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ >= 0) {
        name_ = candidate;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  // Where a check can read the written content.
  String readable_path() const {
    return unnamed_ ? "/proc/self/fd/" + std::to_string(fd_) : name_;
  }
  // Gives an unnamed file a fresh name beside the target.
  bool give_name(const String &prefix) {
    if (!unnamed_) return true;
    const String source = readable_path();
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
      const String candidate = prefix + random_letters() + ".tmp";
      if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = candidate;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  bool close_file() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }
  bool rename_to(const String &target) {
    if (injected(safe_write_step::rename) || rename(name_.c_str(), target.c_str()) != 0)
      return false;
    name_.clear();
    return true;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool unnamed_ = false;
  String name_;
};

// Puts the written content on the disk before it may replace anything; the
// observer sees the sync itself, not the line after it.
bool sync_content(int fd) {
  if (injected(safe_write_step::sync) || fsync(fd) != 0) return false;
  done(safe_write_step::sync);
  return true;
}

// Makes the rename itself durable. A failure here changes nothing the user
// can see any more: the new file is in place.
void sync_folder(const String &folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (fsync(fd) != 0) {
  }
  close(fd);
}

}  // namespace

bool safe_write_file(const String &path, const String &content, const safe_write_check &check) {
  last_error.clear();
  target_file target;
  if (!resolve_target(path, target)) return false;
  String folder, name;
  split_path(target.path, folder, name);
  // Hidden, beside the target, and short enough for any file name length.
  const String prefix = folder + "/." + name.substr(0, 200) + ".";

  temporary_file temp;
  if (injected(safe_write_step::create)) return fail(error_text(errno));
  if (!temp.open_unnamed(folder)) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(error_text(errno));
    if (!temp.open_named(prefix)) return fail(error_text(errno));
  }
  done(safe_write_step::create);
  if (!write_all(temp.fd(), content)) return fail(error_text(errno));
  done(safe_write_step::write);
  if (!sync_content(temp.fd())) return fail(error_text(errno));
  if (target.exists) {
    // Best effort: only the owner or root may hand the file to another owner.
    if (fchown(temp.fd(), target.status.st_uid, target.status.st_gid) != 0) {
    }
  }
  const mode_t mode = target.exists ? (target.status.st_mode & 07777) : default_mode();
  if (fchmod(temp.fd(), mode) != 0) return fail(error_text(errno));
  if (check) {
    const String refusal = check(temp.readable_path());
    if (!refusal.empty()) return fail(refusal);
  }
  if (!temp.give_name(prefix)) return fail(error_text(errno));
  if (!temp.close_file()) return fail(error_text(errno));
  if (!temp.rename_to(target.path)) return fail(error_text(errno));
  done(safe_write_step::rename);
  sync_folder(folder);
  return true;
}

bool safe_write_refused(const String &reason) { return fail(reason); }

const String &last_write_error() { return last_error; }

void safe_write_inject_fault(safe_write_step step, int error) {
  fault_step = step;
  fault_error = error;
}

void safe_write_after_chunk(std::function<void(std::size_t written)> hook) {
  chunk_hook = std::move(hook);
}

void safe_write_named_temporary_only(bool value) { named_only = value; }

void safe_write_observe(std::function<void(safe_write_step done)> hook) {
  step_hook = std::move(hook);
}
