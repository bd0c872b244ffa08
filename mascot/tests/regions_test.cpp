// The scan of frames into regions and the region cache files.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <vector>

#include "mascot/mascot_table.h"
#include "mascot/regions.h"
#include "mascot/pictures.h"
#include "platform/forms/harness.h"
#include "platform/gfx/raster.h"
#include "platform/store/file_io.h"
#include "testing/program_folder.h"

namespace fs = std::filesystem;
using namespace mirevane;
using platform::Picture;
using platform::Region;
using Rect = Region::Rect;

namespace {

constexpr platform::Color kBack{0, 128, 128};
constexpr platform::Color kInk{10, 10, 10};

std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
void PutInt(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}
// A region of n separate 1x1 squares (rows two apart, so nothing merges).
Region Squares(int n) {
    std::vector<Rect> rects;
    for (int i = 0; i < n; ++i) rects.push_back({(i % 100) * 2, (i / 100) * 2, (i % 100) * 2 + 1, (i / 100) * 2 + 1});
    return Region::FromRects(rects);
}

TEST(RegionScanTest, Cases) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<std::array<int, 3>> runs;  // x0, x1 (exclusive), y of inked runs
        std::optional<std::vector<Rect>> expected;
    };
    const std::vector<Case> cases = {
        {"all background", 60, 60, {}, std::nullopt},
        {"one pixel", 60, 60, {{7, 8, 9}}, std::vector<Rect>{{7, 9, 8, 10}}},
        {"run to the right edge", 60, 60, {{50, 60, 3}}, std::vector<Rect>{{50, 3, 60, 4}}},
        {"two runs one pixel apart", 60, 60, {{1, 4, 5}, {5, 9, 5}}, std::vector<Rect>{{1, 5, 4, 6}, {5, 5, 9, 6}}},
        {"full width of a 120 frame", 120, 60, {{1, 120, 59}}, std::vector<Rect>{{1, 59, 120, 60}}},
    };
    for (const Case& c : cases) {
        Picture p(c.w, c.h, kBack);
        for (auto [x0, x1, y] : c.runs)
            for (int x = x0; x < x1; ++x) p.SetPixel(x, y, kInk);
        auto r = RegionFromBitmap(p);
        ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.name;
        if (r) {
            EXPECT_EQ(r->Rects(), *c.expected) << c.name;
        }
    }
}

TEST(RegionScanTest, PointListHolds450RunsOfA60Frame) {
    // Runs of one pixel, two apart: 29 a row.
    auto frame = [](int runs) {
        Picture p(60, 60, kBack);
        for (int i = 0; i < runs; ++i) p.SetPixel(1 + (i % 29) * 2, i / 29, kInk);
        return p;
    };
    auto full = RegionFromBitmap(frame(450));
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->Contains(1 + (449 % 29) * 2, 449 / 29));
    EXPECT_FALSE(RegionFromBitmap(frame(451)));
    // The background is the top-left pixel's colour, whatever it is.
    Picture p(60, 60, kInk);
    p.SetPixel(30, 30, kBack);
    auto r = RegionFromBitmap(p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Rects(), (std::vector<Rect>{{30, 30, 31, 31}}));
}

class RegionFileTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    RegionFileTest() : ProgramFolder("mirevane.none") { InitMascotTable(); }
    ~RegionFileTest() override { ResetModuleState(); }
    platform::Harness h;
};

