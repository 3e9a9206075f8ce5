/*
 * Moves text between file bytes and UTF-8 for the notepad. Opening detects the encoding from a
 * byte order mark, or else from whether the bytes are valid UTF-8. It then decodes into UTF-8,
 * putting U+FFFD in place of anything undecodable and remembering the first such offset. Saving
 * goes the other way and stops at the first character the target cannot hold. Single-byte sets are
 * 256-entry tables of code points, built through iconv for the locale's set or from the built-in
 * Windows-1252 table; AnsiCharset chooses between them once.
 */
#include "engines/TextEncodings.h"

#include <iconv.h>
#include <langinfo.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zentrix {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Emits one to four bytes by range; callers pass at most U+10FFFF. U+FFFD becomes EF BF BD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the valid UTF-8 sequence at p (at most n bytes there), 0 when it is not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(const unsigned char* p, std::size_t n, char32_t* c) {
  const unsigned char b = p[0];
  if (b < 0x80) {
    *c = b;
    return 1;
  }
  std::size_t len = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // C0 and C1 could only start overlong two-byte forms, and F5 and above would lie past U+10FFFF,
  // so these leads fall to 0 below.
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, value = b & 0x1F, minimum = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, value = b & 0x0F, minimum = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, value = b & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (p[i] & 0x3F);
  }
  // The minimum rejects the overlong three- and four-byte forms that the lead byte alone lets
  // through; E2 82 AC passes as U+20AC.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *c = value;
  return len;
}

// Eight bytes at a time while they are ASCII: most text files are mostly ASCII.
std::size_t AsciiRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i + 8 <= n) {
    std::uint64_t word;
    // memcpy reads the eight bytes with no alignment demand; the mask holds the high bit of each
    // byte.
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

TCharset8 MakeWindows1252() {
  static constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  TCharset8 charset;
  charset.Name = "WINDOWS-1252";
  // Bytes 0x80 to 0x9F take the table's code points, and every other byte takes the code point
  // equal to it; no entry is U+FFFD, so decoding through this set never marks a byte bad.
  for (char32_t b = 0; b < 256; ++b) charset.Chars[b] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
  return charset;
}

// The byte of c in charset, -1 when it has none.
int ByteOf(const TCharset8& charset, char32_t c) {
  // ASCII that maps to itself needs no search.
  if (c < 0x80 && charset.Chars[c] == c) return static_cast<int>(c);
  // U+FFFD marks undefined bytes in the table, so it must not be matched to one of them.
  if (c == kReplacement) return -1;
  for (int b = 0; b < 256; ++b)
    if (charset.Chars[static_cast<std::size_t>(b)] == c) return b;
  return -1;
}

void AppendUtf16(std::string& out, char16_t unit, bool bigEndian) {
  const char lo = static_cast<char>(unit & 0xFF);
  const char hi = static_cast<char>(unit >> 8);
  out += bigEndian ? hi : lo;
  out += bigEndian ? lo : hi;
}

}  // namespace

std::string_view EncodingName(TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::teUTF8:
      return "UTF-8";
    case TTextEncoding::teUTF16LE:
      return "UTF-16 LE";
    case TTextEncoding::teUTF16BE:
      return "UTF-16 BE";
    case TTextEncoding::teANSI:
      break;
  }
  return "ANSI";
}

const TCharset8& Windows1252() {
  static const TCharset8 charset = MakeWindows1252();
  return charset;
}

std::optional<TCharset8> Charset8(const std::string& iconvName) {
  const iconv_t cd = ::iconv_open("UTF-32LE", iconvName.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  TCharset8 charset;
  charset.Name = iconvName;
  int defined = 0;
  for (int b = 0; b < 256; ++b) {
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Anything but exactly one UTF-32 unit (4 bytes) from the single byte counts as undefined,
    // such as a lead byte that only starts a multi-byte character.
    if (done == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4) {
      charset.Chars[static_cast<std::size_t>(b)] = kReplacement;
      continue;
    }
    charset.Chars[static_cast<std::size_t>(b)] =
        static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24));
    ++defined;
  }
  ::iconv_close(cd);
  // A multi-byte set reads most high bytes only as the start of a character.
  for (int b = 0; b < 0x80; ++b)
    if (charset.Chars[static_cast<std::size_t>(b)] != static_cast<char32_t>(b)) return std::nullopt;
  // At least 192 of the 256 bytes must convert alone; together with the ASCII check above, this
  // keeps multi-byte sets out.
  if (defined < 0xC0) return std::nullopt;
  return charset;
}

