// File digests in one pass: the three digests agree with whole-buffer ones whatever the size,
// cancelling stops early, and files that cannot be read raise the system's message.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/FileHash.h"
#include "engines/Valtri_StrFormat.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

// Returns "(none)" for an empty optional instead of dereferencing it, and otherwise hex text, so
// digests compare as readable strings in failure output.
std::string Hex(const std::optional<std::vector<std::uint8_t>>& digest) {
  if (!digest) return "(none)";
  return EncodeBytes(digest->data(), static_cast<std::ptrdiff_t>(digest->size()), kFormatHex);
}

// Bytes that differ from block to block, so a block hashed twice or skipped shows.
std::string Pattern(std::size_t size) {
  std::string data(size, '\0');
  // A fixed nonzero seed for a 32-bit xorshift generator, so every run writes the same bytes; a
  // zero state would stay zero and give an all-zero file.
  std::uint32_t x = 2463534242u;
  for (char& c : data) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    // Only the low byte of each new state is kept.
    c = static_cast<char>(x);
  }
  return data;
}

// Each case goes through a real file and compares the uppercase hex of all three digests with
// fixed texts. The empty content checks a file with nothing to read. The 1,000,000-byte case sits
// just under the 1 << 20 = 1,048,576 sizes used below.
TEST(DigestFileTest, KnownDigests) {
  test::TTempDir dir;
  struct TCase {
    std::string Content;
    const char* Crc32;
    const char* Md5;
    const char* Sha1;
  };
  for (const TCase& c :
       {TCase{"abc", "352441C2", "900150983CD24FB0D6963F7D28E17F72", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        TCase{"", "00000000", "D41D8CD98F00B204E9800998ECF8427E", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        TCase{std::string(1000000, 'a'), "DC25BFBC", "7707D6AE4E027C70EEA2A935C2296F21",
              "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"}}) {
    const auto digests = DigestFile(dir.Write("f", c.Content));
    ASSERT_TRUE(digests.has_value());
    // The expected texts are uppercase because kFormatHex writes uppercase digits, and the CRC32
    // takes its 4 bytes as 8 digits.
    const THashTexts texts = EncodeDigests(*digests, kFormatHex);
    EXPECT_EQ(texts.Crc32, c.Crc32);
    EXPECT_EQ(texts.Md5, c.Md5);
    EXPECT_EQ(texts.Sha1, c.Sha1);
  }
}

TEST(DigestFileTest, AgreesWithWholeBufferDigestsAcrossBlocks) {
  test::TTempDir dir;
  // Around the block size, and more blocks than the ring holds.
  for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1, std::size_t{19} << 19}) {
    // The sizes are 1,048,576 bytes, then one more byte, so that a final byte is left alone, then
    // 19 << 19 = 9,961,472 bytes, which is 9.5 times the first size.
    const std::string data = Pattern(size);
    std::vector<std::uint64_t> progress;
    TFileHashControl control;
    // The callback must see the file's full size as the total on every call, and it records each
    // count done.
    control.Progress = [&](std::uint64_t done, std::uint64_t total) {
      EXPECT_EQ(total, size);
      progress.push_back(done);
    };
    const auto digests = DigestFile(dir.Write("data.bin", data), control);
    ASSERT_TRUE(digests.has_value());
    // The CRC is compared as an integer. The optional MD5 and SHA1 digests go through Hex, and the
    // size is logged so a failing case can be identified.
    EXPECT_EQ(digests->Crc32, Crc32(data.data(), data.size())) << size;
    EXPECT_EQ(Hex(digests->Md5), Hex(Md5Digest(data.data(), data.size()))) << size;
    EXPECT_EQ(Hex(digests->Sha1), Hex(Sha1Digest(data.data(), data.size()))) << size;
    // The last report must reach the whole size, and no report may go backwards.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), size);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  }
}

TEST(DigestFileTest, MimeEncodingOfTheSameDigest) {
  test::TTempDir dir;
  const auto digests = DigestFile(dir.Write("abc", "abc"));
  ASSERT_TRUE(digests.has_value());
  // The same digest bytes in base64: the 16-byte MD5 and the 4-byte CRC32 both end with two '='
  // pads.
  const THashTexts texts = EncodeDigests(*digests, kFormatMime64);
  EXPECT_EQ(texts.Md5, "kAFQmDzST7DWlj99KOF/cg==");
  EXPECT_EQ(texts.Crc32, "NSRBwg==");
}

TEST(DigestFileTest, CancelStopsEarly) {
  test::TTempDir dir;
  const auto path = dir.Write("big.bin", Pattern(std::size_t{24} << 20));

  // The flag is set before the call, so DigestFile returns an empty optional instead of throwing.
  std::atomic<bool> cancel{true};
  TFileHashControl before;
  before.Cancel = &cancel;
  EXPECT_FALSE(DigestFile(path, before).has_value());

  // Cancelled while under way: after the third block no more are read.
  cancel = false;
  // The file is 24 times 1 << 20 bytes, so stopping after three callbacks comes from the flag and
  // not from the end of the file.
  int blocks = 0;
  TFileHashControl during;
  during.Cancel = &cancel;
  during.Progress = [&](std::uint64_t, std::uint64_t) {
    if (++blocks == 3) cancel = true;
  };
  EXPECT_FALSE(DigestFile(path, during).has_value());
  // Exactly three callbacks means the flag set inside the third is checked before any further
  // report.
  EXPECT_EQ(blocks, 3);
}

// A missing path and a directory must both throw EFileError. The text has to hold the path and the
// C library's strerror wording for ENOENT and EISDIR.
TEST(DigestFileTest, UnreadableFilesRaiseTheSystemMessage) {
  test::TTempDir dir;
  struct TCase {
    std::filesystem::path Path;
    const char* Message;
  };
  for (const TCase& c :
       {TCase{dir.Path() / "missing", "No such file or directory"}, TCase{dir.Path(), "Is a directory"}}) {
    try {
      DigestFile(c.Path);
      // This is reached only when no exception was thrown. It records the failure and goes on to
      // the next case.
      ADD_FAILURE() << c.Path;
    } catch (const EFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.Path.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace zentrix
