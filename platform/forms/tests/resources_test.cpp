// String and bitmap resources by number.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/forms/resources.h"

namespace {

using namespace platform;

// Ids are spread apart and one entry is an empty string, so the test can tell an entry that is
// present and empty from one that is missing.
constexpr StringResource kStrings[] = {
    {10101, "元旦"}, {10199, "成人の日"}, {11223, "天皇誕生日"}, {10500, ""}, {42, "answer"},
};
// ResourceIdsUnique is checked at compile time, so a table with a repeated id stops the build;
// kTwice repeats id 1 and shows that the check catches it.
static_assert(ResourceIdsUnique(kStrings));
constexpr StringResource kTwice[] = {{1, "a"}, {2, "b"}, {1, "c"}};
static_assert(!ResourceIdsUnique(kTwice));

class ResourcesTest : public ::testing::Test {
protected:
    // Clearing both tables after each test keeps the "no table yet" check true whatever order the
    // tests run in.
    ~ResourcesTest() override {
        SetStringResources({});
        SetBitmapResources({});
    }
};

TEST_F(ResourcesTest, StringsByNumberAndMissingOnesDetectable) {
    EXPECT_FALSE(LoadResString(10101));  // no table yet
    SetStringResources(kStrings);
    EXPECT_EQ(LoadResString(10101), "元旦");
    EXPECT_EQ(LoadResString(11223), "天皇誕生日");
    EXPECT_EQ(LoadResString(42), "answer");
    EXPECT_EQ(LoadResString(10500), "");  // there, and empty
    // Near misses (10102, 11224), zero, negatives and the largest int all come back empty.
    for (int id : {0, -1, 10102, 11224, 99999, 2147483647}) EXPECT_FALSE(LoadResString(id)) << id;
    SetStringResources({});
    EXPECT_FALSE(LoadResString(42));
}

// Returns the file bytes of a solid w×h image in the named Qt format, so the resources are tested
// with real PNG and BMP data.
std::vector<std::uint8_t> Encoded(int w, int h, QRgb colour, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

TEST_F(ResourcesTest, BitmapsByNumberDecodeOrAreMissing) {
    // Static keeps the buffers alive past the test body, so the data pointers handed to
    // SetBitmapResources stay valid until the fixture clears the table.
    static const auto png = Encoded(128, 96, qRgb(10, 20, 30), "PNG");
    static const auto bmp = Encoded(64, 48, qRgb(200, 100, 50), "BMP");
    static const std::uint8_t junk[] = {1, 2, 3, 4};
    const BitmapResource table[] = {
        {1280, png.data(), png.size()}, {1281, bmp.data(), bmp.size()}, {1290, junk, sizeof junk}, {1291, nullptr, 0}};
    SetBitmapResources(table);
    auto thumb = LoadResPicture(1280);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width(), 128);
    EXPECT_EQ(thumb->Height(), 96);
    EXPECT_EQ(thumb->GetPixel(5, 5), RGB(10, 20, 30));
    auto big = LoadResPicture(1281);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->GetPixel(63, 47), RGB(200, 100, 50));
    // An entry counts as present by id alone, and only decoding fails for 1290, so a null
    // LoadResPicture cannot tell missing bytes from bytes that do not decode.
    EXPECT_TRUE(HasBitmapResource(1290));
    EXPECT_FALSE(LoadResPicture(1290));  // bytes that do not decode
    EXPECT_FALSE(LoadResPicture(1291));
    EXPECT_FALSE(LoadResPicture(1282));
    EXPECT_FALSE(HasBitmapResource(1282));
}

}  // namespace