const TCharset8& AnsiCharset() {
  static const TCharset8 charset = [] {
    const char* codeset = ::nl_langinfo(CODESET);
    // The locale's set is used only when it is single-byte and is neither plain ASCII nor UTF-8;
    // the locale in force at the first call decides for the rest of the run.
    if (codeset && MB_CUR_MAX == 1 && std::strcmp(codeset, "ANSI_X3.4-1968") != 0 &&
        std::strcmp(codeset, "UTF-8") != 0) {
      if (auto own = Charset8(codeset)) return *own;
    }
    // Also the fallback when iconv does not know the set or when Charset8 rejects it.
    return Windows1252();
  }();
  return charset;
}

bool IsUtf8Text(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    i += AsciiRun(p + i, n - i);
    if (i == n) break;
    char32_t c;
    const std::size_t len = SequenceLength(p + i, n - i, &c);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

TDetectedEncoding DetectEncoding(std::string_view bytes) {
  // Marks are checked before validity, so a file with the UTF-8 mark is UTF-8 whatever follows;
  // pure ASCII without a mark is reported as UTF-8.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return {TTextEncoding::teUTF8, true, 3};
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return {TTextEncoding::teUTF16LE, true, 2};
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return {TTextEncoding::teUTF16BE, true, 2};
  if (IsUtf8Text(bytes)) return {TTextEncoding::teUTF8, false, 0};
  return {TTextEncoding::teANSI, true, 0};
}

bool HasByteOrderMark(std::string_view bytes) {
  // substr clamps to the input's length, so an input shorter than a mark compares unequal instead
  // of throwing.
  return bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

TDecodedText DecodeText(std::string_view bytes, TTextEncoding encoding, const TCharset8& charset) {
  TDecodedText result;
  // Only the first bad offset is kept; later ones just keep Lossless false.
  auto bad = [&result](std::size_t offset) {
    if (result.Lossless) result.FirstBad = offset;
    result.Lossless = false;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  switch (encoding) {
    case TTextEncoding::teUTF8: {
      result.Utf8.reserve(n);
      std::size_t i = 0;
      while (i < n) {
        const std::size_t run = AsciiRun(p + i, n - i);
        result.Utf8.append(bytes.data() + i, run);
        i += run;
        if (i == n) break;
        char32_t c;
        const std::size_t len = SequenceLength(p + i, n - i, &c);
        // Each byte that starts no valid sequence becomes one U+FFFD, and decoding resumes at the
        // next byte: the bytes 41 C3 28 give A, U+FFFD, (.
        if (len == 0) {
          bad(i);
          AppendUtf8(result.Utf8, kReplacement);
          ++i;
        } else {
          result.Utf8.append(bytes.data() + i, len);
          i += len;
        }
      }
      break;
    }
    case TTextEncoding::teUTF16LE:
    case TTextEncoding::teUTF16BE: {
      const bool be = encoding == TTextEncoding::teUTF16BE;
      result.Utf8.reserve(n / 2 + n / 4);
      auto unit = [&](std::size_t i) -> char16_t {
        return static_cast<char16_t>(be ? (p[i] << 8) | p[i + 1] : (p[i + 1] << 8) | p[i]);
      };
      std::size_t i = 0;
      for (; i + 1 < n; i += 2) {
        const char16_t u = unit(i);
        // A high surrogate combines only with a whole low unit after it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
          const char16_t low = unit(i + 2);
          if (low >= 0xDC00 && low <= 0xDFFF) {
            AppendUtf8(result.Utf8, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
            continue;
          }
        }
        // A lone surrogate of either half becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDFFF) {
          bad(i);
          AppendUtf8(result.Utf8, kReplacement);
        } else {
          AppendUtf8(result.Utf8, u);
        }
      }
      // An odd final byte cannot form a unit and is replaced.
      if (i < n) {
        bad(i);
        AppendUtf8(result.Utf8, kReplacement);
      }
      break;
    }
    case TTextEncoding::teANSI:
      result.Utf8.reserve(n + n / 8);
      for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = charset.Chars[p[i]];
        if (c == kReplacement) bad(i);
        AppendUtf8(result.Utf8, c);
      }
      break;
  }
  return result;
}

TOpenedText OpenText(std::string_view bytes, const TCharset8& charset) {
  TOpenedText opened;
  opened.Detected = DetectEncoding(bytes);
  opened.Text = DecodeText(bytes.substr(opened.Detected.BomSize), opened.Detected.Encoding, charset);
  // Offsets from DecodeText start after the mark; this makes them count from the file's first
  // byte.
  if (!opened.Text.Lossless) opened.Text.FirstBad += opened.Detected.BomSize;
  return opened;
}

TOpenedText OpenText(std::string&& bytes, const TCharset8& charset) {
  TOpenedText opened;
  opened.Detected = DetectEncoding(bytes);
  // DetectEncoding has already found every byte valid, so decoding would change nothing; the
  // buffer is moved in rather than copied.
  if (opened.Detected.Encoding == TTextEncoding::teUTF8 && opened.Detected.BomSize == 0) {
    opened.Text.Utf8 = std::move(bytes);
    return opened;
  }
  return OpenText(std::string_view(bytes), charset);
}

TEncodedText EncodeText(std::string_view utf8, TTextEncoding encoding, bool bom, const TCharset8& charset) {
  TEncodedText result;
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  const bool be = encoding == TTextEncoding::teUTF16BE;
  switch (encoding) {
    case TTextEncoding::teUTF8:
      out.reserve(n + 3);
      if (bom) out = "\xEF\xBB\xBF";
      break;
    case TTextEncoding::teUTF16LE:
    case TTextEncoding::teUTF16BE:
      out.reserve(2 * n + 2);
      if (bom) AppendUtf16(out, 0xFEFF, be);
      break;
    case TTextEncoding::teANSI:
      out.reserve(n);
      break;
  }
  std::size_t i = 0;
  while (i < n) {
    const std::size_t run = AsciiRun(p + i, n - i);
    if (run > 0) {
      if (encoding == TTextEncoding::teUTF8) {
        out.append(utf8.data() + i, run);
      } else if (encoding == TTextEncoding::teANSI && &charset == &Windows1252()) {
        out.append(utf8.data() + i, run);
      } else {
        for (std::size_t k = 0; k < run; ++k) {
          if (encoding == TTextEncoding::teANSI) {
            const int b = ByteOf(charset, p[i + k]);
            if (b < 0) {
              result.FirstBad = i + k;
              result.BadChar = p[i + k];
              // On failure Bytes stays empty, and FirstBad is the offset into utf8.
              return result;
            }
            out += static_cast<char>(b);
          } else {
            AppendUtf16(out, p[i + k], be);
          }
        }
      }
      i += run;
      if (i == n) break;
    }
    char32_t c;
    const std::size_t len = SequenceLength(p + i, n - i, &c);
    if (len == 0) {
      result.FirstBad = i;
      // Invalid UTF-8 in the input is reported with U+FFFD as the bad character.
      result.BadChar = kReplacement;
      return result;
    }
    switch (encoding) {
      case TTextEncoding::teUTF8:
        out.append(utf8.data() + i, len);
        break;
      case TTextEncoding::teUTF16LE:
      case TTextEncoding::teUTF16BE:
        // Above U+FFFF, a surrogate pair is written: U+1F600 leaves 0xF600 after subtracting
        // 0x10000, giving D83D and DE00.
        if (c >= 0x10000) {
          AppendUtf16(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), be);
          AppendUtf16(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), be);
        } else {
          AppendUtf16(out, static_cast<char16_t>(c), be);
        }
        break;
      case TTextEncoding::teANSI: {
        const int b = ByteOf(charset, c);
        if (b < 0) {
          result.FirstBad = i;
          result.BadChar = c;
          return result;
        }
        out += static_cast<char>(b);
        break;
      }
    }
    i += len;
  }
  result.Bytes = std::move(out);
  return result;
}

std::string BackupName(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::size_t dot = fileName.rfind('.');
  // With no dot in the file name itself, ".~" is appended, so "dir.d/notes" becomes
  // "dir.d/notes.~".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + ".~";
  // Otherwise ".~" replaces the last dot: "notes.txt" becomes "notes.~txt", and ".profile" becomes
  // ".~profile".
  return fileName.substr(0, dot) + ".~" + fileName.substr(dot + 1);
}

}  // namespace zentrix
