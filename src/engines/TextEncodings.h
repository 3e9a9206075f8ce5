#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zentrix {

// The notepad's file encodings, in the order of its encoding list.
enum class TTextEncoding { teUTF8 = 0, teUTF16LE = 1, teUTF16BE = 2, teANSI = 3 };

// "UTF-8", "UTF-16 LE", "UTF-16 BE" or "ANSI".
std::string_view EncodingName(TTextEncoding encoding);

// An 8-bit character set: the character of each byte (U+FFFD where the set has none).
struct TCharset8 {
  std::string Name;
  std::array<char32_t, 256> Chars{};
};
// Windows-1252, the Latin-1 superset of files from Windows. Its five unassigned bytes (81, 8D,
// 8F, 90, 9D) stand for the C1 controls of the same number, as Windows itself reads them, so
// every byte reads and writes back unchanged.
const TCharset8& Windows1252();
// The 8-bit character set a name stands for in iconv; nothing for an unknown or multi-byte one.
std::optional<TCharset8> Charset8(const std::string& iconvName);
// What "ANSI" means here: the locale's own 8-bit character set when it has one, else
// Windows-1252 (a UTF-8 or ASCII locale has no 8-bit set of its own).
const TCharset8& AnsiCharset();

// How a file's bytes read: a byte-order mark decides; else bytes that are valid UTF-8 are UTF-8
// without mark; else ANSI. Bom is the notepad's mark flag: false only for UTF-8 without a mark.
struct TDetectedEncoding {
  TTextEncoding Encoding = TTextEncoding::teANSI;
  bool Bom = true;
  std::size_t BomSize = 0;  // bytes of the mark at the start
};
TDetectedEncoding DetectEncoding(std::string_view bytes);
// Whether the bytes start with the mark of UTF-8, UTF-16 LE or UTF-16 BE.
bool HasByteOrderMark(std::string_view bytes);
// Valid UTF-8, read fast over ASCII runs.
bool IsUtf8Text(std::string_view bytes);

// A file's text as UTF-8. Lossless is false when some bytes did not decode (they read as
// U+FFFD, so writing the text back would change them); FirstBad is the offset of the first one.
struct TDecodedText {
  std::string Utf8;
  bool Lossless = true;
  std::size_t FirstBad = 0;
};
// bytes without their mark, in encoding; ANSI reads in charset.
TDecodedText DecodeText(std::string_view bytes, TTextEncoding encoding, const TCharset8& charset = AnsiCharset());
// Detection and decoding in one: the file's bytes as the notepad opens them.
struct TOpenedText {
  TDetectedEncoding Detected;
  TDecodedText Text;
};
TOpenedText OpenText(std::string_view bytes, const TCharset8& charset = AnsiCharset());
// The same, taking the bytes: valid UTF-8 without a mark, the common case, is not copied.
TOpenedText OpenText(std::string&& bytes, const TCharset8& charset = AnsiCharset());

// The bytes of a UTF-8 text in encoding, with the mark when bom is set and the encoding has one.
// Nothing when a character cannot be written in it (a character ANSI lacks, or text that is not
// valid UTF-8); FirstBad then holds its offset in utf8.
struct TEncodedText {
  std::optional<std::string> Bytes;
  std::size_t FirstBad = 0;
  char32_t BadChar = 0;
};
TEncodedText EncodeText(std::string_view utf8, TTextEncoding encoding, bool bom,
                        const TCharset8& charset = AnsiCharset());

// notes.txt → notes.~txt; a name without extension gets ".~". Only the file name's own dot counts.
std::string BackupName(const std::string& fileName);

}  // namespace zentrix
