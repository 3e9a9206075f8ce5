#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engines/Valtri_CRC.h"

namespace zentrix {

// The three digests of the code tools window, before encoding; a digest libcrypto could not
// compute is absent.
struct TFileDigests {
  std::uint32_t Crc32 = 0;
  std::optional<std::vector<std::uint8_t>> Md5;
  std::optional<std::vector<std::uint8_t>> Sha1;
};

// Encoded as HashFile encodes them (the CRC most significant byte first).
THashTexts EncodeDigests(const TFileDigests& digests, int formatId);

struct TFileHashControl {
  // Set from any thread; the hashing stops at the next block.
  const std::atomic<bool>* Cancel = nullptr;
  // Bytes read so far and the file's size (0 when it has none, as a pipe); called on the hashing
  // thread after every block.
  std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
};

// CRC-32, MD5 and SHA-1 of a file's bytes in one pass: the file is read once, in blocks; MD5 runs
// on a thread of its own over them while the reading thread does the other two, so the three
// take about as long as MD5 alone. Nothing when cancelled. Raises EFileError with the system's message
// when the file cannot be opened or read.
std::optional<TFileDigests> DigestFile(const std::filesystem::path& path, const TFileHashControl& control = {});

}  // namespace zentrix