TEST_F(RegionFileTest, GoldenBytesAndRoundTrip) {
    Picture p(8, 4, kBack);  // room for four runs
    p.SetPixel(1, 0, kInk);
    p.SetPixel(2, 0, kInk);
    p.SetPixel(0, 2, kInk);
    p.SetPixel(3, 2, kInk);
    auto r = RegionFromBitmap(p);
    ASSERT_TRUE(r);
    const fs::path file = folder / "crd1.dt0";
    ASSERT_TRUE(SaveRegionFile(*r, file));
    const std::vector<std::uint8_t> golden = {
        32, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 48, 0, 0, 0,  // dwSize, iType, nCount, nRgnSize
        0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0,    // bounds
        1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0,    // (1,0)-(3,1)
        0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0,    // (0,2)-(1,3)
        3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0,    // (3,2)-(4,3)
    };
    EXPECT_EQ(Bytes(file), golden);
    h.Do([&] { EXPECT_EQ(LoadRegionFile(file, 60, 60), r); });
    ASSERT_EQ(h.Run(), platform::Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(h.MessageBoxes().empty());
    EXPECT_FALSE(fs::exists(folder / "crd1.dt0.new"));
}

TEST_F(RegionFileTest, WriterLimit) {
    EXPECT_TRUE(SaveRegionFile(Squares(3997), folder / "a"));
    EXPECT_EQ(fs::file_size(folder / "a"), 32u + 16u * 3997u);
    EXPECT_FALSE(SaveRegionFile(Squares(3998), folder / "b"));
    EXPECT_FALSE(fs::exists(folder / "b"));
    // A folder that is not there, and a place taken by a folder: false, and nothing left over.
    EXPECT_FALSE(SaveRegionFile(Squares(3), folder / "missing" / "c"));
    fs::create_directories(folder / "d");
    EXPECT_FALSE(SaveRegionFile(Squares(3), folder / "d"));
    EXPECT_FALSE(fs::exists(folder / "d.new"));
    EXPECT_TRUE(fs::is_directory(folder / "d"));
}

TEST_F(RegionFileTest, ReaderChecksBeforeBuilding) {
    const auto good = Squares(2).ToBytes();
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        bool message;  // the refusal's message box
    };
    const std::vector<Case> cases = {
        {"negative count", [](auto& b) { PutInt(b, 8, -1); }, false},
        {"count above 4001", [](auto& b) { PutInt(b, 8, 4002); }, false},
        {"dwSize not 32", [](auto& b) { PutInt(b, 0, 40); }, true},
        {"iType not 1", [](auto& b) { PutInt(b, 4, 2); }, true},
        {"nRgnSize below 16 x nCount", [](auto& b) { PutInt(b, 12, 31); }, true},
        {"short file", [](auto& b) { b.resize(b.size() - 1); }, true},
        {"short header", [](auto& b) { b.resize(20); }, true},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, true},
        {"count larger than the data", [](auto& b) { PutInt(b, 8, 3); }, true},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.damage(bytes);
        const fs::path file = folder / "crd2.dt0";
        WriteBytes(file, bytes);
        std::optional<Region> r = Squares(1);
        h.Do([&] { r = LoadRegionFile(file, 60, 60); });
        if (c.message) h.AnswerMsgBox(platform::MsgBoxResult::OK);
        ASSERT_EQ(h.Run(), platform::Harness::Result::Finished) << c.name << ": " << h.Problem();
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(Bytes(file), bytes) << c.name << ": the file stays";
    }
    ASSERT_EQ(h.MessageBoxes().size(), 7u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "データの読み込みに失敗しました。");
    EXPECT_EQ(h.MessageBoxes()[0].title, "マスコット");
    EXPECT_EQ(h.MessageBoxes()[0].style, platform::kOkOnly);
    // No file: nothing, silently. The largest region of a frame is read: runs a pixel apart,
    // shifted by one from row to row so that no two rows merge (1800 in 60 x 60, 3600 in
    // 120 x 60). One rectangle more makes a file larger than any region of the frame: damaged.
    auto most = [](int w, int h, bool oneMore) {
        std::vector<Rect> rects;
        for (int y = 0; y < h; ++y)
            for (int x = y % 2; x < w; x += 2) rects.push_back({x, y, x + 1, y + 1});
        std::vector<std::uint8_t> b = Region::FromRects(rects).ToBytes();
        if (oneMore) {
            b.resize(b.size() + 16);
            for (int i = 0; i < 4; ++i) PutInt(b, b.size() - 16 + 4 * std::size_t(i), std::array{0, 60, 1, 61}[i]);
            PutInt(b, 8, std::int32_t(rects.size() + 1));
            PutInt(b, 12, std::int32_t(16 * (rects.size() + 1)));
        }
        return b;
    };
    WriteBytes(folder / "most60", most(60, 60, false));
    WriteBytes(folder / "most120", most(120, 60, false));
    WriteBytes(folder / "more60", most(60, 60, true));
    EXPECT_EQ(MaxRegionFileBytes(60, 60), 32u + 16u * 1800u);
    EXPECT_EQ(MaxRegionFileBytes(120, 60), 32u + 16u * 3600u);
    h.Do([&] {
        EXPECT_FALSE(LoadRegionFile(folder / "absent", 60, 60));
        auto r = LoadRegionFile(folder / "most60", 60, 60);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Rects().size(), 1800u);
        r = LoadRegionFile(folder / "most120", 120, 60);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Rects().size(), 3600u);
        EXPECT_FALSE(LoadRegionFile(folder / "more60", 60, 60));
    }).AnswerMsgBox(platform::MsgBoxResult::OK);
    ASSERT_EQ(h.Run(), platform::Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(h.MessageBoxes().size(), 8u);
}

