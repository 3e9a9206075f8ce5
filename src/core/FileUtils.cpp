#include "core/FileUtils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <vector>

namespace zentrix {
namespace {

namespace fs = std::filesystem;

// The kernel's own limit of links followed in one path.
constexpr int kMaxLinks = 40;
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;  // mkstemp's XXXXXX

std::string ErrorText(const char* what, const fs::path& file, int error) {
  return std::string(what) + " \"" + file.string() + "\": " + std::strerror(error);
}

std::string NotRegularText(const char* what, const fs::path& file) {
  return std::string(what) + " \"" + file.string() + "\": not a regular file";
}

// Closes the descriptor when it goes.
struct TFd {
  explicit TFd(int fd) : Fd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  int Fd;
};

// Opens a file for reading only when it is a regular file, raising EFileError otherwise.
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; for a regular file it changes
// nothing and is taken off again.
int OpenRegularForReading(const fs::path& file, std::size_t* size = nullptr) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw EFileError(ErrorText("Cannot read", file, errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    throw EFileError(ErrorText("Cannot read", file, error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EFileError(NotRegularText("Cannot read", file));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size) *size = static_cast<std::size_t>(st.st_size);
  return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The file a write of `file` replaces: symbolic links followed to their end.
fs::path LinkTarget(const fs::path& file) {
  fs::path path = file;
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) return path;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) return path;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  throw EFileError(ErrorText("Cannot write", file, ELOOP));
}

// ".Zentrix.ini.tmp-" followed by mkstemp's six letters and digits.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
  const std::size_t prefix = 1 + name.size() + kTempMarker.size();
  if (entry.size() != prefix + kTempRandomChars || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      entry.substr(1 + name.size(), kTempMarker.size()) != kTempMarker)
    return false;
  for (const char c : entry.substr(prefix))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// A writer holds a lock on its temporary file until the rename, and the lock goes with the
// process: a temporary file of ours that nobody locks was left by a writer that was killed.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsTemporaryOf(it->path().filename().native(), name)) continue;
    const TFd fd{::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    struct stat st {};
    if (fd.Fd >= 0 && ::fstat(fd.Fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd.Fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(it->path().c_str());
  }
}

// One replacement of a file: a locked temporary file beside the file the name leads to, with
// that file's permissions; Commit renames it over that file, and otherwise it is removed.
class TReplacement {
 public:
  explicit TReplacement(const fs::path& file) : FFile(file), FTarget(LinkTarget(file)) {
    fs::path folder = FTarget.parent_path();
    if (folder.empty()) folder = ".";
    const std::string name = FTarget.filename().string();
    struct stat old {};
    const bool existed = ::stat(FTarget.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) throw EFileError(NotRegularText("Cannot write", file));
    RemoveStaleTemporaries(folder, name);

    for (int attempt = 0; FFd < 0; ++attempt) {
      FTemp = (folder / ("." + name + std::string(kTempMarker) + std::string(kTempRandomChars, 'X'))).string();
      const int fd = ::mkostemp(FTemp.data(), O_CLOEXEC);
      if (fd < 0) {
        FTemp.clear();
        throw EFileError(ErrorText("Cannot write", file, errno));
      }
      // Another writer's clean-up may have taken the name between creation and lock: then the
      // file under the name is no longer this one, and we start again.
      struct stat mine {};
      struct stat named {};
      if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(FTemp.c_str(), &named) == 0 &&
          mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
        FFd = fd;
        if (existed)
          KeepOwnerAndMode(old, mine);
        else
          ::fchmod(FFd, 0644);  // mkstemp gives 0600; a new file is an ordinary user file
        break;
      }
      ::close(fd);
      if (attempt == 3) {
        FTemp.clear();
        throw EFileError(ErrorText("Cannot write", file, EBUSY));
      }
    }
  }
  TReplacement(const TReplacement&) = delete;
  TReplacement& operator=(const TReplacement&) = delete;
  ~TReplacement() {
    if (!FTemp.empty()) ::unlink(FTemp.c_str());
    if (FFd >= 0) ::close(FFd);
  }

  void Write(const char* data, std::size_t size) {
    if (!WriteAll(FFd, data, size)) throw EFileError(ErrorText("Cannot write", FFile, errno));
  }

  // beforeRename runs once the new bytes are on disk, just before they take the file's name.
  void Commit(const std::function<void(const fs::path& target)>& beforeRename = {}) {
    if (::fsync(FFd) != 0) throw EFileError(ErrorText("Cannot write", FFile, errno));
    // A descriptor of the same open file keeps the lock until the rename; closing the first
    // still reports a late write error, before anything is replaced.
    const TFd lock{::dup(FFd)};
    const int closed = ::close(FFd);
    FFd = -1;
    if (closed != 0) throw EFileError(ErrorText("Cannot write", FFile, errno));
    if (beforeRename) beforeRename(FTarget);
    if (std::rename(FTemp.c_str(), FTarget.c_str()) != 0) throw EFileError(ErrorText("Cannot replace", FFile, errno));
    FTemp.clear();
  }

 private:
  void KeepOwnerAndMode(const struct stat& old, const struct stat& mine) {
    // Owner and group where we may set them (the group when we are a member of it, both as
    // root); changing them can drop set-id bits, so the mode comes after.
    if ((old.st_uid != mine.st_uid || old.st_gid != mine.st_gid) && ::fchown(FFd, old.st_uid, old.st_gid) != 0 &&
        old.st_gid != mine.st_gid && ::fchown(FFd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Then the file is ours alone, as any new file.
    }
    ::fchmod(FFd, old.st_mode & 07777);
  }

  fs::path FFile;
  fs::path FTarget;
  std::string FTemp;
  int FFd = -1;
};

}  // namespace

void WriteFileAtomic(const fs::path& file, std::string_view content) {
  TReplacement replacement(file);
  replacement.Write(content.data(), content.size());
  replacement.Commit();
}

void WriteFileAtomicWithBackup(const fs::path& file, std::string_view content, const fs::path& backup) {
  TReplacement replacement(file);
  replacement.Write(content.data(), content.size());
  replacement.Commit([&backup](const fs::path& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // A second name for the old file keeps it under its own name until the rename; where the
    // file system has no hard links, a copy does.
    ::unlink(backup.c_str());
    if (::link(target.c_str(), backup.c_str()) != 0) CopyFileContents(target, backup);
  });
}

std::string ReadFileBytes(const fs::path& file, std::size_t maxBytes) {
  std::size_t size = 0;
  const TFd fd{OpenRegularForReading(file, &size)};
  const std::string tooLarge = "Cannot read \"" + file.string() + "\": the file is too large";
  if (size > maxBytes) throw EFileError(tooLarge);
  std::string result;
  result.reserve(size);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFileError(ErrorText("Cannot read", file, errno));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (result.size() + static_cast<std::size_t>(n) > maxBytes) throw EFileError(tooLarge);
    result.append(buffer, static_cast<std::size_t>(n));
  }
  return result;
}

bool CopyFileContents(const fs::path& source, const fs::path& target) {
  try {
    const TFd in{OpenRegularForReading(source)};
    std::error_code ec;
    const fs::path full = fs::absolute(target, ec);
    if (ec) return false;
    TReplacement out(full);
    std::vector<char> chunk(64 * 1024);
    for (;;) {
      const ssize_t n = ::read(in.Fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      out.Write(chunk.data(), static_cast<std::size_t>(n));
    }
    out.Commit();
    return true;
  } catch (const EFileError&) {
    return false;
  }
}

}  // namespace zentrix
