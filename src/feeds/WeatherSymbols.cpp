/*
 * Checks symbol file names and symbol pictures before anything is stored. IsWeatherSymbolPicture
 * walks the PNG chunks in order and checks each CRC. It reads the header through ReadHeader and
 * gathers the image data chunks. At the end chunk it hands the gathered data and RowLayout's row
 * plan to InflatesToRows, which inflates it with zlib and checks the byte count and every row's
 * filter byte. Pixels are never decoded; only the structure is checked.
 */
#include "feeds/WeatherSymbols.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zentrix {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// Reads four bytes at at as a big-endian number, the order PNG uses for lengths, sizes and CRCs;
// the caller must make sure at + 4 lies within bytes.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct THeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  unsigned BitsPerPixel = 0;
  bool Interlaced = false;
  bool Palette = false;
};

// The header must be exactly 13 bytes, each side 1..kMaxSymbolSide, compression and filter method
// 0, interlace 0 or 1, and a colour type with a bit depth PNG allows for it. For example, colour 6
// at depth 8 gives 4 channels and 32 bits per pixel.
bool ReadHeader(std::string_view data, THeader& header) {
  if (data.size() != 13) return false;
  header.Width = BigEndian32(data, 0);
  header.Height = BigEndian32(data, 4);
  const unsigned depth = static_cast<unsigned char>(data[8]);
  const unsigned colour = static_cast<unsigned char>(data[9]);
  if (header.Width == 0 || header.Height == 0 || header.Width > kMaxSymbolSide || header.Height > kMaxSymbolSide)
    return false;
  if (data[10] != 0 || data[11] != 0 || static_cast<unsigned char>(data[12]) > 1) return false;
  header.Interlaced = data[12] == 1;
  header.Palette = colour == 3;
  unsigned channels = 0;
  bool depthOk = false;
  switch (colour) {
    case 0:
      channels = 1, depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      break;
    case 2:
      channels = 3, depthOk = depth == 8 || depth == 16;
      break;
    case 3:
      channels = 1, depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      break;
    case 4:
      channels = 2, depthOk = depth == 8 || depth == 16;
      break;
    case 6:
      channels = 4, depthOk = depth == 8 || depth == 16;
      break;
    default:
      return false;
  }
  // Set even when the depth is refused; the caller drops the header on false.
  header.BitsPerPixel = channels * depth;
  return depthOk;
}

struct TRows {
  std::size_t Count;
  std::size_t Bytes;  // filter byte included
};

// The rows of the image data: one pass, or the seven passes of Adam7 interlacing.
std::vector<TRows> RowLayout(const THeader& h) {
  // A row is one filter byte plus its pixels rounded up to whole bytes, so a width of 3 at 4 bits
  // per pixel takes 1 + (12 + 7) / 8 = 2 bytes.
  const auto rowBytes = [&h](std::size_t width) { return 1 + (width * h.BitsPerPixel + 7) / 8; };
  if (!h.Interlaced) return {{h.Height, rowBytes(h.Width)}};
  struct TPass {
    unsigned X, Y, StepX, StepY;
  };
  constexpr TPass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<TRows> rows;
  for (const TPass& p : kPasses) {
    // Counts the columns X, X + StepX, and so on below Width. A 10-pixel width in the second pass
    // (X 4, step 8) gives (10 - 4 + 7) / 8 = 1, column 4 only.
    const std::size_t w = h.Width > p.X ? (h.Width - p.X + p.StepX - 1) / p.StepX : 0;
    const std::size_t n = h.Height > p.Y ? (h.Height - p.Y + p.StepY - 1) / p.StepY : 0;
    // A pass with no pixels has no rows in the stream, not even filter bytes, so it is left out.
    if (w > 0 && n > 0) rows.push_back({n, rowBytes(w)});
  }
  return rows;
}

bool InflatesToRows(const std::string& compressed, const std::vector<TRows>& layout) {
  std::size_t expected = 0;
  for (const TRows& r : layout) expected += r.Count * r.Bytes;
  // The stream is inflated in one call. One that ends early, runs long or fails its checksum
  // leaves a status other than Z_STREAM_END or a produced count other than expected.
  std::string out(expected + 1, '\0');  // one byte more shows a stream that is too long
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const std::size_t produced = z.total_out;
  inflateEnd(&z);
  if (status != Z_STREAM_END || produced != expected) return false;
  std::size_t at = 0;
  // The check moves by each row's size, so out[at] is always a row's filter byte, pass after pass.
  for (const TRows& r : layout) {
    for (std::size_t i = 0; i < r.Count; ++i, at += r.Bytes)
      if (static_cast<unsigned char>(out[at]) > 4) return false;  // no such filter
  }
  return true;
}

}  // namespace

bool IsWeatherSymbolName(std::string_view name) {
  constexpr std::string_view kPrefix = "wsymbol_";
  constexpr std::string_view kSuffix = ".png";
  // The size test demands at least one label character after the prefix, four digits, "_" and
  // suffix. "wsymbol_0001_sunny.png" passes; "wsymbol_01_sun.png" fails at the "_" among the
  // digits.
  if (name.size() <= kPrefix.size() + 5 + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix)
    return false;
  const std::string_view number = name.substr(kPrefix.size(), 4);
  for (const char c : number)
    if (c < '0' || c > '9') return false;
  if (name[kPrefix.size() + 4] != '_') return false;
  const std::string_view label = name.substr(kPrefix.size() + 5, name.size() - kPrefix.size() - 5 - kSuffix.size());
  if (label.empty()) return false;
  for (const char c : label)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Only reaching the end chunk with no byte after it can give true. Running out of chunks, or a
// tail shorter than a chunk frame, leaves the loop and gives false.
bool IsWeatherSymbolPicture(std::string_view bytes) {
  if (bytes.size() > kMaxSymbolBytes || bytes.substr(0, kPngSignature.size()) != kPngSignature) return false;
  std::size_t at = kPngSignature.size();
  THeader header;
  bool haveHeader = false;
  bool havePalette = false;
  bool dataEnded = false;  // image data chunks must follow each other
  std::string compressed;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = BigEndian32(bytes, at);
    // Written as a subtraction so a huge length cannot overflow; the loop condition keeps
    // bytes.size() - at - 12 from going below zero.
    if (length > bytes.size() - at - 12) return false;
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view data = bytes.substr(at + 8, length);
    const std::uint32_t crc = BigEndian32(bytes, at + 8 + length);
    at += 12 + length;
    // Chunk types must be four ASCII letters.
    for (const char c : type)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    // The CRC covers the type and the data, not the length.
    if (crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4), reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uInt>(data.size())) != crc)
      return false;
    if (!haveHeader) {
      if (type != "IHDR" || !ReadHeader(data, header)) return false;
      haveHeader = true;
    } else if (type == "IHDR") {
      return false;
    } else if (type == "PLTE") {
      havePalette = true;
    } else if (type == "IDAT") {
      // A palette picture needs its palette before any image data, and once another chunk has come
      // between data chunks, no more data is taken.
      if (dataEnded || (header.Palette && !havePalette)) return false;
      compressed.append(data);
    } else if (type == "IEND") {
      return at == bytes.size() && !compressed.empty() && InflatesToRows(compressed, RowLayout(header));
    } else if (!compressed.empty()) {
      dataEnded = true;
    }
  }
  return false;
}

}  // namespace zentrix