// Region files that are no region's data, or no file at all, are done with at once: a FIFO and a
// link to a device as files that cannot be opened (silently), a huge file and crafted data as
// damaged (the message). Their frames keep no region and the files stay; data reaching outside
// the frame is cut to it.
TEST_F(RegionFileTest, OddFilesInPlaceOfRegionFiles) {
    auto header = [](std::size_t count) {
        std::vector<std::uint8_t> b(32 + 16 * count, 0);
        PutInt(b, 0, 32);
        PutInt(b, 4, 1);
        PutInt(b, 8, std::int32_t(count));
        PutInt(b, 12, std::int32_t(16 * count));
        return b;
    };
    auto put = [](std::vector<std::uint8_t>& b, std::size_t i, Rect r) {
        for (int k = 0; k < 4; ++k)
            PutInt(b, 32 + 16 * i + 4 * std::size_t(k), std::array{r.left, r.top, r.right, r.bottom}[k]);
    };
    // Frame 0: a FIFO nobody writes into. Frame 1: a link to /dev/zero.
    ASSERT_EQ(::mkfifo((folder / "crd1.dt0").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "crd1.dt1");
    // Frame 2: a megabyte, a valid header in front.
    std::vector<std::uint8_t> huge = header(2);
    put(huge, 0, {1, 1, 2, 2});
    put(huge, 1, {1, 2, 2, 3});
    huge.resize(1 << 20, 0x5a);
    WriteBytes(folder / "crd1.dt2", huge);
    // Frame 3: 4001 rectangles nested in y and disjoint in x (64 KB), which swept into bands
    // would be some 16 million rectangles. Frame 4: the same kind, small enough for the frame.
    std::vector<std::uint8_t> nested = header(4001);
    for (int i = 0; i < 4001; ++i) put(nested, std::size_t(i), {2 * i, -i, 2 * i + 1, 60 + i});
    WriteBytes(folder / "crd1.dt3", nested);
    std::vector<std::uint8_t> small = header(30);
    for (int i = 0; i < 30; ++i) put(small, std::size_t(i), {2 * i, 29 - i, 2 * i + 1, 31 + i});
    WriteBytes(folder / "crd1.dt4", small);
    // Frame 5: banded, partly outside the frame. Frame 6: no rectangles.
    std::vector<std::uint8_t> outside = header(2);
    put(outside, 0, {-100, -100, 10, 5});
    put(outside, 1, {50, 55, 500, 500});
    WriteBytes(folder / "crd1.dt5", outside);
    WriteBytes(folder / "crd1.dt6", header(0));

    // A reader that blocked on the FIFO is let go after 2 s, and the test fails.
    std::atomic<bool> done{false}, blocked{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done) return;
        blocked = true;
        const int fd = ::open((folder / "crd1.dt0").c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    h.Do([&] {
        LoadMascotRegions(0, Picture(420, 60, kInk), folder, kBack);
        done = true;
    });
    for (int i = 0; i < 3; ++i) h.AnswerMsgBox(platform::MsgBoxResult::OK);
    const auto result = h.Run();
    done = true;
    watchdog.join();
    ASSERT_EQ(result, platform::Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(blocked) << "the reader waited for the FIFO";
    EXPECT_EQ(h.MessageBoxes().size(), 3u);
    const auto& regions = Mascots[0].frameRegions;
    ASSERT_EQ(regions.size(), 7u);
    for (int f = 0; f <= 4; ++f) EXPECT_FALSE(regions[std::size_t(f)]) << f;
    ASSERT_TRUE(regions[5]);
    EXPECT_EQ(regions[5]->Rects(), (std::vector<Rect>{{0, 0, 10, 5}, {50, 55, 60, 60}}));
    ASSERT_TRUE(regions[6]);
    EXPECT_TRUE(regions[6]->IsEmpty());
    // Nothing was rebuilt or replaced.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "crd1.dt0")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "crd1.dt1")));
    EXPECT_EQ(Bytes(folder / "crd1.dt2"), huge);
    EXPECT_EQ(Bytes(folder / "crd1.dt3"), nested);
}

// Region files are saved like every other file of the suite: whatever lies at the old writer's
// "<file>.new" name, at the temporary name or at the file's own name, the save never blocks and
// writes nothing through a link; a file that cannot be written leaves its region in use,
// silently, and is missing at the next start.
TEST_F(RegionFileTest, SaveNeverBlocksOnOddEntriesNorWritesThroughALink) {
    const fs::path file = folder / "crd1.dt0", old = folder / "crd1.dt0.new", temp = folder / ".crd1.dt0.tmp";
    const fs::path elsewhere = folder / "elsewhere", victim = elsewhere / "victim", absent = elsewhere / "absent";
    Picture strip(420, 60, kBack);
    for (int x = 0; x < 420; ++x) strip.SetPixel(x, 59, kInk);
    const Region expected = Region::FromRect({0, 59, 60, 60});
    const std::vector<std::uint8_t> saved = expected.ToBytes();

    enum class Then { Written, NotWritten };
    struct Case {
        const char* name;
        std::function<void()> put;
        Then then;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"a FIFO at the old name", [&] { ASSERT_EQ(::mkfifo(old.c_str(), 0600), 0); }, Then::Written,
         [&] { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(old))); }},
        {"a link at the old name", [&] { fs::create_symlink(victim, old); }, Then::Written,
         [&] { EXPECT_TRUE(fs::is_symlink(fs::symlink_status(old))); }},
        {"a leftover of the old writer", [&] { WriteBytes(old, {1, 2, 3}); }, Then::Written,
         [&] { EXPECT_FALSE(fs::exists(fs::symlink_status(old))); }},
        {"a FIFO at the temporary name", [&] { ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0); }, Then::Written, [] {}},
        {"a link at the temporary name", [&] { fs::create_symlink(victim, temp); }, Then::Written, [] {}},
        {"a link at the file's name", [&] { fs::create_symlink(absent, file); }, Then::NotWritten,
         [&] {
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
             EXPECT_FALSE(fs::exists(fs::symlink_status(absent)));
         }},
        {"a write that fails", [&] {
             platform::SetStoreWriteHook([&](const fs::path& f) { return f.filename() != "crd1.dt0"; });
         }, Then::NotWritten, [&] { EXPECT_FALSE(fs::exists(fs::symlink_status(file))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find("crd1.dt") != std::string::npos) fs::remove(entry.path());
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        WriteBytes(victim, {'v', 'i', 'c', 't', 'i', 'm'});
        c.put();

        // A writer that blocked on a FIFO is let go after 2 s, and the test fails.
        std::atomic<bool> done{false}, blocked{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done) return;
            blocked = true;
            for (const fs::path& p : {old, temp}) {
                const int fd = ::open(p.c_str(), O_RDWR | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        });
        h.Do([&] {
            LoadMascotRegions(0, strip, folder, kBack);
            done = true;
        });
        const auto result = h.Run();
        done = true;
        watchdog.join();
        platform::SetStoreWriteHook({});
        ASSERT_EQ(result, platform::Harness::Result::Finished) << h.Problem();
        EXPECT_FALSE(blocked) << "the save waited for a FIFO";
        EXPECT_TRUE(h.MessageBoxes().empty());
        // The region is used whether or not its file could be written.
        ASSERT_EQ(Mascots[0].frameRegions.size(), 7u);
        EXPECT_EQ(Mascots[0].frameRegions[0], expected);
        if (c.then == Then::Written) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(Bytes(file), saved);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
        // Nothing outside was written.
        EXPECT_EQ(Bytes(victim), (std::vector<std::uint8_t>{'v', 'i', 'c', 't', 'i', 'm'}));
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
        c.check();
    }
}

TEST_F(RegionFileTest, LoadMascotRegionsUsesFilesAndWritesMissingOnes) {
    // Set 2: 120-wide frames, 6 of them; frame 0 has a file, frame 3 is all background.
    Picture strip(720, 60, kBack);
    for (int k = 0; k < 6; ++k)
        if (k != 3)
            for (int x = 0; x < 120; ++x) strip.SetPixel(k * 120 + x, 59, kInk);
    const Region fromFile = Region::FromRect({5, 5, 6, 6});
    ASSERT_TRUE(SaveRegionFile(fromFile, folder / "crd3.dt0"));
    CurrentMascot = 0;  // a 60-wide set is current: the regions still get the set's own width
    h.Do([&] { LoadMascotRegions(2, strip, folder, kBack); });
    ASSERT_EQ(h.Run(), platform::Harness::Result::Finished) << h.Problem();
    const auto& regions = Mascots[2].frameRegions;
    ASSERT_EQ(regions.size(), 6u);
    EXPECT_EQ(regions[0], fromFile);  // the file wins over the picture
    EXPECT_EQ(regions[1], Region::FromRect({0, 59, 120, 60}));
    EXPECT_FALSE(regions[3]);
    EXPECT_FALSE(fs::exists(folder / "crd3.dt3"));
    for (int k : {1, 2, 4, 5}) EXPECT_TRUE(fs::exists(folder / ("crd3.dt" + std::to_string(k)))) << k;
    // The next start reads what this one wrote.
    auto again = Mascots[2].frameRegions;
    h.Do([&] { LoadMascotRegions(2, Picture(720, 60, kBack), folder, kBack); });
    ASSERT_EQ(h.Run(), platform::Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Mascots[2].frameRegions, again);

    // Without a writable folder every region is still used.
    h.Do([&] { LoadMascotRegions(2, strip, folder / "gone", kBack); });
    ASSERT_EQ(h.Run(), platform::Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Mascots[2].frameRegions[1], Region::FromRect({0, 59, 120, 60}));
    EXPECT_FALSE(fs::exists(folder / "gone"));

    // A missing strip: no regions, no files.
    h.Do([&] { LoadMascotRegions(4, Picture{}, folder, kBack); });
    ASSERT_EQ(h.Run(), platform::Harness::Result::Finished) << h.Problem();
    for (auto& r : Mascots[4].frameRegions) EXPECT_FALSE(r);
    EXPECT_FALSE(fs::exists(folder / "crd5.dt0"));
    EXPECT_EQ(RegionFilePath("/", "crd1.dt", 6), fs::path("/crd1.dt6"));
}

}  // namespace

