/*
 * Computes CRC-32, MD5 and SHA-1 for the code tools window, either over a text turned into
 * UTF-16LE or over a file. For a text, Utf16LeBytes walks the UTF-8 with SequenceLength, and
 * THashes feeds the resulting bytes to zlib's CRC and to two TDigest wrappers around libcrypto.
 * Encode then renders each result through EncodeBytes in the requested format. Encode finalises
 * the digests, so a THashes takes its Update calls first and one Encode last.
 */
#include "engines/Valtri_CRC.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <memory>

#include "engines/FileHash.h"
#include "engines/Valtri_StrFormat.h"

namespace zentrix {
namespace {

// One running digest; unusable (and then silent) when libcrypto refuses the algorithm.
class TDigest {
 public:
  explicit TDigest(const EVP_MD* md) : FContext(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    // FOk is false when the context could not be made or the algorithm did not start; from then on
    // Update does nothing and Final gives nothing.
    FOk = FContext && md && EVP_DigestInit_ex(FContext.get(), md, nullptr) == 1;
  }
  void Update(const void* data, std::size_t length) {
    // After one failed update FOk stays false, so Final reports no digest rather than a digest of
    // partial data.
    if (FOk && length > 0) FOk = EVP_DigestUpdate(FContext.get(), data, length) == 1;
  }
  std::optional<std::vector<std::uint8_t>> Final() {
    if (!FOk) return std::nullopt;
    // Sized for the largest digest libcrypto can give, then cut to the size it reports: 16 bytes
    // for MD5, 20 for SHA-1.
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(FContext.get(), digest.data(), &size) != 1) return std::nullopt;
    digest.resize(size);
    return digest;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> FContext;
  bool FOk = false;
};

// CRC-32 and both digests over the same stream of bytes.
class THashes {
 public:
  void Update(const void* data, std::size_t length) {
    FCrc = crc32_z(FCrc, static_cast<const Bytef*>(data), length);
    FMd5.Update(data, length);
    FSha1.Update(data, length);
  }
  // The digests only: the text's terminator is hashed by MD5 and SHA-1 but not by the CRC.
  void UpdateDigests(const void* data, std::size_t length) {
    FMd5.Update(data, length);
    FSha1.Update(data, length);
  }
  THashTexts Encode(int formatId) {
    // Most significant byte first, so a CRC of 0x1A2B3C4D in hex format reads 1A2B3C4D.
    const std::uint8_t crc[4] = {static_cast<std::uint8_t>(FCrc >> 24), static_cast<std::uint8_t>(FCrc >> 16),
                                 static_cast<std::uint8_t>(FCrc >> 8), static_cast<std::uint8_t>(FCrc)};
    THashTexts texts;
    texts.Crc32 = EncodeBytes(crc, 4, formatId);
    if (const auto md5 = FMd5.Final())
      texts.Md5 = EncodeBytes(md5->data(), static_cast<std::ptrdiff_t>(md5->size()), formatId);
    if (const auto sha1 = FSha1.Final())
      texts.Sha1 = EncodeBytes(sha1->data(), static_cast<std::ptrdiff_t>(sha1->size()), formatId);
    return texts;
  }

 private:
  uLong FCrc = crc32_z(0, Z_NULL, 0);
  TDigest FMd5{EVP_md5()};
  TDigest FSha1{EVP_sha1()};
};

// One UTF-16 code unit, little-endian: 0x20AC appends AC, then 20.
void AppendUnit(std::string& out, std::uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t SequenceLength(std::string_view s, std::size_t i, std::uint32_t& code) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = b(0);
  std::size_t length = 0;
  std::uint32_t min = 0;
  // Leads C0, C1 and F5..FF fall to the final else, since they start no valid sequence.
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(k) & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
  // surrogates.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t length) {
  return static_cast<std::uint32_t>(crc32_z(crc32_z(0, Z_NULL, 0), static_cast<const Bytef*>(data), length));
}

std::optional<std::vector<std::uint8_t>> Md5Digest(const void* data, std::size_t length) {
  TDigest digest(EVP_md5());
  digest.Update(data, length);
  return digest.Final();
}

std::optional<std::vector<std::uint8_t>> Sha1Digest(const void* data, std::size_t length) {
  TDigest digest(EVP_sha1());
  digest.Update(data, length);
  return digest.Final();
}

std::string Utf16LeBytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t code = 0;
    const std::size_t length = SequenceLength(utf8, i, code);
    // Each invalid byte becomes its own U+FFFD, and decoding resumes at the next byte.
    if (length == 0) {
      AppendUnit(out, 0xFFFD);
      ++i;
      continue;
    }
    i += length;
    // Above U+FFFF a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving D83D then DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      AppendUnit(out, 0xD800 + (code >> 10));
      AppendUnit(out, 0xDC00 + (code & 0x3FF));
    } else {
      AppendUnit(out, code);
    }
  }
  return out;
}

THashTexts HashText(std::string_view utf8, int formatId) {
  const std::string bytes = Utf16LeBytes(utf8);
  THashes hashes;
  hashes.Update(bytes.data(), bytes.size());
  // An empty text thus has the CRC of no bytes but MD5 and SHA-1 of these two zero bytes.
  const char terminator[2] = {0, 0};
  hashes.UpdateDigests(terminator, 2);
  return hashes.Encode(formatId);
}

THashTexts HashFile(const std::filesystem::path& path, int formatId) {
  return EncodeDigests(*DigestFile(path), formatId);
}

}  // namespace zentrix
