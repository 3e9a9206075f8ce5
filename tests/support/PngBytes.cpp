/*
 * Builds PNG files in memory: PngChunk frames a type and its data with a big-endian length and a
 * zlib CRC-32 over type plus data, and PngBytes joins the PNG signature, an IHDR chunk, one IDAT
 * chunk with the deflated scanlines and an empty IEND chunk.
 */
#include "support/PngBytes.h"

#include <zlib.h>

namespace zentrix::test {
namespace {

std::string BigEndian32(std::uint32_t value) {
  std::string out(4, '\0');
  // Fills from the last byte to the first, shifting value down 8 bits each time; 0x0102 gives 00
  // 00 01 02.
  for (int i = 3; i >= 0; --i, value >>= 8) out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
  return out;
}

}  // namespace

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + body + BigEndian32(static_cast<std::uint32_t>(crc));
}

std::string PngBytes(std::uint32_t width, std::uint32_t height, bool noise) {
  std::string header = BigEndian32(width) + BigEndian32(height);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  std::string rows;
  std::uint32_t seed = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Each scanline starts with filter type 0, so a 2x1 image has 1 + 2 * 4 = 9 raw bytes.
    rows += '\0';
    for (std::uint32_t x = 0; x < width; ++x) {
      if (!noise) {
        rows += std::string("\x20\x80\xE0\xFF", 4);
        continue;
      }
      for (int channel = 0; channel < 3; ++channel) {
        // The fixed seed makes the noise identical on every run; only the top byte of each step is
        // kept.
        seed = seed * 1103515245u + 12345u;
        rows += static_cast<char>(seed >> 24);
      }
      rows += '\xFF';
    }
  }
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
           static_cast<uLong>(rows.size()));
  packed.resize(size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", packed) +
         PngChunk("IEND", "");
}

}  // namespace zentrix::test
