/*
 * Turns generated pictures and sounds into file bytes and stores them. Both PNG functions share
 * one encoder that fixes the resolution and writes into an in-memory buffer. WAV bytes are
 * assembled by hand with little-endian helpers, CppArray prints any bytes as a hex initializer
 * list, and WriteFile replaces the target through a temporary file.
 */
#include "generator/output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace output {

namespace {

QByteArray Encode(QImage img, int quality) {
    // A fixed resolution keeps the bytes independent of the source image's own metadata.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    writer.write(img);
    return bytes;
}

}  // namespace

QByteArray PngBytes(const QImage& image, int quality) {
    // RGB32 drops the alpha channel, so the output is always opaque.
    return Encode(image.convertToFormat(QImage::Format_RGB32), quality);
}

QByteArray PngBytesWithAlpha(const QImage& image, int quality) {
    return Encode(image.convertToFormat(QImage::Format_ARGB32), quality);
}

bool WriteFile(const QString& path, const QByteArray& bytes, bool keepEqual) {
    if (keepEqual) {
        QFile old(path);
        // An unreadable or missing file falls through to a normal write.
        if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) return true;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path + ".tmp");
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    f.close();
    // QFile::rename fails when the target exists, so the old file goes first.
    QFile::remove(path);
    return QFile::rename(path + ".tmp", path);
}

static void Put32(QByteArray& b, std::uint32_t v) {
    // Lowest byte first: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
}
static void Put16(QByteArray& b, std::uint16_t v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

QByteArray WavBytes(const std::vector<std::int16_t>& samples, int rate) {
    QByteArray b;
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    b.append("RIFF");
    // 36 counts "WAVE", the fmt chunk (8 + 16) and the data chunk's 8-byte header.
    Put32(b, 36 + data);
    b.append("WAVEfmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, std::uint32_t(rate));
    // Byte rate is rate × 2 because each mono 16-bit frame takes two bytes.
    Put32(b, std::uint32_t(rate * 2));
    Put16(b, 2);
    Put16(b, 16);
    b.append("data");
    Put32(b, data);
    for (std::int16_t s : samples) Put16(b, std::uint16_t(s));
    return b;
}

QByteArray CppArray(const QByteArray& bytes) {
    static const char* hex = "0123456789abcdef";
    QByteArray out;
    out.reserve(bytes.size() * 5 + bytes.size() / 4);
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        out += "0x";
        out += hex[c >> 4];
        out += hex[c & 15];
        // Every 20th byte ends a line, and even the last byte gets a trailing comma.
        out += (i % 20 == 19) ? ",\n" : ",";
    }
    return out;
}

}  // namespace output
