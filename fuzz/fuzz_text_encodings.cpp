// The notepad's reading of a file: detection and decoding of any bytes. Decoded text is always
// valid UTF-8; what read without loss writes back to the same bytes; and any decoded text writes
// in the Unicode encodings and reads back unchanged. The bytes also serve as a status line pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engines/NotepadTexts.h"
#include "engines/TextEncodings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zentrix::TTextEncoding;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zentrix::TOpenedText opened = zentrix::OpenText(bytes, zentrix::Windows1252());
  if (!zentrix::IsUtf8Text(opened.Text.Utf8)) std::abort();
  if (opened.Text.Lossless) {
    const auto again = zentrix::EncodeText(opened.Text.Utf8, opened.Detected.Encoding, opened.Detected.BomSize > 0,
                                           zentrix::Windows1252());
    if (!again.Bytes || *again.Bytes != bytes) std::abort();
  }
  for (const TTextEncoding encoding : {TTextEncoding::teUTF8, TTextEncoding::teUTF16LE, TTextEncoding::teUTF16BE}) {
    const auto encoded = zentrix::EncodeText(opened.Text.Utf8, encoding, true);
    if (!encoded.Bytes) std::abort();
    const zentrix::TOpenedText back = zentrix::OpenText(*encoded.Bytes);
    if (back.Detected.Encoding != encoding || back.Text.Utf8 != opened.Text.Utf8) std::abort();
  }
  // Each encoding read directly, mark or not, gives valid UTF-8.
  for (const TTextEncoding encoding :
       {TTextEncoding::teUTF8, TTextEncoding::teUTF16LE, TTextEncoding::teUTF16BE, TTextEncoding::teANSI})
    if (!zentrix::IsUtf8Text(zentrix::DecodeText(bytes, encoding, zentrix::Windows1252()).Utf8)) std::abort();
  // The status line's pattern comes from a language file.
  const std::string status = zentrix::EditorStatusText(bytes, {1, 2, 3, 4, 5});
  if (status.size() > bytes.size() * 20 + 1) std::abort();
  return 0;
}
