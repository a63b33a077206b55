// Replacing a file so that it holds either all of its old bytes or all of the
// new ones, whatever happens during the write (full disk, I/O error, the
// process killed, a check that refuses the new content).
//
// The new content goes to a temporary file in the target's folder (an unnamed
// one where the file system allows it, so that a killed writer leaves nothing
// behind; else a fresh name created exclusively, never through a link). It is
// written whole, synced, given the target's permission bits (or the umask
// default for a new file), optionally checked, then renamed over the target
// and the folder synced. On any failure the temporary file is removed, the
// target is untouched and the reason is kept for the caller.
//
// A target that is a symbolic link: the file the link points to is replaced
// in its own folder and the link itself is kept. A link that points nowhere
// is refused (nothing is created at its destination). A target that exists
// but is not a regular file (a folder, a device, a pipe) or that the user may
// not write is refused as well.
#pragma once

#include <cstddef>
#include <functional>

#include "util/Stringpp.h"

// Decides whether a written copy may replace the target: gets a path from
// which the synced copy can be read and returns "" to accept it, else the
// reason to refuse it.
using safe_write_check = std::function<String(const String &written_path)>;

// Writes content to path as described above. Returns true when path now holds
// content; otherwise false, with the reason in last_write_error().
bool safe_write_file(const String &path, const String &content,
                     const safe_write_check &check = nullptr);

// For a writer that refuses before writing anything: keeps reason as the
// last error and returns false.
bool safe_write_refused(const String &reason);

// Why the last safe_write_file failed ("" after a success): the system's
// error text, or the reason given by the check.
const String &last_write_error();

// Test seams: a write that fails at a chosen step with a chosen errno, and a
// hook called after each chunk of content is written (a test kills the
// writer there). Both stay in force until cleared (error 0, hook nullptr).
enum class safe_write_step { create, write, sync, rename };
void safe_write_inject_fault(safe_write_step step, int error);
void safe_write_after_chunk(std::function<void(std::size_t written)> hook);
// Uses a named temporary file even where an unnamed one is possible (the way
// file systems without unnamed files are written to).
void safe_write_named_temporary_only(bool named_only);
// Calls hook after each step done: create, write (the whole content), sync
// (the temporary file's content reached the disk), rename. Cleared with
// nullptr.
void safe_write_observe(std::function<void(safe_write_step done)> hook);
