#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/Exceptions.h"

namespace zentrix {

// Replaces the file with content whole or not at all: the bytes go to a temporary file in the
// same folder, which is flushed to disk and then renamed over the target, so a crash or a full
// disk never leaves a truncated file behind. Raises EFileError; the old file is then unchanged.
// A symbolic link is written through: the file it leads to is replaced and the link stays. The
// new file keeps the old one's permissions (and group, where we may set it); a new file gets
// 0644. A target that is there but is not a regular file (a FIFO, a folder) is refused.
// Temporary files of this target that a killed writer left behind are removed first.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view content);

// As WriteFileAtomic; once the new bytes are on disk, and before they take the file's name, the
// old file (when there is one) becomes backup, replacing a file of that name. A backup that cannot
// be made does not stop the write; a failed write leaves the file as it was.
void WriteFileAtomicWithBackup(const std::filesystem::path& file, std::string_view content,
                               const std::filesystem::path& backup);

// The whole file; raises EFileError when it cannot be read, is not a regular file (a FIFO or a
// device would block or never end) or is larger than maxBytes.
std::string ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes = 64u << 20);

// Copies the bytes of a regular source file to target in chunks, written as WriteFileAtomic
// writes. False when either file cannot be opened or a read or write fails; the target is then
// left absent or as it was, never half written.
bool CopyFileContents(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace zentrix
