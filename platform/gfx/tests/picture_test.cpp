/*
 * Tests Picture's resizing, pixel access, file saving and loading, and in-memory encoding and
 * decoding, with Qt's own image reader as the reference for what each decoded file must contain.
 * File tests use the PictureFiles fixture, which gives each test a fresh temporary directory and
 * deletes it afterwards. Noise makes a reproducible opaque picture, so a picture saved and loaded
 * back can be compared exactly. Other tests make odd files (FIFOs, endless devices, headers that
 * promise huge pictures) and check that loading refuses them within a time bound.
 */
#include "platform/gfx/picture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/gfx/qt_bridge.h"
#include "testing/bounded_call.h"
#include "testing/odd_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name go into the directory name, so each test gets its own
        // directory, even when runs overlap.
        dir_ = fs::temp_directory_path() /
               ("gfx_picture_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // Removes everything a test wrote, including FIFOs and symlinks.
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

Picture Noise(int w, int h) {
    Picture p(w, h);
    // A fixed seed, so every call with the same size gives the same pixels.
    std::mt19937 rng(5);
    // The alpha byte is forced to 0xff so that pictures read back from files, which come back
    // opaque, compare equal.
    for (auto& px : p.Pixels()) px = 0xff000000u | (rng() & 0xffffffu);
    return p;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector, so the size checks after it fail
    // cleanly.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Picture, ResizeKeepsContentTopLeftAndFillsNewArea) {
    Picture p = Noise(5, 4);
    const Picture original = p;
    // Growing from 5x4 to 8x6 keeps the old pixels at the top left and fills the new columns 5 to
    // 7 and rows 4 to 5 with the given colour.
    p.Resize(8, 6, RGB(1, 2, 3));
    ASSERT_EQ(p.Width(), 8);
    ASSERT_EQ(p.Height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(p.GetPixel(x, y), x < 5 && y < 4 ? original.GetPixel(x, y) : RGB(1, 2, 3));
    p.Resize(3, 2);
    EXPECT_EQ(p.GetPixel(2, 1), original.GetPixel(2, 1));
    EXPECT_FALSE(p.GetPixel(3, 0).has_value());
    // A negative width gives a null picture with no pixels.
    p.Resize(-1, 5);
    EXPECT_TRUE(p.IsNull());
    EXPECT_TRUE(p.Pixels().empty());
}

TEST(Picture, OutOfRangePixelsAreIgnored) {
    Picture p(3, 3, kBlack);
    // One point just past each edge: reads give no value and writes must leave the picture
    // unchanged.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}}) {
        EXPECT_FALSE(p.GetPixel(x, y).has_value());
        p.SetPixel(x, y, kWhite);
    }
    EXPECT_TRUE(p == Picture(3, 3, kBlack));
    p.Fill(RGB(9, 8, 7));
    // Index 8 is the last pixel of the 3x3 picture; RGB(9, 8, 7) is stored as opaque alpha, then
    // the red, green and blue bytes.
    EXPECT_EQ(p.Pixels()[8], 0xff090807u);
}

TEST_F(PictureFiles, BmpIsSaved24BitAndBothFormatsRoundTripExactly) {
    const Picture p = Noise(13, 7);  // odd width: BMP rows are padded
    // Every name must round trip exactly; only "a.bmp" and "noext" are then checked for their
    // actual format.
    for (const char* name : {"a.bmp", "a.BMP", "a.png", "noext"}) {
        ASSERT_TRUE(p.Save(dir_ / name)) << name;
        const auto back = Picture::Load(dir_ / name);
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_TRUE(*back == p) << name;
    }
    const auto bmp = ReadAll(dir_ / "a.bmp");
    ASSERT_GT(bmp.size(), 30u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[28], 24);  // bits per pixel
    const auto png = ReadAll(dir_ / "noext");
    ASSERT_GT(png.size(), 4u);
    // Byte 1 of a PNG signature is 'P', so a name without an extension is saved as PNG.
    EXPECT_EQ(png[1], 'P');
}

TEST_F(PictureFiles, LoadsOtherDepthsAndAlphaAsOpaquePixels) {
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(0);
    indexed.setPixel(1, 1, 1);
    ASSERT_TRUE(indexed.save(QString::fromStdString((dir_ / "i.bmp").string()), "BMP"));
    const auto p = Picture::Load(dir_ / "i.bmp");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(p->GetPixel(1, 1), RGB(0, 0, 255));

    QImage alpha(2, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(10, 20, 30, 255));
    // A fully transparent pixel; after loading, only its alpha is checked, and it must be opaque.
    alpha.setPixel(1, 0, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(alpha.save(QString::fromStdString((dir_ / "a.png").string()), "PNG"));
    const auto q = Picture::Load(dir_ / "a.png");
    ASSERT_TRUE(q.has_value());
    // Colour (10, 20, 30) with alpha forced to 0xff.
    EXPECT_EQ(q->Pixels()[0], 0xff0a141eu);
    EXPECT_EQ(q->Pixels()[1] >> 24, 0xffu);
}

// The common kinds are decoded without Qt's image reader; every kind, common or not, must give
// exactly the pixels that Qt's reader gives (the dropped alpha, the expanded palette and grey).
TEST_F(PictureFiles, EveryKindDecodesAsQtReadsIt) {
    const Picture noise = Noise(13, 7);
    QImage rgb = ToQImage(noise).copy();
    QImage argb = rgb.convertToFormat(QImage::Format_ARGB32);
    // Row 2 gets a different alpha in each column, from 0 up to 12 * 19 = 228.
    for (int x = 0; x < argb.width(); ++x) argb.setPixel(x, 2, qRgba(x * 9, 200, 7, x * 19));
    QImage indexed(5, 3, QImage::Format_Indexed8);
    // The third palette entry is transparent, so the loaded picture must drop that alpha as Qt
    // does.
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgba(0, 255, 0, 0)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) indexed.setPixel(x, y, (x + y) % 3);
    // Damaged: indexes past the end of the palette.
    QImage pastPalette = indexed.copy();
    // Indexes 3, 200 and 255 all lie past the three-entry colour table.
    pastPalette.scanLine(0)[1] = 3;
    pastPalette.scanLine(1)[4] = 200;
    pastPalette.scanLine(2)[0] = 255;
    // Nine pixels wide, so each row of one-bit pixels spills into a second byte.
    QImage mono(9, 2, QImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(3, 1, 1);
    const QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
    const QImage grey16 = rgb.convertToFormat(QImage::Format_Grayscale16);
    const QImage rgb16 = rgb.convertToFormat(QImage::Format_RGBA64);
    struct Case {
        const char* name;
        QImage image;
        const char* format;
        int quality;  // PNG: the compression; -1: the default
    };
    const Case cases[] = {
        {"rgb.png", rgb, "PNG", -1},       {"argb.png", argb, "PNG", 0},    {"indexed.png", indexed, "PNG", -1},
        {"mono.png", mono, "PNG", -1},     {"grey.png", grey, "PNG", -1},   {"grey16.png", grey16, "PNG", -1},
        {"rgb16.png", rgb16, "PNG", -1},   {"rgb.bmp", rgb, "BMP", -1},     {"indexed.bmp", indexed, "BMP", -1},
        {"mono.bmp", mono, "BMP", -1},     {"argb.bmp", argb, "BMP", -1},
        {"past-palette.png", pastPalette, "PNG", -1},
    };
    for (const Case& c : cases) {
        const fs::path file = dir_ / c.name;
        ASSERT_TRUE(c.image.save(QString::fromStdString(file.string()), c.format, c.quality)) << c.name;
        const auto bytes = ReadAll(file);
        // Qt's reader gives the reference pixels for the same bytes.
        const auto viaQt = ReadImageData(bytes, PictureLimits{});
        ASSERT_TRUE(viaQt.has_value()) << c.name;
        const auto loaded = Picture::LoadFromData(bytes);
        ASSERT_TRUE(loaded.has_value()) << c.name;
        EXPECT_TRUE(*loaded == FromQImage(*viaQt)) << c.name;
        EXPECT_TRUE(Picture::Load(file) == loaded) << c.name;
        // Cut short: refused, or read as far as it goes, as Qt's reader does (Qt leaves the rows
        // of a cut BMP that it could not read undefined, so only the verdict is compared).
        const auto cut = std::span(bytes).first(bytes.size() * 2 / 3);
        EXPECT_EQ(Picture::LoadFromData(cut).has_value(), ReadImageData(cut, PictureLimits{}).has_value()) << c.name;
    }
    // A BMP stored top-down (negative height) reads the right way up.
    std::vector<std::uint8_t> bmp = ReadAll(dir_ / "rgb.bmp");
    // Bytes 10 and 11 hold the low half of the BMP pixel-data offset; a 13-pixel row of 39 bytes
    // is padded to a 40-byte stride.
    const int height = 7, stride = (13 * 3 + 3) & ~3, offset = bmp[10] | bmp[11] << 8;
    std::vector<std::uint8_t> topDown = bmp;
    // Reverses the row order, since the saved BMP stores its rows bottom-up.
    for (int y = 0; y < height; ++y)
        std::copy_n(bmp.begin() + offset + (height - 1 - y) * stride, stride, topDown.begin() + offset + y * stride);
    const std::int32_t negative = -height;
    // Writes -7 into the height field at byte 22, which marks the rows as stored top-down.
    std::memcpy(topDown.data() + 22, &negative, 4);
    const auto flipped = Picture::LoadFromData(topDown);
    ASSERT_TRUE(flipped.has_value());
    EXPECT_TRUE(*flipped == noise);
}

TEST_F(PictureFiles, MissingOrDamagedFilesGiveNothing) {
    EXPECT_FALSE(Picture::Load(dir_ / "missing.bmp").has_value());
    // A directory is not a picture file.
    EXPECT_FALSE(Picture::Load(dir_).has_value());
    ASSERT_TRUE(Noise(20, 20).Save(dir_ / "x.bmp"));
    auto bytes = ReadAll(dir_ / "x.bmp");
    EXPECT_TRUE(Picture::LoadFromData(bytes).has_value());
    // The first 40 bytes hold the headers but no pixels.
    EXPECT_FALSE(Picture::LoadFromData(std::span(bytes).first(40)).has_value());
    EXPECT_FALSE(Picture::LoadFromData({}).has_value());
    // A BMP signature followed by too few bytes for a header.
    const std::uint8_t junk[] = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(Picture::LoadFromData(junk).has_value());
    EXPECT_FALSE(Picture().Save(dir_ / "null.png"));
    EXPECT_FALSE(Noise(2, 2).Save(dir_ / "no" / "such" / "folder.png"));
}

// The odd files a reader of files from outside may meet in place of a picture.
void MakeOddFiles(const fs::path& dir, std::size_t oversize) {
    // Opening a FIFO for reading waits for a writer that never comes.
    ASSERT_EQ(::mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    fs::create_symlink(dir / "fifo.bmp", dir / "to-fifo.bmp");
    // An endless stream of zero bytes.
    fs::create_symlink("/dev/zero", dir / "zero.bmp");
    std::ofstream(dir / "huge.bmp", std::ios::binary) << testing_support::CraftedBmpHeader(4000, 4000);
    // A file one byte larger than 256 MiB whose header promises a 4000x4000 picture.
    fs::resize_file(dir / "huge.bmp", oversize);  // sparse: costs no disk
    // A small file whose header promises a 60000x60000 picture.
    std::ofstream(dir / "crafted.bmp", std::ios::binary) << testing_support::CraftedBmpHeader(60000, 60000);
}

TEST_F(PictureFiles, OddFilesReadAsDamagedWithoutWaiting) {
    MakeOddFiles(dir_, (std::size_t(256) << 20) + 1);
    for (const char* name : {"fifo.bmp", "to-fifo.bmp", "zero.bmp", "huge.bmp", "crafted.bmp"}) {
        const fs::path file = dir_ / name;
        const auto result = testing_support::RunBounded(std::chrono::seconds(2), [&] {
            return Picture::Load(file).has_value() ? 1 : 0;
        });
        // Only a call that finished within 2 s and refused the file passes.
        EXPECT_EQ(result, std::optional<int>(0)) << name << ": not refused within 2 s";
    }
}

TEST_F(PictureFiles, LimitsOfAPictureShownSmall) {
    // The checks below match a limit of 100 KB of file, 40000 pixels and a shown size of 16 by 12.
    const PictureLimits thumbnail{100 * 1024, 200 * 200, 16, 12};
    ASSERT_TRUE(Noise(160, 120).Save(dir_ / "fits.png"));
    const auto small = Picture::Load(dir_ / "fits.png", thumbnail);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->Width(), 16);  // decoded at the size it is shown
    EXPECT_EQ(small->Height(), 12);
    // Above the stated number of pixels (a small file of one colour) or bytes: damaged.
    ASSERT_TRUE(Picture(201, 200, kWhite).Save(dir_ / "too-many-pixels.png"));
    EXPECT_FALSE(Picture::Load(dir_ / "too-many-pixels.png", thumbnail).has_value());
    // 36100 pixels is within the limit, but 190 rows of 572 bytes are over 100 KB.
    ASSERT_TRUE(Noise(190, 190).Save(dir_ / "too-large.bmp"));  // 108 KB, 36100 pixels
    EXPECT_FALSE(Picture::Load(dir_ / "too-large.bmp", thumbnail).has_value());
    EXPECT_TRUE(Picture::Load(dir_ / "too-large.bmp").has_value());
}

TEST_F(PictureFiles, EncodedInMemoryAsSavedToAFile) {
    const Picture p = Noise(13, 7);
    ASSERT_TRUE(p.Save(dir_ / "n.bmp"));
    const auto bmp = p.Encode(PictureFormat::Bmp24);
    ASSERT_TRUE(bmp.has_value());
    const auto file = ReadAll(dir_ / "n.bmp");
    // The in-memory BMP must equal the saved file byte for byte.
    EXPECT_EQ(*bmp, std::string(file.begin(), file.end()));
    const auto png = p.Encode(PictureFormat::Png);
    ASSERT_TRUE(png.has_value());
    // PNG bytes are checked by decoding them, not by comparing the bytes.
    EXPECT_EQ(Picture::LoadFromData({reinterpret_cast<const std::uint8_t*>(png->data()), png->size()}), p);
    EXPECT_FALSE(Picture().Encode(PictureFormat::Bmp24).has_value());
}

TEST(QtBridge, WrappedImageSharesThePixels) {
    Picture p(3, 2, kBlack);
    // The wrapped image must share the picture's pixels, so a write through Qt shows up in the
    // Picture.
    QImage image = WrapImage(p);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    image.setPixel(2, 1, qRgb(1, 2, 3));
    EXPECT_EQ(p.GetPixel(2, 1), RGB(1, 2, 3));
    EXPECT_TRUE(FromQImage(ToQImage(p)) == p);
}

}  // namespace
}  // namespace platform
