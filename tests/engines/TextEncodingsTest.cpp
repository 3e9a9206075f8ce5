/*
 * Checks the text layer. OpenText detects an encoding from raw file bytes and decodes them to
 * UTF-8. EncodeText turns UTF-8 back into bytes or refuses. DecodeText decodes with an encoding
 * the caller already knows. The 8-bit ANSI encoding always goes through a charset table passed in,
 * here mostly the built-in Windows1252 or one built by Charset8. The table-driven cases pair
 * opening with saving, because text read without loss must encode back to the very same bytes.
 * Smaller helpers for backup names, the editor status line and the window caption are checked at
 * the end.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engines/NotepadTexts.h"
#include "engines/TextEncodings.h"

namespace zentrix {
namespace {

using enum TTextEncoding;

// One file to open: its raw bytes, and what detection, decoding and the loss flag must report for
// them.
struct TOpenCase {
  const char* Name;
  std::string Bytes;
  TTextEncoding Encoding;
  bool Bom;
  std::string Utf8;
  bool Lossless;
};

class TextOpenTest : public ::testing::TestWithParam<TOpenCase> {};

TEST_P(TextOpenTest, DetectsAndDecodes) {
  const TOpenCase& c = GetParam();
  const TOpenedText opened = OpenText(c.Bytes, Windows1252());
  // Handing the bytes over reads the same.
  const TOpenedText moved = OpenText(std::string(c.Bytes), Windows1252());
  EXPECT_EQ(moved.Text.Utf8, opened.Text.Utf8);
  EXPECT_EQ(moved.Detected.Encoding, opened.Detected.Encoding);
  EXPECT_EQ(moved.Detected.BomSize, opened.Detected.BomSize);
  // BomSize is the length of the mark actually found, so it must be nonzero exactly when
  // HasByteOrderMark sees one. The Bom flag is compared on its own, since it can be set with no
  // mark in the bytes.
  EXPECT_EQ(HasByteOrderMark(c.Bytes), opened.Detected.BomSize > 0);
  EXPECT_EQ(opened.Detected.Encoding, c.Encoding);
  EXPECT_EQ(opened.Detected.Bom, c.Bom);
  EXPECT_EQ(opened.Text.Utf8, c.Utf8);
  EXPECT_EQ(opened.Text.Lossless, c.Lossless);
  // What read without loss writes back byte for byte in the encoding it was read in.
  if (c.Lossless) {
    // Whether to write a mark is taken from BomSize, not from the Bom flag, so a mark is written
    // back only if bytes for one were read.
    const TEncodedText again =
        EncodeText(opened.Text.Utf8, opened.Detected.Encoding, opened.Detected.BomSize > 0, Windows1252());
    ASSERT_TRUE(again.Bytes.has_value());
    EXPECT_EQ(*again.Bytes, c.Bytes);
  }
}

// Invalid UTF-8 without a mark falls back to ANSI and still reads without loss. Broken UTF-16 (an
// odd trailing byte or a lone surrogate) and marked UTF-8 with bad bytes decode with a loss
// reported, so those cases skip the write-back check.
INSTANTIATE_TEST_SUITE_P(
    Files, TextOpenTest,
    ::testing::Values(
        TOpenCase{"Empty", "", teUTF8, false, "", true}, TOpenCase{"Ascii", "abc\r\n", teUTF8, false, "abc\r\n", true},
        TOpenCase{"Utf8NoMark", "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE4\xB8\xAD \xF0\x9F\x98\x80", teUTF8, false,
                  "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE4\xB8\xAD \xF0\x9F\x98\x80", true},
        TOpenCase{"Utf8Mark",
                  "\xEF\xBB\xBF"
                  "A\xC3\xA9",
                  teUTF8, true, "A\xC3\xA9", true},
        TOpenCase{"Utf8MarkOnly", "\xEF\xBB\xBF", teUTF8, true, "", true},
        TOpenCase{"Utf16LeMark",
                  std::string("\xFF\xFE"
                              "A\0\x3D\xD8\x00\xDE",
                              8),
                  teUTF16LE, true, "A\xF0\x9F\x98\x80", true},
        TOpenCase{"Utf16BeMark", std::string("\xFE\xFF\0A\x4E\x2D", 6), teUTF16BE, true, "A\xE4\xB8\xAD", true},
        TOpenCase{"Utf16OddByte", std::string("\xFE\xFF\0A\0", 5), teUTF16BE, true, "A\xEF\xBF\xBD", false},
        TOpenCase{"Utf16LoneSurrogate",
                  std::string("\xFF\xFE\x3D\xD8"
                              "B\0",
                              6),
                  teUTF16LE, true,
                  "\xEF\xBF\xBD"
                  "B",
                  false},
        // Latin-1 bytes are not UTF-8: ANSI, and the mark flag stays as it starts.
        TOpenCase{"AnsiLatin1", "caf\xE9 \x80", teANSI, true, "caf\xC3\xA9 \xE2\x82\xAC", true},
        // The five bytes Windows-1252 leaves open read as the C1 controls and write back.
        TOpenCase{"AnsiUnassigned", "\x81\x8D\x8F\x90\x9D", teANSI, true, "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
                  true},
        // Overlong, surrogate and beyond-U+10FFFF forms are not valid UTF-8.
        TOpenCase{"OverlongIsAnsi", "\xC0\xAF", teANSI, true, "\xC3\x80\xC2\xAF", true},
        TOpenCase{"SurrogateIsAnsi", "\xED\xA0\x80", teANSI, true, "\xC3\xAD\xC2\xA0\xE2\x82\xAC", true},
        TOpenCase{"TruncatedIsAnsi", "ab\xE4\xB8", teANSI, true, "ab\xC3\xA4\xC2\xB8", true},
        TOpenCase{"Utf8MarkBadBytes",
                  "\xEF\xBB\xBF"
                  "a\xFF",
                  teUTF8, true, "a\xEF\xBF\xBD", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// One UTF-8 text to save and the exact bytes expected, or none when the encoding cannot hold the
// text or the text is not valid UTF-8.
struct TSaveCase {
  const char* Name;
  std::string Utf8;
  TTextEncoding Encoding;
  bool Bom;
  std::optional<std::string> Bytes;  // nothing: cannot be written
};

class TextSaveTest : public ::testing::TestWithParam<TSaveCase> {};

TEST_P(TextSaveTest, EncodesOrRefuses) {
  const TSaveCase& c = GetParam();
  const TEncodedText encoded = EncodeText(c.Utf8, c.Encoding, c.Bom, Windows1252());
  EXPECT_EQ(encoded.Bytes, c.Bytes);
}

// UTF-16 LE puts the low byte of each unit first and UTF-16 BE the high byte. A character above
// U+FFFF becomes a surrogate pair. ANSI writes no mark even when one is asked for.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextSaveTest,
    ::testing::Values(TSaveCase{"Utf8Mark", "a", teUTF8, true,
                                std::string("\xEF\xBB\xBF"
                                            "a")},
                      TSaveCase{"Utf8NoMark", "a", teUTF8, false, std::string("a")},
                      TSaveCase{"Utf16LeMark", "\xE2\x82\xAC", teUTF16LE, true, std::string("\xFF\xFE\xAC\x20", 4)},
                      TSaveCase{"Utf16BePair", "\xF0\x9F\x98\x80", teUTF16BE, true,
                                std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)},
                      TSaveCase{"Utf16BeNoMark", "A", teUTF16BE, false, std::string("\0A", 2)},
                      TSaveCase{"AnsiIgnoresMark", "\xE2\x82\xAC\xC3\xBF", teANSI, true, std::string("\x80\xFF")},
                      TSaveCase{"AnsiLacksChinese", "a\xE4\xB8\xAD", teANSI, true, std::nullopt},
                      TSaveCase{"AnsiLacksCzech", "\xC5\xA5", teANSI, true, std::nullopt},
                      TSaveCase{"InvalidUtf8", "a\xFF", teUTF8, false, std::nullopt},
                      TSaveCase{"InvalidUtf8To16", "a\xC3", teUTF16LE, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// EncodeText reports where it stopped. FirstBad is 2 because two ASCII letters come before the
// first character with no ANSI byte, which counts the same in bytes or characters. BadChar names
// that first character, not the later one that also has no byte.
TEST(TextEncodingsTest, RefusalNamesTheFirstCharacterAnsiLacks) {
  const TEncodedText encoded = EncodeText("ab\xC5\xA5\xE4\xB8\xAD", teANSI, true, Windows1252());
  EXPECT_FALSE(encoded.Bytes);
  EXPECT_EQ(encoded.FirstBad, 2u);
  EXPECT_EQ(encoded.BadChar, U'\u0165');
}

TEST(TextEncodingsTest, EveryAnsiByteReadsAndWritesBack) {
  std::string all;
  // All 256 byte values, 0 through 255, in order.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const TDecodedText decoded = DecodeText(all, teANSI, Windows1252());
  // Lossless means every byte decodes to some character, including the five the table leaves
  // unassigned.
  ASSERT_TRUE(decoded.Lossless);
  // Encoding with the mark requested still gives back exactly the 256 bytes, so no mark is added
  // for ANSI.
  EXPECT_EQ(EncodeText(decoded.Utf8, teANSI, true, Windows1252()).Bytes, all);
}

TEST(TextEncodingsTest, LocaleCharsetsFromIconv) {
  // Windows-1250 as the iconv tables have it agrees with ours where the sets meet.
  const auto cp1250 = Charset8("WINDOWS-1250");
  ASSERT_TRUE(cp1250);
  // Byte 0x9D maps to U+0165 in this table, and encoding through the same table must map that
  // character back to the single byte 0x9D.
  EXPECT_EQ(cp1250->Chars[0x9D], U'\u0165');
  EXPECT_EQ(EncodeText("\xC5\xA5", teANSI, true, *cp1250).Bytes, std::string("\x9D"));
  const auto cp1252 = Charset8("WINDOWS-1252");
  ASSERT_TRUE(cp1252);
  for (std::size_t b = 0; b < 256; ++b) {
    // 0xFFFD marks a byte that iconv gives no character for, so only bytes defined in both tables
    // are compared.
    if (cp1252->Chars[b] != 0xFFFD) {
      EXPECT_EQ(cp1252->Chars[b], Windows1252().Chars[b]) << b;
    }
  }
  // Multi-byte and unknown sets are not 8-bit sets.
  EXPECT_FALSE(Charset8("UTF-8"));
  EXPECT_FALSE(Charset8("GB18030"));
  EXPECT_FALSE(Charset8("NO-SUCH-CHARSET"));
}

TEST(TextEncodingsTest, RandomTextsSurviveTheUnicodeEncodings) {
  // A fixed seed makes every run draw the same 200 texts.
  std::mt19937 random(19);
  std::uniform_int_distribution<std::uint32_t> pick(1, 0x10FFFF);
  for (int round = 0; round < 200; ++round) {
    std::u32string chars;
    for (int i = 0; i < 20; ++i) {
      // Shifting right by 0 to 15 bits skews the draw toward small code points, so low ranges show
      // up often and not only the many large values. A shift can also bring a small draw down to
      // zero.
      char32_t c = pick(random) >> (random() % 16);
      // Surrogate code points cannot stand alone as characters, so they become a plain letter. A
      // zero is replaced the same way on the next line.
      if (c >= 0xD800 && c <= 0xDFFF) c = 'x';
      if (c == 0) c = 'y';
      chars += c;
    }
    // The characters as UTF-16 BE bytes made here, read, then written in each encoding and read back.
    std::string be;
    for (const char32_t c : chars) {
      // Above U+FFFF a surrogate pair is built. For U+1F600, v is 0xF600, hi is 0xD800 + 0x3D =
      // 0xD83D, and lo is 0xDC00 + 0x200 = 0xDE00.
      if (c >= 0x10000) {
        const char32_t v = c - 0x10000;
        const char16_t hi = static_cast<char16_t>(0xD800 + (v >> 10));
        const char16_t lo = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        be += static_cast<char>(hi >> 8), be += static_cast<char>(hi & 0xFF);
        be += static_cast<char>(lo >> 8), be += static_cast<char>(lo & 0xFF);
      } else {
        be += static_cast<char>(c >> 8), be += static_cast<char>(c & 0xFF);
      }
    }
    // No charset table is passed here, since UTF-16 decoding needs no ANSI table.
    const TDecodedText decoded = DecodeText(be, teUTF16BE);
    ASSERT_TRUE(decoded.Lossless);
    ASSERT_TRUE(IsUtf8Text(decoded.Utf8));
    for (const TTextEncoding encoding : {teUTF8, teUTF16LE, teUTF16BE}) {
      const TEncodedText encoded = EncodeText(decoded.Utf8, encoding, true);
      ASSERT_TRUE(encoded.Bytes);
      // With a mark written, detection must name the encoding the text was written in.
      const TOpenedText opened = OpenText(*encoded.Bytes);
      EXPECT_EQ(opened.Detected.Encoding, encoding);
      EXPECT_EQ(opened.Text.Utf8, decoded.Utf8);
    }
    // Without a mark, UTF-16 BE encoding must reproduce exactly the bytes built by hand above.
    EXPECT_EQ(*EncodeText(decoded.Utf8, teUTF16BE, false).Bytes, be);
  }
}

TEST(TextEncodingsTest, BackupNames) {
  // The tilde goes right after the last dot of the file name, so only the last extension is
  // marked. A name without a dot gets a dot and a tilde appended. A dot in a folder name is not
  // taken as an extension.
  EXPECT_EQ(BackupName("/home/a/notes.txt"), "/home/a/notes.~txt");
  EXPECT_EQ(BackupName("/home/a/archive.tar.gz"), "/home/a/archive.tar.~gz");
  EXPECT_EQ(BackupName("/home/a/README"), "/home/a/README.~");
  EXPECT_EQ(BackupName("/home/a.b/README"), "/home/a.b/README.~");
}

TEST(NotepadTextsTest, StatusLineFromAnyPattern) {
  // The values are row, column, character code, count and selection. The character code fills both
  // the third and the fourth conversion, once in decimal and once in hex.
  const TEditorStatus status{2, 3, 65, 3, 0};
  EXPECT_EQ(EditorStatusText("Row: %d   Col: %d   Chr: %d(%xh)   Cnt: %d   Sel: %d", status),
            "Row: 2   Col: 3   Chr: 65(41h)   Cnt: 3   Sel: 0");
  // %X writes upper-case hex, and 0x4E2D is 20013 in decimal.
  EXPECT_EQ(EditorStatusText("行: %d 列: %d 字符: %d(%Xh) 共 %d 选 %d", {1, 1, 0x4E2D, 7, 12}),
            "行: 1 列: 1 字符: 20013(4E2Dh) 共 7 选 12");
  // A translation's own mistakes never reach printf.
  EXPECT_EQ(EditorStatusText("%s %n 100%% %d %d %d %d %d %d %d %", status), "%s %n 100% 2 3 65 65 3 0 0 %");
}

TEST(NotepadTextsTest, CaptionNamesTheFileWithoutItsFolder) {
  // An empty path leaves the title alone. Otherwise the last part of the path follows the title in
  // brackets.
  EXPECT_EQ(NotepadCaption("Notepad", ""), "Notepad");
  EXPECT_EQ(NotepadCaption("Notepad", "/home/a/notes.txt"), "Notepad - [notes.txt]");
  EXPECT_EQ(NotepadCaption("记事本", "/tmp/笔记"), "记事本 - [笔记]");
}

}  // namespace
}  // namespace zentrix
