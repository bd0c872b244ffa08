// The generated pictures against their lists, the voices of the build tree against the table,
// and the override folder.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "assets/carapino_pictures.h"
#include "assets/codrixa_pictures.h"
#include "assets/diarvo_pictures.h"
#include "assets/fikkaro_pictures.h"
#include "assets/pestivo_pictures.h"
#include "assets/portelle_pictures.h"
#include "assets/kendrilo_pictures.h"
#include "assets/lists/all.h"
#include "assets/lumasol_pictures.h"
#include "assets/mirevane_pictures.h"
#include "assets/murivex_pictures.h"
#include "assets/tessavel_pictures.h"
#include "assets/vinoreo_pictures.h"
#include "assets/yumorin_pictures.h"
#include "platform/forms/resources.h"

namespace {

using assets::PictureEntry;
using assets::PictureKind;

// The program name to table mapping shared by every test; at() throws for a program missing here,
// and the first test asserts each listed program has an entry.
const std::map<std::string_view, assets::EmbeddedTable> kTables = {
    {"tessavel", &assets::tessavel::Embedded},
    {"lumasol", &assets::lumasol::Embedded},
    {"codrixa", &assets::codrixa::Embedded},
    {"fikkaro", &assets::fikkaro::Embedded},
    {"pestivo", &assets::pestivo::Embedded},
    {"kendrilo", &assets::kendrilo::Embedded},
    {"vinoreo", &assets::vinoreo::Embedded},
    {"mirevane", &assets::mirevane::Embedded},
    {"carapino", &assets::carapino::Embedded},
    {"yumorin", &assets::yumorin::Embedded},
    {"diarvo", &assets::diarvo::Embedded},
    {"portelle", &assets::portelle::Embedded},
    {"murivex", &assets::murivex::Embedded},
};

// Converting to RGB32 makes pixel() return opaque 0xffRRGGBB values, comparable with the constants
// below. An unlisted name or undecodable bytes give a null image.
QImage Decode(std::string_view program, std::string_view name, int index) {
    for (const auto& p : kTables.at(program)())
        if (p.name == name && p.index == index)
            return QImage::fromData(p.data, int(p.size), "PNG").convertToFormat(QImage::Format_RGB32);
    return {};
}

// For example "tessavel frmClock.picChar(2)", used in traces so a failure names the picture.
std::string Label(std::string_view program, const PictureEntry& e) {
    return std::string(program) + " " + std::string(e.name) + "(" + std::to_string(e.index) + ")";
}

// Opaque white and black as RGB32 pixels, the only two values a mask may hold.
constexpr QRgb kKeyWhite = 0xffffffffu;
constexpr QRgb kBlack = 0xff000000u;

TEST(Pictures, EveryListedPictureIsEmbeddedWithItsSizeAndLayout) {
    for (const auto& prog : assets::lists::kPrograms) {
        ASSERT_TRUE(kTables.count(prog.program)) << prog.program;
        // Compares the count of embedded pictures with the count of listed ones, next to the
        // per-entry checks below.
        EXPECT_EQ(kTables.at(prog.program)().size(), prog.pictures.size()) << prog.program;
        for (const PictureEntry& e : prog.pictures) {
            SCOPED_TRACE(Label(prog.program, e));
            // The list's own layout must be consistent: frames side by side fill the width, and a
            // frame is as tall as the picture.
            EXPECT_EQ(e.frames * e.frameWidth, e.width);
            EXPECT_EQ(e.frameHeight, e.height);
            const QImage img = Decode(prog.program, e.name, e.index);
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(img.width(), e.width);
            EXPECT_EQ(img.height(), e.height);
        }
    }
}

// Mask white outside, black inside; the strip pure white wherever the mask is white; so the
// SRCERASE / SRCINVERT pair leaves any background exact outside the figure and shows the strip
// inside it. Every frame holds a figure.
TEST(Pictures, ListedPicturesServeAsBitmapResourcesByIndex) {
    // frmClock.picChar is listed at indices 0 to 4, so five resources; each is a strip of nine
    // 60×120 frames, 540 wide.
    const auto table = assets::BitmapResources(&assets::tessavel::Embedded, "frmClock.picChar");
    ASSERT_EQ(table.size(), 5u);
    // Installed as the program's resources, each picture is reachable by its index as the id.
    platform::SetBitmapResources(table);
    for (int id = 0; id < 5; ++id) {
        auto picture = platform::LoadResPicture(id);
        ASSERT_TRUE(picture) << id;
        EXPECT_EQ(picture->Width(), 9 * 60);
        EXPECT_EQ(picture->Height(), 120);
    }
    // No entry has index 5, so id 5 gives nothing.
    EXPECT_FALSE(platform::LoadResPicture(5));
    // Clears the resources so later tests do not see them.
    platform::SetBitmapResources({});
}

TEST(Pictures, MasksAndStripsAgree) {
    for (const auto& prog : assets::lists::kPrograms) {
        for (const PictureEntry& e : prog.pictures) {
            if (e.kind != PictureKind::Mask) continue;
            SCOPED_TRACE(Label(prog.program, e));
            const QImage mask = Decode(prog.program, e.name, e.index);
            // A mask's source names its strip, decoded at the same index.
            const QImage strip = Decode(prog.program, e.source, e.index);
            ASSERT_EQ(mask.size(), strip.size());
            for (int f = 0; f < e.frames; ++f) {
                int inside = 0;
                for (int y = 0; y < e.frameHeight; ++y) {
                    for (int x = f * e.frameWidth; x < (f + 1) * e.frameWidth; ++x) {
                        const QRgb m = mask.pixel(x, y), s = strip.pixel(x, y);
                        ASSERT_TRUE(m == kKeyWhite || m == kBlack) << x << "," << y;
                        if (m == kKeyWhite) {
                            // A strip must be pure white wherever its mask is white, or the XOR
                            // below would tint the background.
                            ASSERT_EQ(s, kKeyWhite) << x << "," << y;
                        }
                        inside += m == kBlack;
                        for (QRgb bg : {0xff000000u, 0xff12a5c7u, 0xffffffffu}) {
                            // The erase step is mask AND NOT background, and the invert step is
                            // strip XOR that. With background 0xff12a5c7 and a white mask pixel,
                            // erased is 0xed5a38 and shown is 0xffffff ^ 0xed5a38 = 0x12a5c7, the
                            // background. A black mask pixel makes erased 0, so shown is the
                            // strip's pixel. The OR with 0xff000000 restores the alpha that ~bg
                            // clears.
                            const QRgb erased = (m & ~bg) | 0xff000000u;
                            const QRgb shown = (s ^ erased) | 0xff000000u;
                            ASSERT_EQ(shown, m == kKeyWhite ? bg : s) << x << "," << y;
                        }
                    }
                }
                // More than 200 black mask pixels per frame count as a figure.
                EXPECT_GT(inside, 200) << "frame " << f << " has no figure";
            }
        }
    }
}

// Figures are pixel art without anti-aliasing: a blended outline would add many colours.
TEST(Pictures, FiguresUseASmallPalette) {
    // Counts distinct colours per strip frame, the white surround included, against a limit of 48.
    for (const auto& prog : assets::lists::kPrograms) {
        for (const PictureEntry& e : prog.pictures) {
            if (e.kind != PictureKind::Strip) continue;
            SCOPED_TRACE(Label(prog.program, e));
            const QImage strip = Decode(prog.program, e.name, e.index);
            for (int f = 0; f < e.frames; ++f) {
                std::set<QRgb> colours;
                for (int y = 0; y < e.frameHeight; ++y)
                    for (int x = f * e.frameWidth; x < (f + 1) * e.frameWidth; ++x) colours.insert(strip.pixel(x, y));
                EXPECT_LE(colours.size(), 48u) << "frame " << f;
            }
        }
    }
}

// The sword saver's wallpapers: 16 colours each, and each one clearly different from the next
// (9 from 0) along the cut x + y = 640, where the two meet on the screen.
TEST(Pictures, SwordSaverWallpapersHave16ColoursAndNeighboursDifferAlongTheCut) {
    std::vector<QImage> walls;
    // Ten wallpapers, indices 0 to 9, read at 640×480 by the loops below.
    for (int k = 0; k < 10; ++k) walls.push_back(Decode("kendrilo", "frmImageBuffer.picScreenBuffer", k));
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        std::set<QRgb> colours;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) colours.insert(walls[k].pixel(x, y));
        EXPECT_LE(colours.size(), 16u);
        EXPECT_GE(colours.size(), 8u);
        // Along the diagonal band (x + y within 24 of 640): most pixels differ from the next
        // wallpaper's by a clear step in brightness or hue.
        const QImage& next = walls[(k + 1) % 10];
        int band = 0, differ = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = std::max(0, 616 - y); x < std::min(640, 664 - y); ++x) {
                ++band;
                const QRgb a = walls[k].pixel(x, y), b = next.pixel(x, y);
                // A pixel counts as different when its red, green and blue differences add up to
                // more than 90.
                differ += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90;
            }
        // More than three quarters of the band must differ.
        EXPECT_GT(differ, band * 3 / 4) << differ << " of " << band;
    }
}

