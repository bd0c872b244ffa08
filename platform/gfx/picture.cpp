#include "platform/gfx/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <png.h>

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

// ---- Direct decoding of the common kinds
//
// The programs' own pictures (PNG compiled into each program) and the wallpaper changer's
// thumbnails (24-bit BMP files) are decoded here straight into a picture's pixels. Qt's image
// reader loads every image-format plugin of the system the first time it reads anything, then
// decodes into an image of its own that is converted and copied once more; at a program's start
// that is a good part of the time before its window appears. What these decoders do not take
// (other depths and kinds, a picture to be scaled, anything damaged) goes to Qt's reader as
// before, so the result is the same either way.

enum class Direct { Decoded, Refused, NotTaken };

struct PngInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (n > in->size - in->pos) png_error(png, "truncated");
    std::memcpy(out, in->data + in->pos, n);
    in->pos += n;
}
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

bool ShownAtAnotherSize(const PictureLimits& limits, std::int64_t width, std::int64_t height) {
    return limits.shownWidth > 0 && limits.shownHeight > 0 && (width != limits.shownWidth || height != limits.shownHeight);
}

// The libpng part. An error jumps back to the setjmp here; no object with a destructor lives in
// this frame across a libpng call.
Direct DecodePngRows(png_structp png, png_infop info, PngInput& input, const PictureLimits& limits, Picture& out,
                     std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return Direct::NotTaken;  // damaged: Qt's reader has the last word
    png_set_read_fn(png, &input, PngRead);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &color, &interlace, nullptr, nullptr);
    if (depth > 8) return Direct::NotTaken;  // Qt rounds 16-bit channels its own way
    if (std::int64_t(width) * std::int64_t(height) > limits.maxPixels) return Direct::Refused;
    if (width == 0 || height == 0 || width > 0x7fff || height > 0x7fff) return Direct::NotTaken;
    if (ShownAtAnotherSize(limits, width, height)) return Direct::NotTaken;
    // Every kind becomes 8-bit B, G, R and a fourth byte (the alpha, or 0xff where there is
    // none), which is the picture's 0xAARRGGBB word; the alpha byte is made opaque afterwards.
    if (color == PNG_COLOR_TYPE_PALETTE) {
        // A damaged file may hold indexes past its palette: Qt's reader shows them in the
        // palette's first colour, libpng in black. The palette is filled up with that colour.
        png_colorp palette = nullptr;
        int count = 0;
        const int full = 1 << depth;
        if (png_get_PLTE(png, info, &palette, &count) == PNG_INFO_PLTE && count > 0 && count < full) {
            png_color filled[256];
            std::copy_n(palette, count, filled);
            std::fill(filled + count, filled + full, filled[0]);
            png_set_PLTE(png, info, filled, full);
        }
        png_set_palette_to_rgb(png);
    }
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(width) * 4) return Direct::NotTaken;
    out = Picture(int(width), int(height));
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(out.Row(int(y)));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return Direct::Decoded;
}

Direct DecodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Picture& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return Direct::NotTaken;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Direct::NotTaken;
    }
    PngInput input{bytes.data(), bytes.size(), 0};
    std::vector<png_bytep> rows;
    const Direct result = DecodePngRows(png, info, input, limits, out, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (result != Direct::Decoded) {
        out = Picture();
        return result;
    }
    for (std::uint32_t& px : out.Pixels()) px |= 0xff000000u;
    return result;
}

std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Uncompressed 24-bit BMP with a plain info header, bottom-up or top-down, all rows present.
Direct DecodeBmp(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Picture& out) {
    const std::uint8_t* b = bytes.data();
    if (bytes.size() < 54) return Direct::NotTaken;
    const std::uint32_t offset = Le32(b + 10);
    const std::uint32_t header = Le32(b + 14);
    const std::int64_t width = std::int32_t(Le32(b + 18));
    const std::int64_t signedHeight = std::int32_t(Le32(b + 22));
    const std::uint16_t planes = Le16(b + 26);
    const std::uint16_t bits = Le16(b + 28);
    const std::uint32_t compression = Le32(b + 30);
    if (header != 40 || planes != 1 || bits != 24 || compression != 0) return Direct::NotTaken;
    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (width <= 0 || height <= 0 || width > 0x7fff || height > 0x7fff) return Direct::NotTaken;
    if (width * height > limits.maxPixels) return Direct::Refused;
    if (ShownAtAnotherSize(limits, width, height)) return Direct::NotTaken;
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    if (offset < 54 || offset > bytes.size() || (bytes.size() - offset) / stride < std::size_t(height))
        return Direct::NotTaken;
    out = Picture(int(width), int(height));
    for (int y = 0; y < int(height); ++y) {
        const int fileRow = signedHeight < 0 ? y : int(height) - 1 - y;
        const std::uint8_t* src = b + offset + std::size_t(fileRow) * stride;
        std::uint32_t* dst = out.Row(y);
        for (int x = 0; x < int(width); ++x, src += 3)
            dst[x] = 0xff000000u | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
    }
    return Direct::Decoded;
}

Direct DecodeDirect(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Picture& out) {
    static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return DecodePng(bytes, limits, out);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, limits, out);
    return Direct::NotTaken;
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
    const FileContents file = ReadWholeFile(path, limits.maxFileBytes);
    if (file.status != ReadStatus::Ok) return std::nullopt;
    return LoadFromData({reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size()}, limits);
}

std::optional<Picture> Picture::LoadFromData(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    if (bytes.empty() || bytes.size() > limits.maxFileBytes) return std::nullopt;
    Picture direct;
    switch (DecodeDirect(bytes, limits, direct)) {
        case Direct::Decoded: return direct;
        case Direct::Refused: return std::nullopt;
        case Direct::NotTaken: break;
    }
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
