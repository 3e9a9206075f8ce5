#pragma once

#include <cstdint>
#include <string>

namespace zentrix::test {

// A well-formed PNG of width x height opaque RGBA pixels, without interlacing; with noise the
// pixels are pseudo-random, so the file is about as large as its pixels.
std::string PngBytes(std::uint32_t width, std::uint32_t height, bool noise = false);

// One PNG chunk: length, type, data, CRC.
std::string PngChunk(const std::string& type, const std::string& data);

}  // namespace zentrix::test
