#include "platform/gfx/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gfx/qt_bridge.h"
#include "platform/store/file_io.h"

namespace platform {

namespace {

std::vector<std::uint32_t> FilledPixels(int width, int height, Color fill) {
    return std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), fill.Pixel());
}

std::optional<QImage> ReadFrom(QIODevice& device, const PictureLimits& limits, const char* formatHint) {
    QImageReader reader(&device, formatHint ? QByteArray(formatHint) : QByteArray());
    reader.setAutoTransform(false);
    reader.setDecideFormatFromContent(true);
    // A damaged or crafted header must not make us allocate gigabytes: the size it claims is
    // checked before anything is decoded.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > limits.maxPixels) return std::nullopt;
    if (limits.shownWidth > 0 && limits.shownHeight > 0) reader.setScaledSize(QSize(limits.shownWidth, limits.shownHeight));
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    if (qint64(image.width()) * image.height() > limits.maxPixels) return std::nullopt;
    return image;
}

}  // namespace

std::optional<QImage> ReadImageData(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                                    const char* formatHint) {
    if (bytes.empty() || bytes.size() > limits.maxFileBytes ||
        bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    return ReadFrom(buffer, limits, formatHint);
}

std::optional<QImage> ReadImageFile(const std::filesystem::path& path, const PictureLimits& limits,
                                    const char* formatHint) {
    // Never through Qt's own file access: a FIFO in place of the file would block it, and a
    // link to a device would be read without end.
    const FileContents file = ReadWholeFile(path, limits.maxFileBytes);
    if (file.status != ReadStatus::Ok) return std::nullopt;
    return ReadImageData({reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size()}, limits,
                         formatHint);
}


Picture::Picture(int width, int height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    pixels_ = FilledPixels(width_, height_, fill);
}

void Picture::Resize(int width, int height, Color fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0) width = height = 0;
    if (width == width_ && height == height_) return;
    std::vector<std::uint32_t> next = FilledPixels(width, height, fill);
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y)
        std::memcpy(next.data() + std::size_t(y) * std::size_t(width), Row(y), std::size_t(keepW) * 4);
    pixels_ = std::move(next);
    width_ = width;
    height_ = height;
}

void Picture::Fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c.Pixel()); }

std::optional<Color> Picture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
    return Color::FromPixel(Row(y)[x]);
}

void Picture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = c.Pixel();
}

std::optional<Picture> Picture::Load(const std::filesystem::path& path, const PictureLimits& limits) {
    auto image = ReadImageFile(path, limits);
    if (!image) return std::nullopt;
    return FromQImage(*image);
}

std::optional<Picture> Picture::LoadFromData(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    auto image = ReadImageData(bytes, limits);
    if (!image) return std::nullopt;
    return FromQImage(*image);
}

std::optional<std::string> Picture::Encode(PictureFormat format) const {
    if (IsNull()) return std::nullopt;
    const bool bmp = format == PictureFormat::Bmp24;
    // 24-bit BMP: Qt writes RGB888 images with 24 bits per pixel.
    const QImage image = ToQImage(*this).convertToFormat(bmp ? QImage::Format_RGB888 : QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, bmp ? "bmp" : "png");
    if (!writer.write(image)) return std::nullopt;
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

bool Picture::Save(const std::filesystem::path& path) const {
    if (IsNull()) return false;
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const bool bmp = ext == ".bmp";
    // 24-bit BMP: Qt writes RGB888 images with 24 bits per pixel.
    QImage image = ToQImage(*this).convertToFormat(bmp ? QImage::Format_RGB888 : QImage::Format_RGB32);
    QImageWriter writer(QFile::decodeName(path.c_str()), bmp ? "bmp" : "png");
    return writer.write(image);
}

// --- Qt bridge ---

QImage WrapImage(Picture& picture) {
    if (picture.IsNull()) return QImage();
    return QImage(reinterpret_cast<uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
                  qsizetype(picture.Width()) * 4, QImage::Format_RGB32);
}

QImage ToQImage(const Picture& picture) {
    if (picture.IsNull()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
                  qsizetype(picture.Width()) * 4, QImage::Format_RGB32);
}

Picture FromQImage(const QImage& image) {
    if (image.isNull()) return Picture();
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    Picture picture(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        std::uint32_t* dst = picture.Row(y);
        for (int x = 0; x < rgb.width(); ++x) dst[x] = src[x] | 0xff000000u;
    }
    return picture;
}

}  // namespace platform