namespace {

// The mascot's own strips: keyed at every frame's corner, and every frame scans into a region
// well within the scan's point list.
TEST(MascotStripsTest, EveryFrameHasItsOutline) {
    InitMascotTable();
    for (int s = 0; s < kMascotCount; ++s) {
        const Picture strip = mirevane::StripPicture(s);
        const MascotRecord& m = Mascots[std::size_t(s)];
        ASSERT_EQ(strip.Width(), m.frameWidth * (m.lastFrame + 1)) << s;
        ASSERT_EQ(strip.Height(), m.frameHeight) << s;
        for (int f = 0; f <= m.lastFrame; ++f) {
            Picture frame(m.frameWidth, m.frameHeight);
            platform::BitBlt(frame, 0, 0, m.frameWidth, m.frameHeight, strip, f * m.frameWidth, 0,
                             platform::RasterOp::SrcCopy);
            EXPECT_EQ(frame.GetPixel(0, 0), strip.GetPixel(0, 0)) << s << "/" << f;
            auto r = RegionFromBitmap(frame);
            ASSERT_TRUE(r) << s << "/" << f;
            EXPECT_LT(r->Rects().size(), std::size_t(m.frameWidth * m.frameHeight / 8)) << s << "/" << f;
            EXPECT_TRUE(r->Contains(m.frameWidth / 2, m.frameHeight - 2)) << "the ledge " << s << "/" << f;
        }
    }
    ResetModuleState();
}

}  // namespace