// Digit strips: each glyph lies wholly inside its cell, centred, and the ten glyphs differ.
TEST(Pictures, DigitGlyphsAreCentredInExactCells) {
    const struct { std::string_view program, name; int first; } strips[] = {
        {"tessavel", "frmClock.picNumberBig", 0}, {"tessavel", "frmClock.picNumberMin", 0},
        {"lumasol", "frmClock.picHour00", 0},     {"lumasol", "frmClock.picHour0", 0},
        {"lumasol", "frmClock.picMin00", 0},      {"lumasol", "frmClock.picMin0", 0},
        {"vinoreo", "frmCD.picNumber_Big", 0},    {"vinoreo", "frmCD.picNumber_Min", 0},
    };
    for (const auto& s : strips) {
        // Finds the list entry by name; with several indices the last one found is used.
        const PictureEntry* entry = nullptr;
        for (const auto& prog : assets::lists::kPrograms)
            if (prog.program == s.program)
                for (const PictureEntry& e : prog.pictures)
                    if (e.name == s.name) entry = &e;
        ASSERT_NE(entry, nullptr) << s.name;
        SCOPED_TRACE(Label(s.program, *entry));
        const QImage img = Decode(s.program, s.name, entry->index);
        std::set<std::string> looks;
        for (int d = 0; d < entry->frames; ++d) {
            const int x0 = d * entry->frameWidth;
            // Bounds start past the opposite edges, so right = -1 after the scan means no lit
            // pixel.
            int left = entry->frameWidth, right = -1, top = entry->height, bottom = -1;
            std::string look;
            for (int y = 0; y < entry->height; ++y) {
                for (int x = 0; x < entry->frameWidth; ++x) {
                    // Only this exact colour counts as part of a glyph; every other colour is
                    // background.
                    const bool lit = img.pixel(x0 + x, y) == QColor(0xff, 0xb0, 0x20).rgb();
                    // The look is the cell drawn as '#' and '.', so identical glyphs collapse into
                    // one set element.
                    look += lit ? '#' : '.';
                    if (!lit) continue;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
            ASSERT_GE(right, 0) << "digit " << d << " is blank";
            looks.insert(look);
            // At least one unlit column on each side keeps the glyph inside its cell.
            EXPECT_GT(left, 0) << "digit " << d;
            EXPECT_LT(right, entry->frameWidth - 1) << "digit " << d;
            if (d == 0 || d == 8) {  // the full-width glyphs show the centring
                // Left and right margins may differ by at most one: in a 20-wide cell, left 3 and
                // right 15 give margins 3 and 4, which passes.
                EXPECT_LE(std::abs(left - (entry->frameWidth - 1 - right)), 1) << "digit " << d;
                EXPECT_LE(std::abs(top - (entry->height - 1 - bottom)), 1) << "digit " << d;
            }
        }
        // As many distinct looks as frames means no two glyphs are the same.
        EXPECT_EQ(looks.size(), std::size_t(entry->frames));
    }
}

// ---- voices ----

struct Wav {
    bool ok = false;
    int rate = 0;
    std::size_t samples = 0;
    std::size_t leadingSilence = 0;  // samples before the first clearly audible one (-30 dB below the peak)
    int peak = 0;
};

std::uint32_t Le32(const QByteArray& b, int at) {
    // Each byte goes through unsigned char so a byte above 0x7f is not sign-extended; the caller
    // must keep at + 3 within the array.
    return std::uint32_t(static_cast<unsigned char>(b[at])) | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}

Wav ReadWav(const QByteArray& b) {
    Wav w;
    // Only the plain 44-byte header layout is read: "RIFF", "WAVEfmt " at 8 and "data" at 36, so a
    // file with any other chunk order is rejected.
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt " || b.mid(36, 4) != "data") return w;
    // Offset 20 holds the format tag in its low 16 bits and the channel count in its high 16 bits;
    // the bits per sample sit in the high half of offset 32.
    const std::uint16_t format = std::uint16_t(Le32(b, 20) & 0xffff), channels = std::uint16_t(Le32(b, 20) >> 16);
    const std::uint16_t bits = std::uint16_t(Le32(b, 32) >> 16);
    const std::uint32_t data = Le32(b, 40);
    // Accepts only PCM (format 1), mono, 16-bit, non-empty data whose size ends exactly at the
    // file's end, with a RIFF size of file size minus 8.
    if (format != 1 || channels != 1 || bits != 16 || data == 0 || data + 44 != std::uint32_t(b.size()) ||
        Le32(b, 4) + 8 != std::uint32_t(b.size()))
        return w;
    w.rate = int(Le32(b, 24));
    // Two bytes per mono 16-bit sample.
    w.samples = data / 2;
    const auto* s = reinterpret_cast<const std::int16_t*>(b.constData() + 44);
    for (std::size_t i = 0; i < w.samples; ++i) w.peak = std::max(w.peak, std::abs(int(s[i])));
    while (w.leadingSilence < w.samples && std::abs(int(s[w.leadingSilence])) * 32 < w.peak) ++w.leadingSilence;
    w.ok = w.rate > 0;
    return w;
}

struct VoiceRow { QString number, speaker, file, text; QStringList programs; };

// Tab-separated rows of five columns: number, speaker, comma-separated programs, file, text. Blank
// lines and lines starting with '#' are skipped, rows with another column count are dropped, and a
// file that cannot be opened gives no rows.
std::vector<VoiceRow> VoiceTable() {
    std::vector<VoiceRow> rows;
    QFile f(ASSETS_VOICE_TABLE);
    if (!f.open(QIODevice::ReadOnly)) return rows;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
        const QStringList c = line.split('\t');
        if (c.size() == 5) rows.push_back({c[0], c[1], c[3], c[4], c[2].split(',')});
    }
    return rows;
}

TEST(Voices, EveryVoiceOfTheTableIsAReadableWavInTheSuite) {
    const auto rows = VoiceTable();
    // An empty table fails here, covering an unopenable table file for the other voice tests.
    ASSERT_FALSE(rows.empty());
    for (const VoiceRow& r : rows) {
        for (const QString& prog : r.programs) {
            // Each program in the row has its own copy of the file under the suite root.
            const QString path = QString(ASSETS_SUITE_ROOT) + "/" + prog + "/" + r.file;
            SCOPED_TRACE(path.toStdString());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const Wav w = ReadWav(f.readAll());
            ASSERT_TRUE(w.ok);
            // Longer than a tenth of a second.
            EXPECT_GT(w.samples, std::size_t(w.rate) / 10);
            // At most 50 ms of leading silence: at 22050 Hz this allows 1102 samples, since 1102 ×
            // 1000 = 1102000 ≤ 1102500.
            EXPECT_LE(w.leadingSilence * 1000, std::size_t(w.rate) * 50);
        }
    }
}

// Every clip peaks at about -6 dBFS, never above: two playing at once (the saver's typing
// sound under a spoken line) must not reach full scale. The same peak for all keeps their
// loudness relative to each other.
TEST(Voices, EveryVoiceLeavesHeadroomForASecondSound) {
    for (const VoiceRow& r : VoiceTable()) {
        // Only the first program's copy is measured.
        const QString path = QString(ASSETS_SUITE_ROOT) + "/" + r.programs.first() + "/" + r.file;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;  // reported by the test above
        const Wav w = ReadWav(f.readAll());
        if (!w.ok) continue;
        EXPECT_LE(w.peak, 16384) << path.toStdString();  // -6.02 dBFS
        EXPECT_GE(w.peak, 14000) << path.toStdString();  // -7.4 dBFS: as loud as the others
    }
}

// The file of every voice the programs play, in the folder and spelling they open it with.
TEST(Voices, TableCoversEveryPlayedNumber) {
    std::set<std::pair<std::string, std::string>> have;
    for (const VoiceRow& r : VoiceTable())
        for (const QString& p : r.programs) have.insert({p.toStdString(), r.file.toStdString()});
    std::vector<std::pair<std::string, std::string>> want;
    // Formats each number from..to with the pattern, e.g. "wav/%04d.wav" with 39 gives
    // "wav/0039.wav".
    auto add = [&](const char* prog, const char* fmt, int from, int to) {
        for (int n = from; n <= to; ++n) want.push_back({prog, QString::asprintf(fmt, n).toStdString()});
    };
    for (const char* clock : {"tessavel", "lumasol"}) {
        for (int c = 0; c < 5; ++c) {
            // Heroine c owns numbers 38c+1 to 38c+36 except 38c+3 and 38c+16; for c = 1 that is
            // 39, 40, 42..53 and 55..74.
            add(clock, "wav/%04d.wav", 38 * c + 1, 38 * c + 2);
            add(clock, "wav/%04d.wav", 38 * c + 4, 38 * c + 15);
            add(clock, "wav/%04d.wav", 38 * c + 17, 38 * c + 36);
        }
        add(clock, "wav/%04d.wav", 191, 226);
    }
    add("mirevane", "wav/%04d.wav", 227, 245);
    // The lettered variants are not numbers, so they are added one by one.
    want.push_back({"mirevane", "wav/0243a.wav"});
    want.push_back({"mirevane", "wav/0243b.wav"});
    add("kendrilo", "taviwav/%04d.wav", 452, 455);
    add("yumorin", "taviwav/%04d.wav", 456, 488);
    add("carapino", "taviwav/%04d.wav", 489, 498);
    add("fikkaro", "taviwav/%04d.wav", 499, 505);
    add("fikkaro", "taviwav/%04d.wav", 507, 510);
    add("pestivo", "taviwav/%04d.wav", 511, 516);
    add("codrixa", "taviwav/%04d.wav", 517, 529);
    // The upper-case folder and extension must match exactly, since the set compares strings.
    add("portelle", "WAV/%04d.WAV", 594, 605);
    add("diarvo", "wav/%04d.wav", 846, 905);
    add("diarvo", "wav/%04d.wav", 907, 924);
    add("diarvo", "wav/%04d.wav", 926, 929);
    for (const auto& w : want) EXPECT_TRUE(have.count(w)) << w.first << "/" << w.second;
}

// A line is spoken by the character who is shown speaking it: the heroine whose voices the clocks
// pick, the launcher's chosen character (0 to 4 the heroines, 5 the turtle), the calendar's ユリス,
// and the casts of the scenes (assets/README.md).
TEST(Voices, EachLineIsSpokenByItsCharacter) {
    std::map<QString, QString> speaker;
    // operator[] below gives an empty speaker for a number missing from the table, so a missing
    // row fails as a mismatch.
    for (const VoiceRow& r : VoiceTable()) speaker[r.number] = r.speaker;
    std::vector<std::pair<QString, QString>> want;
    const char* const heroines[] = {"ペルノ", "ティミ", "ザビナ", "フィッカ", "ユリス"};
    const auto number = [](int n) { return QString::asprintf("%04d", n); };
    for (int c = 0; c < 5; ++c) {
        for (int k = 1; k <= 36; ++k)
            if (k != 3 && k != 16) want.push_back({number(38 * c + k), heroines[c]});
        // For c = 2 the extra numbers are 193, 198 and 212 to 216.
        for (int n : {191 + c, 196 + c, 202 + 5 * c, 203 + 5 * c, 204 + 5 * c, 205 + 5 * c, 206 + 5 * c})
            want.push_back({number(n), heroines[c]});
    }
    // Ordered by character: change[c] and launch[c] belong to character c, with index 5 the sixth
    // speaker.
    const int change[] = {594, 596, 598, 595, 597, 599}, launch[] = {600, 602, 604, 601, 603, 605};
    for (int c = 0; c < 6; ++c) {
        const QString who = c < 5 ? heroines[c] : "みぽ";
        want.push_back({number(change[c]), who});
        want.push_back({number(launch[c]), who});
    }
    // Every number from 846 to 929 except 906 and 925 belongs to the calendar's speaker.
    for (int n = 846; n <= 929; ++n)
        if (n != 906 && n != 925) want.push_back({number(n), "ユリス"});
    const std::pair<const char*, const char*> scenes[] = {
        {"0201", "みぽ"},     {"0227", "ペルノ"},   {"0242", "ルッカ"},   {"0243", "リネア"},   {"0243a", "リネア"},
        {"0243b", "リネア"},  {"0244", "グスタ"},   {"0245", "グスタ"},   {"0453", "ザビナ"},   {"0456", "ペルノ"},
        {"0458", "フィッカ"}, {"0460", "ペルノ"},   {"0462", "ティミ"},   {"0467", "ザビナ"},   {"0470", "ユリス"},
        {"0471", "ルッカ"},   {"0476", "ルッカ"},   {"0477", "ユリス"},   {"0478", "ティミ"},   {"0479", "フィッカ"},
        {"0480", "ザビナ"},   {"0481", "ペルノ"},   {"0482", "フィッカ"}, {"0485", "フィッカ"}, {"0488", "ペルノ"},
        {"0490", "みぽ"},     {"0491", "モルネ"},   {"0494", "ルッカ"},   {"0495", "モルネ"},   {"0496", "リネア"},
        {"0500", "フィッカ"}, {"0513", "フィッカ"}, {"0518", "ルッカ"},   {"0520", "フィッカ"},
    };
    for (const auto& [n, who] : scenes) want.push_back({n, who});
    for (const auto& [n, who] : want) EXPECT_EQ(speaker[n].toStdString(), who.toStdString()) << n.toStdString();
}

// The synthesiser reads kana; a kanji, a Latin letter or a sign such as "〜" comes out wrong.
TEST(Voices, TextsAreKanaOnly) {
    for (const VoiceRow& r : VoiceTable()) {
        EXPECT_FALSE(r.text.trimmed().isEmpty()) << r.number.toStdString();
        for (QChar c : r.text) {
            const char16_t u = c.unicode();
            // Hiragana U+3041 to U+3096, katakana U+30A1 to U+30FA, and the prolonged sound mark
            // U+30FC.
            const bool kana = (u >= 0x3041 && u <= 0x3096) || (u >= 0x30a1 && u <= 0x30fa) || u == 0x30fc;
            // Besides kana, only a space, the Japanese comma and full stop, full-width ! and ?,
            // and the ellipsis are allowed as pauses.
            const bool pause = QStringLiteral(" 、。！？…").contains(c);
            EXPECT_TRUE(kana || pause) << r.number.toStdString() << ": " << r.text.toStdString();
        }
    }
}

#ifdef ASSETS_HAVE_PLATFORM_GFX
TEST(Pictures, AHandMadePictureOfTheListedSizeReplacesTheGeneratedOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty temporary folder, so the first load must come from the compiled-in bytes.
    assets::SetPictureFolder(dir.path().toStdString());
    constexpr auto kExit = assets::tessavel::Pic("frmClock.imgExit", 1);
    constexpr auto kChar = assets::tessavel::Pic("frmClock.picChar");

    const auto generated = assets::LoadPicture(kExit);
    ASSERT_TRUE(generated);
    EXPECT_EQ(generated->Width(), 21);

    QDir(dir.path()).mkpath("pictures");
    QImage red(21, 15, QImage::Format_RGB32);
    red.fill(QColor(200, 0, 0));
    // Same 21×15 size as the listed picture, under the name PictureFileName gives for index 1, so
    // it replaces the generated one.
    ASSERT_TRUE(red.save(dir.path() + "/pictures/frmClock.imgExit_1.png"));
    const auto hand = assets::LoadPicture(kExit);
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->GetPixel(10, 7), platform::RGB(200, 0, 0));

    // A picture of another size is ignored; so is a damaged file.
    QImage small(30, 30, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(dir.path() + "/pictures/frmClock.picChar_2.png"));
    const auto strip = assets::LoadPicture(kChar, 2);
    ASSERT_TRUE(strip);
    // The 30×30 file does not match the listed size, so the generated 540-wide strip is loaded.
    EXPECT_EQ(strip->Width(), 540);
    QFile bad(dir.path() + "/pictures/frmClock.picChar_3.png");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\x89PNG broken");
    bad.close();
    // The damaged file fails to load, and the compiled-in picture is used instead.
    ASSERT_TRUE(assets::LoadPicture(kChar, 3));

    // Indices outside the control array give nothing.
    EXPECT_FALSE(assets::LoadPicture(kChar, 5));
    // An empty path resets to the executable's folder for the tests that follow.
    assets::SetPictureFolder({});
}
#endif

