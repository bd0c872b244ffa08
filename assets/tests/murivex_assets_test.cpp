// The wallpaper changer's catalogue: the stock files written by the build, the bonus wallpapers
// as bitmap resources, and the generator's cache.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "assets/murivex_pictures.h"
#include "platform/forms/resources.h"

namespace {

namespace mx = assets::murivex;

// Folder the build wrote the stock pictures into; names from WallpaperFile begin with "image/",
// which the tests drop with mid(6) before joining them to this path.
const QString kSuiteImage = QStringLiteral(MURIVEX_SUITE_ROOT "/murivex/image");

// A file that cannot be opened reads as an empty array, so a missing file fails the size or byte
// comparison instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads four bytes from at as a little-endian unsigned value, starting with the highest byte:
// bytes 36 00 00 00 give 54. At least at + 4 bytes must exist; the BMP test asserts the file size
// before calling it.
std::uint32_t Le32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// mid(6) turns "image/QV_05S.bmp" into "QV_05S.bmp"; the RGB32 conversion lets pixels be compared
// with PNG-decoded pictures converted the same way.
QImage Load(int number, int sizeCode) {
    return QImage(kSuiteImage + "/" + QString::fromStdString(mx::WallpaperFile(number, sizeCode)).mid(6))
        .convertToFormat(QImage::Format_RGB32);
}

// Mean difference per channel of two pictures of one size (0..255).
double MeanDifference(const QImage& a, const QImage& b) {
    // Both pictures must have one size, since b is read at a's coordinates. For a 2x1 pair
    // differing by 30 in red at one pixel, the result is 30 / (3 * 2) = 5.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Aspect ratio is ignored so every size can be brought to one common size for comparison.
QImage Shrunk(const QImage& img, int w, int h) {
    return img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

TEST(MurivexCatalogue, FileNamesHaveSmallFolderAndExtensionAndCapitalPrefixAndSize) {
    // Size code 0 adds no letter and codes 1 to 3 add S, M and L; numbers are padded to two
    // digits.
    const struct { int number, size; const char* file; } kCases[] = {
        {1, 0, "image/QV_01.bmp"},  {5, 1, "image/QV_05S.bmp"}, {5, 2, "image/QV_05M.bmp"},
        {5, 3, "image/QV_05L.bmp"}, {27, 3, "image/QV_27L.bmp"}, {28, 0, "image/QV_28.bmp"},
        {33, 1, "image/QV_33S.bmp"},
    };
    for (const auto& c : kCases) EXPECT_EQ(mx::WallpaperFile(c.number, c.size), c.file);
}

// Every stock picture and every placeholder thumbnail is in the suite folder under its exact
// name, as an uncompressed 24-bit BMP of its size; nothing else lies there.
TEST(MurivexCatalogue, EveryFileIsThereAsA24BitBmpOfItsSize) {
    // Stock numbers expect four files each, while the later numbers expect only the thumbnail
    // (size code 0).
    std::set<QString> expected;
    for (int n = 1; n <= mx::kWallpaperCount; ++n)
        for (int s = 0; s < (n <= mx::kStockCount ? 4 : 1); ++s) {
            const QString name = QString::fromStdString(mx::WallpaperFile(n, s)).mid(6);
            expected.insert(name);
            SCOPED_TRACE(name.toStdString());
            const QByteArray b = ReadAll(kSuiteImage + "/" + name);
            const auto& size = mx::kWallpaperSizes[s];
            // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, and
            // (15 + 3) & ~3 gives 16. The 54 bytes are the file header and the info header.
            const int row = (size.width * 3 + 3) & ~3;
            ASSERT_EQ(b.size(), 54 + row * size.height);
            EXPECT_EQ(b.left(2), "BM");
            // Offset 2 holds the file size, 10 the pixel offset, 18 and 22 width and height, 28
            // the bit count, and 30 the compression, which must be 0.
            EXPECT_EQ(Le32(b, 2), std::uint32_t(b.size()));
            EXPECT_EQ(Le32(b, 10), 54u);
            EXPECT_EQ(Le32(b, 18), std::uint32_t(size.width));
            EXPECT_EQ(Le32(b, 22), std::uint32_t(size.height));  // bottom-up
            EXPECT_EQ(static_cast<unsigned char>(b[28]), 24);
            EXPECT_EQ(Le32(b, 30), 0u);
            const QImage img = QImage::fromData(b, "BMP");
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(img.size(), QSize(size.width, size.height));
        }
    // Comparing whole sets makes an extra file in the folder fail just as a missing one does.
    QStringList present = QDir(kSuiteImage).entryList(QDir::Files);
    EXPECT_EQ(std::set<QString>(present.begin(), present.end()), expected);
}

// The four pictures of a wallpaper show the same scene; the 27 scenes differ from each other;
// the placeholders are the listed pictures.
TEST(MurivexCatalogue, SizesOfAWallpaperAgreeAndWallpapersDiffer) {
    std::vector<QImage> thumbs;
    for (int n = 1; n <= mx::kStockCount; ++n) {
        SCOPED_TRACE(n);
        const QImage thumb = Load(n, 0), s = Load(n, 1), m = Load(n, 2), l = Load(n, 3);
        // The thumbnail must match S shrunk to 128x96 closely, while M and L get a looser bound
        // against S at 160x120.
        EXPECT_LT(MeanDifference(thumb, Shrunk(s, 128, 96)), 4.0);
        EXPECT_LT(MeanDifference(Shrunk(m, 160, 120), Shrunk(s, 160, 120)), 12.0);
        EXPECT_LT(MeanDifference(Shrunk(l, 160, 120), Shrunk(s, 160, 120)), 12.0);
        // Each thumbnail is compared with every earlier one; thumbs[k] holds wallpaper k + 1.
        for (std::size_t k = 0; k < thumbs.size(); ++k)
            EXPECT_GT(MeanDifference(thumb, thumbs[k]), 6.0) << "same as wallpaper " << k + 1;
        thumbs.push_back(thumb);
    }
    for (int n = mx::kFirstBonus; n <= mx::kWallpaperCount; ++n) {
        SCOPED_TRACE(n);
        // On disk, bonus numbers carry only a placeholder, which must equal entry n - 1 of the
        // listed wallpaper pictures.
        const auto bytes = assets::PictureBytes(mx::Pic("frmMain.imgWallPapers"), n - 1);
        ASSERT_TRUE(bytes);
        const QImage listed = QImage::fromData(bytes->data(), int(bytes->size()), "PNG").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(Load(n, 0), listed);
    }
}

// The 24 bonus resources: numbered 1000 + 10 x number + size code, each once, each a PNG of its
// size; their thumbnails are the shrunk S picture, not the placeholder.
TEST(MurivexBonus, ResourcesAreCompleteUniqueAndOfTheirSizes) {
    const auto table = mx::BonusBitmaps();
    // 24 resources are six numbers (28 to 33) times four sizes; 1000 + 10 * 28 + 0 = 1280 and 1000
    // + 10 * 33 + 3 = 1333.
    ASSERT_EQ(table.size(), 24u);
    std::set<int> ids;
    for (const auto& r : table) ids.insert(r.id);
    std::set<int> expected;
    for (int n = 28; n <= 33; ++n)
        for (int s = 0; s < 4; ++s) expected.insert(1000 + 10 * n + s);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(*expected.begin(), 1280);
    EXPECT_EQ(*expected.rbegin(), 1333);

    // Installs the table so that LoadResPicture can find these IDs; the table is cleared again at
    // the end of the test.
    platform::SetBitmapResources(table);
    for (int n = 28; n <= 33; ++n) {
        SCOPED_TRACE(n);
        std::map<int, QImage> pics;
        for (int s = 0; s < 4; ++s) {
            const int id = mx::BonusResourceId(n, s);
            auto picture = platform::LoadResPicture(id);
            ASSERT_TRUE(picture) << id;
            EXPECT_EQ(picture->Width(), mx::kWallpaperSizes[s].width);
            EXPECT_EQ(picture->Height(), mx::kWallpaperSizes[s].height);
            for (const auto& r : table)
                if (r.id == id) pics[s] = QImage::fromData(r.data, int(r.size), "PNG").convertToFormat(QImage::Format_RGB32);
        }
        EXPECT_LT(MeanDifference(pics[0], Shrunk(pics[1], 128, 96)), 4.0);
        EXPECT_LT(MeanDifference(Shrunk(pics[3], 160, 120), Shrunk(pics[1], 160, 120)), 12.0);
        EXPECT_GT(MeanDifference(pics[0], Load(n, 0)), 12.0) << "the bonus thumbnail looks like its placeholder";
    }
    // 1334 is one past the last ID, so no picture is returned.
    EXPECT_FALSE(platform::LoadResPicture(1334));
    platform::SetBitmapResources({});
}

// The generator run again from nothing gives the very bytes of the build; a second run with
// nothing changed draws nothing and touches no file; a missing file is drawn again.
TEST(MurivexBonus, GeneratorIsDeterministicAndCached) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.path() + "/image", cpp = dir.path() + "/bonus.cpp", stamp = dir.path() + "/stamp";
    // The arguments are the mode, the image folder, the bonus folder, the generated source, the
    // stamp file, and then the key files split on '|'.
    QStringList args = {"wallpapers", image, dir.path() + "/bonus", cpp, stamp};
    args += QString(MURIVEX_KEY_FILES).split('|');
    const auto run = [&] {
        QProcess p;
        // The offscreen platform lets the generator draw without a display.
        p.setProcessEnvironment([] {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            return env;
        }());
        p.start(MURIVEX_GENERATOR, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // The first run starts from an empty folder, so it must do the work.
    EXPECT_FALSE(run().contains("up to date"));
    const QStringList files = QDir(image).entryList(QDir::Files);
    // 27 stock wallpapers in four sizes plus 6 placeholder thumbnails make 114 files.
    ASSERT_EQ(files.size(), 27 * 4 + 6);
    std::map<QString, QDateTime> times;
    for (const QString& f : files) {
        EXPECT_EQ(ReadAll(image + "/" + f), ReadAll(kSuiteImage + "/" + f)) << f.toStdString();
        times[f] = QFileInfo(image + "/" + f).lastModified();
    }
    EXPECT_EQ(ReadAll(cpp), ReadAll(MURIVEX_BONUS_CPP));
    const QDateTime cppTime = QFileInfo(cpp).lastModified();

    // Nothing changed, so the generator must report "up to date" and leave every modification time
    // as recorded above.
    EXPECT_TRUE(run().contains("up to date"));
    for (const QString& f : files) EXPECT_EQ(QFileInfo(image + "/" + f).lastModified(), times[f]) << f.toStdString();
    EXPECT_EQ(QFileInfo(cpp).lastModified(), cppTime);

    // Deleting one file makes it be drawn again with the same bytes, while the generated source
    // keeps its time because its content does not change.
    QFile::remove(image + "/QV_07M.bmp");
    EXPECT_FALSE(run().contains("up to date"));
    EXPECT_EQ(ReadAll(image + "/QV_07M.bmp"), ReadAll(kSuiteImage + "/QV_07M.bmp"));
    EXPECT_EQ(QFileInfo(cpp).lastModified(), cppTime);  // same bytes: left alone
}

}  // namespace
