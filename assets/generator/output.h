#pragma once
// Writing generated files: deterministic PNG and WAV bytes, C++ byte arrays.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace output {

// Same bytes for the same pixels, no text chunks; quality 0 is the strongest compression, 50 a
// middle one (much quicker, hardly larger for flat pictures).
QByteArray PngBytes(const QImage& image, int quality = 0);
// The same for a picture with transparent parts (the desktop icons): RGBA, the alpha kept.
QByteArray PngBytesWithAlpha(const QImage& image, int quality = 0);
// keepEqual leaves a file with the same bytes untouched (for files the build does not track);
// the build's own outputs are always written, so that their time stamps move on.
bool WriteFile(const QString& path, const QByteArray& bytes, bool keepEqual = true);
QByteArray WavBytes(const std::vector<std::int16_t>& samples, int rate);  // 16-bit PCM mono
QByteArray CppArray(const QByteArray& bytes);  // "0x89,0x50,..." with line breaks

}  // namespace output