// The desktop icons of the build tree: a tile with transparent corners (no black square on a
// light panel), opaque inside, at every theme size.
TEST(Icons, TheTileIsTransparentOutsideAndOpaqueInside) {
    for (const char* id : {"tessavel", "lumasol", "vinoreo", "diarvo", "portelle", "murivex", "mirevane"}) {
        for (int n : {16, 32, 48, 128}) {
            const QString path = QStringLiteral("%1/icons/hicolor/%2x%2/apps/pomurika-%3.png")
                                     .arg(QString(ASSETS_SUITE_ROOT))
                                     .arg(n)
                                     .arg(QString::fromLatin1(id));
            SCOPED_TRACE(path.toStdString());
            const QImage icon(path);
            ASSERT_EQ(icon.size(), QSize(n, n));
            EXPECT_TRUE(icon.hasAlphaChannel());
            // All four corners must be fully transparent.
            for (const QPoint corner : {QPoint(0, 0), QPoint(n - 1, 0), QPoint(0, n - 1), QPoint(n - 1, n - 1)})
                EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
            EXPECT_EQ(qAlpha(icon.pixel(n / 2, n / 2)), 255);
            // The middle of the top edge is opaque, so the tile's outline reaches the icon's
            // border.
            EXPECT_EQ(qAlpha(icon.pixel(n / 2, 0)), 255) << "the tile's outline";
        }
    }
}

}  // namespace
