/*
 * EncodeBytes turns bytes into text in a format chosen by numeric id, looked up among registered
 * TStringFormat objects. The formats are uppercase or lowercase hex, MIME base64 (also the
 * default), UU, XX and a plain copy. The table cases fix exact outputs. Further tests cover the
 * zero-terminated length mode, the exception for an unknown id, base64 against libcrypto for
 * lengths 1 to 200, UU line arithmetic, and replacing a format by registering its id again.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "engines/Valtri_StrFormat.h"

namespace zentrix {
namespace {

// Name becomes the gtest test name, and Id selects the format.
struct TEncodeCase {
  const char* Name;
  int Id;
  std::string Bytes;
  std::string Text;
};

// Returns the bytes 0, 1, …, count − 1.
std::string Range(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>(i);
  return bytes;
}

class EncodeBytesTest : public ::testing::TestWithParam<TEncodeCase> {};

TEST_P(EncodeBytesTest, Encodes) { EXPECT_EQ(EncodeBytes(GetParam().Bytes, GetParam().Id), GetParam().Text); }

// "Man" is 0x4D 0x61 0x6E, which splits into the 6-bit groups 19, 22, 5, 46 and gives "TWFu". UU
// adds 32 to each group ("36%N") and puts the length character ' ' + 3 = '#' first. A zero group
// is written '`' rather than a space. Empty data gives empty text even for an id that would
// otherwise raise.
INSTANTIATE_TEST_SUITE_P(
    Formats, EncodeBytesTest,
    ::testing::Values(TEncodeCase{"HexUpper", kFormatHex, "\xCB\xF4\x39\x26", "CBF43926"},
                      TEncodeCase{"HexNibbles", kFormatHex, std::string("\x1F\xA0\x00\xFF", 4), "1FA000FF"},
                      TEncodeCase{"HexLower", kFormatHexLower, "\x1F\xA0", "1fa0"},
                      TEncodeCase{"Mime64Man", kFormatMime64, "Man", "TWFu"},
                      TEncodeCase{"Mime64OnePad", kFormatMime64, "Ma", "TWE="},
                      TEncodeCase{"Mime64TwoPads", kFormatMime64, "M", "TQ=="},
                      TEncodeCase{"Mime64HighBits", kFormatMime64, "\xFB\xFF\xBF", "+/+/"},
                      TEncodeCase{"DefaultIsMime64", kFormatDefault, "Man", "TWFu"},
                      TEncodeCase{"UUZeroByte", kFormatUU, std::string(1, '\0'), "!````"},
                      TEncodeCase{"UUMan", kFormatUU, "Man", "#36%N"},
                      TEncodeCase{"UUSixteenBytes", kFormatUU, Range(16), "0``$\"`P0%!@<(\"0H+#`T.#P``"},
                      // 46 bytes: a full line of 45 ("M") and a line of one.
                      TEncodeCase{"UUTwoLines", kFormatUU, Range(46),
                                  "M``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL!+0``"},
                      TEncodeCase{"XXMan", kFormatXX, "Man", "1HK3i"},
                      TEncodeCase{"XXTwoLines", kFormatXX, Range(46),
                                  "h++20+kE3-UQ60Ec91+oC1l+F2VAI3FML4-YO4lkR5VwU6G6X70Ia7mUd8Wgg-9E++"},
                      TEncodeCase{"CopyId", kFormatCopy, std::string("a\0b", 3), std::string("a\0b", 3)},
                      TEncodeCase{"IdZero", 0, "abc", ""}, TEncodeCase{"EmptyData", kFormatHex, "", ""},
                      TEncodeCase{"EmptyDataUnknownId", 12345, "", ""}),
    [](const auto& info) { return info.param.Name; });

// A negative length reads up to the first zero byte, so data + 3 gives an empty result. A null
// pointer gives empty text even with a positive length.
TEST(EncodeBytesTest, NegativeLengthEndsAtTheFirstZeroByte) {
  const char data[] = {'M', 'a', 'n', 0, 'x', 'y'};
  EXPECT_EQ(EncodeBytes(data, -1, kFormatMime64), "TWFu");
  EXPECT_EQ(EncodeBytes(data, -1, kFormatCopy), "Man");
  EXPECT_EQ(EncodeBytes(data + 3, -1, kFormatHex), "");
  EXPECT_EQ(EncodeBytes(nullptr, 5, kFormatHex), "");
}

TEST(EncodeBytesTest, UnknownIdRaises) {
  try {
    EncodeBytes("abc", 4117);
    FAIL();
  } catch (const EStringFormat& e) {
    // The exception text carries the rejected id.
    EXPECT_STREQ(e.what(), "AnsiString Format Exists: 4117");
  }
}

// Base64 against libcrypto on every length around the group and padding boundaries.
TEST(EncodeBytesTest, Mime64MatchesLibcrypto) {
  std::mt19937 random(11);
  for (int length = 1; length <= 200; ++length) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // EVP_EncodeBlock writes 4 characters per started 3-byte group plus a terminating NUL. It
    // returns the count without the NUL, so the buffer is one larger and is then cut to that
    // count. Lengths 1 to 200 cover every remainder mod 3.
    std::string expected((length + 2) / 3 * 4 + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), length);
    expected.resize(static_cast<std::size_t>(written));
    ASSERT_EQ(EncodeBytes(bytes, kFormatMime64), expected) << length;
  }
}

// UU and XX: one length character per line of at most 45 bytes and four per three bytes.
TEST(EncodeBytesTest, UULineStructure) {
  for (int length : {1, 2, 3, 44, 45, 46, 90, 91, 1000}) {
    const std::string text = EncodeBytes(std::string(static_cast<std::size_t>(length), 'x'), kFormatUU);
    // For example, 46 bytes gives 2 lines with 1 byte on the last. The size is then 61 + 1 + 4 =
    // 66, where a full line is 1 + 15·4 = 61 characters with no separator counted.
    const int lines = (length + 44) / 45;
    const int lastBytes = length - (lines - 1) * 45;
    EXPECT_EQ(static_cast<int>(text.size()), (lines - 1) * 61 + 1 + (lastBytes + 2) / 3 * 4) << length;
    // The length character is ' ' + n, and 'M' stands for 45.
    EXPECT_EQ(text[0], length >= 45 ? 'M' : static_cast<char>(' ' + length)) << length;
  }
}

// Reverses the parent's hex text and reports any chosen id, so it can take over an id in the
// registry.
class TReversedHex : public TStringFormat_HEX {
 public:
  explicit TReversedHex(int id) : FId(id) {}
  std::string StrTo(const std::uint8_t* data, std::size_t length) const override {
    std::string text = TStringFormat_HEX::StrTo(data, length);
    return std::string(text.rbegin(), text.rend());
  }
  int Format() const override { return FId; }

 private:
  int FId;
};

// The registry is shared by the whole process: id 777 stays registered for later tests, and plain
// hex is put back under its own id. Id -1 resolves to the Mime64 format, and 4117 has no entry,
// which matches the exception test above.
TEST(StringFormatRegistryTest, RegisteringAnIdAgainReplacesTheFormat) {
  RegisterStringFormat(std::make_shared<TReversedHex>(777));
  EXPECT_EQ(EncodeBytes("\x12\x34", 777), "4321");
  RegisterStringFormat(std::make_shared<TStringFormat_HEX>());  // 4118 again: still one entry
  EXPECT_EQ(EncodeBytes("\x12\x34", kFormatHex), "1234");
  ASSERT_NE(FindStringFormat(kFormatXX), nullptr);
  EXPECT_EQ(FindStringFormat(kFormatXX)->CharTable().size(), 64u);
  EXPECT_EQ(FindStringFormat(-1)->Format(), kFormatMime64);
  EXPECT_EQ(FindStringFormat(4117), nullptr);
}

}  // namespace
}  // namespace zentrix
