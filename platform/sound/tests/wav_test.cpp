/*
 * Tests build WAV bytes by hand with Chunk, Riff and Fmt, so that sizes, fields and chunk order
 * can be set wrong on purpose. The bytes are then fed to ParseWav and ReadWavFile, and the results
 * are checked against the expected WavSound or WavError. EncodeWav, MakeTone and DefaultSound are
 * checked through round trips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sound/wav.h"

namespace platform {
namespace {


// Overwrites four bytes, low byte first, at an index that must already exist in the vector.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
// The size field holds the unpadded body length, and an odd body gets one pad byte after it. For
// example, a 3-byte LIST chunk takes 12 bytes: 8 of header, 3 of body and 1 of padding.
std::vector<std::uint8_t> Chunk(const char* id, std::vector<std::uint8_t> body) {
    std::vector<std::uint8_t> out(id, id + 4);
    out.resize(8);
    Put32(out, 4, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
    return out;
}
// The RIFF size is the total length minus the 8 bytes of "RIFF" and the size field. Riff({}) is 12
// bytes with size 4.
std::vector<std::uint8_t> Riff(std::initializer_list<std::vector<std::uint8_t>> chunks) {
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
    Put32(out, 4, std::uint32_t(out.size() - 8));
    return out;
}
// Builds a 16-byte PCM fmt body, deriving the byte rate. The block align defaults to ch * bits /
// 8, so an explicit 0 cannot be passed. Fmt(1, 2, 8000, 16) gives byte rate 32000 and align 4.
std::vector<std::uint8_t> Fmt(std::uint16_t tag, std::uint16_t ch, std::uint32_t rate, std::uint16_t bits,
                              std::uint16_t align = 0) {
    std::vector<std::uint8_t> b(16);
    Put16(b, 0, tag);
    Put16(b, 2, ch);
    Put32(b, 4, rate);
    Put32(b, 8, rate * ch * bits / 8);
    Put16(b, 12, align ? align : std::uint16_t(ch * bits / 8));
    Put16(b, 14, bits);
    return b;
}

// Each rate is a whole number of frames per 2000 ms, so the duration comes back exact. At 11025
// Hz, MakeTone makes 22050 frames, and (22050 * 1000 + 11024) / 11025 = 2000.
TEST(Wav, RoundTripsEveryPlayableFormat) {
    for (WavFormat f : {WavFormat{1, 8000, 8}, WavFormat{2, 11025, 8}, WavFormat{1, 22050, 16},
                        WavFormat{2, 44100, 16}, WavFormat{2, 48000, 16}}) {
        SCOPED_TRACE(testing::Message() << f.channels << "ch " << f.sampleRate << " " << f.bitsPerSample);
        const WavSound tone = MakeTone(f, 440, 2000);
        auto result = ParseWav(EncodeWav(tone));
        ASSERT_TRUE(std::holds_alternative<WavSound>(result));
        const auto& s = std::get<WavSound>(result);
        EXPECT_EQ(s.format, f);
        EXPECT_EQ(s.samples, tone.samples);
        EXPECT_EQ(s.DurationMs(), 2000);
    }
}

TEST(Wav, LengthIsRoundedUpToTheMillisecond) {
    WavSound s;
    s.format = {1, 44100, 16};
    s.samples.resize(2);  // one frame: 22.7 microseconds
    EXPECT_EQ(s.DurationMs(), 1);
    // 44101 frames: 44101 * 1000 / 44100 is 1000.02, which rounds up to 1001.
    s.samples.resize(2 * 44100 + 2);
    EXPECT_EQ(s.DurationMs(), 1001);
}

TEST(Wav, SkipsOtherChunksAndAcceptsAnyChunkOrder) {
    const std::vector<std::uint8_t> pcm = {1, 2, 3, 4, 5, 6};
    const auto list = Chunk("LIST", {'I', 'N', 'F'});  // odd size: padded
    // The second file has data before fmt and a padded LIST between them, so it checks both
    // skipping and padding.
    for (const auto& bytes : {Riff({list, Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("data", pcm)}),
                              Riff({Chunk("data", pcm), list, Chunk("fmt ", Fmt(1, 1, 8000, 16))})}) {
        auto r = ParseWav(bytes);
        ASSERT_TRUE(std::holds_alternative<WavSound>(r));
        EXPECT_EQ(std::get<WavSound>(r).samples, pcm);
    }
}

TEST(Wav, ShortDataIsCutToTheWholeFramesPresent) {
    // A stereo 16-bit file whose data chunk claims 1000 bytes but holds 102.
    auto bytes = Riff({Chunk("fmt ", Fmt(1, 2, 8000, 16)), Chunk("data", std::vector<std::uint8_t>(102, 7))});
    // The data body ends the file and is even, so its size field sits just before its 102 bytes.
    // It can hold 102 / 4 = 25 stereo 16-bit frames, which is 100 bytes.
    Put32(bytes, bytes.size() - 102 - 4, 1000);
    auto r = ParseWav(bytes);
    ASSERT_TRUE(std::holds_alternative<WavSound>(r));
    EXPECT_EQ(std::get<WavSound>(r).samples.size(), 100u);
    // A RIFF size larger than the file changes nothing.
    Put32(bytes, 4, 0xFFFFFFFFu);
    EXPECT_TRUE(std::holds_alternative<WavSound>(ParseWav(bytes)));
}

TEST(Wav, RefusesDamagedAndUnsupportedFiles) {
    const auto data = Chunk("data", {0, 0, 0, 0});
    auto fmtTooShort = Chunk("fmt ", std::vector<std::uint8_t>(14));
    auto fmtOverrun = Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16))});
    // Offset 16 is the fmt chunk's size field: 12 bytes of RIFF header plus 4 of chunk id.
    Put32(fmtOverrun, 16, 400);  // fmt size beyond the file
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        WavError error;
    } cases[] = {
        {"empty", {}, WavError::NotWave},
        {"RIFF only", {'R', 'I', 'F', 'F'}, WavError::NotWave},
        {"not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, WavError::NotWave},
        {"no chunks", Riff({}), WavError::NotWave},
        {"fmt too short", Riff({fmtTooShort, data}), WavError::NotWave},
        {"fmt beyond the file", fmtOverrun, WavError::NotWave},
        {"two fmt", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("fmt ", Fmt(1, 1, 8000, 16)), data}), WavError::NotWave},
        {"block align wrong", Riff({Chunk("fmt ", Fmt(1, 2, 8000, 16, 2)), data}), WavError::NotWave},
        {"no fmt", Riff({data}), WavError::NotWave},
        {"float", Riff({Chunk("fmt ", Fmt(3, 1, 8000, 32)), data}), WavError::Unsupported},
        {"ADPCM", Riff({Chunk("fmt ", Fmt(2, 1, 8000, 4, 1)), data}), WavError::Unsupported},
        {"extensible", Riff({Chunk("fmt ", Fmt(0xFFFE, 1, 8000, 16)), data}), WavError::Unsupported},
        {"no channels", Riff({Chunk("fmt ", Fmt(1, 0, 8000, 16, 2)), data}), WavError::Unsupported},
        {"3 channels", Riff({Chunk("fmt ", Fmt(1, 3, 8000, 16)), data}), WavError::Unsupported},
        {"24-bit", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 24)), data}), WavError::Unsupported},
        {"rate 0", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), data}), WavError::Unsupported},
        {"rate 4 GHz", Riff({Chunk("fmt ", Fmt(1, 1, 0xFFFFFFF0u, 16)), data}), WavError::Unsupported},
        {"no data", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16))}), WavError::NoSound},
        {"empty data", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("data", {})}), WavError::NoSound},
        {"half a frame", Riff({Chunk("fmt ", Fmt(1, 2, 8000, 16)), Chunk("data", {1, 2})}), WavError::NoSound},
    };
    // The parser checks tag, channels, bits and rate before block align, so each Unsupported case
    // fails even where the align given would also be wrong. "half a frame" holds 2 bytes against a
    // 4-byte frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = ParseWav(c.bytes);
        ASSERT_TRUE(std::holds_alternative<WavError>(r));
        EXPECT_EQ(std::get<WavError>(r), c.error);
    }
}

TEST(Wav, EveryTruncationOfAFileIsSafe) {
    const auto full = Riff({Chunk("LIST", {1, 2, 3}), Chunk("fmt ", Fmt(1, 2, 8000, 16)),
                            Chunk("data", std::vector<std::uint8_t>(40, 9))});
    // n runs up to the full size, so the whole file is also parsed.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        // A copy of exactly n bytes, so that a read past it is caught by sanitizers.
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        auto r = ParseWav(cut);
        if (auto* s = std::get_if<WavSound>(&r)) {
            // Whatever parses must still be whole 4-byte stereo 16-bit frames, and no more than
            // the 40 bytes written.
            EXPECT_EQ(s->samples.size() % 4, 0u);
            EXPECT_LE(s->samples.size(), 40u);
        }
    }
}

TEST(Wav, FileErrors) {
    const auto dir = std::filesystem::temp_directory_path();
    // A missing path gives FileNotFound, while a folder exists but is not a regular file, so it
    // gives NotWave.
    auto missing = ReadWavFile(dir / "no-such-sound-file-0001.wav");
    ASSERT_TRUE(std::holds_alternative<WavError>(missing));
    EXPECT_EQ(std::get<WavError>(missing), WavError::FileNotFound);
    auto folder = ReadWavFile(dir);
    ASSERT_TRUE(std::holds_alternative<WavError>(folder));
    EXPECT_EQ(std::get<WavError>(folder), WavError::NotWave);
}

TEST(Wav, DefaultSoundIsShortAndPlayable) {
    const WavSound& d = DefaultSound();
    EXPECT_GT(d.DurationMs(), 50);
    EXPECT_LT(d.DurationMs(), 1000);
    EXPECT_TRUE(std::holds_alternative<WavSound>(ParseWav(EncodeWav(d))));
    // Headroom for a voice at the same time: its peak stays at about -6 dBFS, as theirs does.
    int peak = 0;
    // Reads the samples as 16-bit little-endian pairs, which holds because the default sound is
    // mono 16-bit.
    for (std::size_t i = 0; i + 1 < d.samples.size(); i += 2)
        peak = std::max(peak, std::abs(int(std::int16_t(d.samples[i] | d.samples[i + 1] << 8))));
    // 16384 is half of full scale. The chime peaks at 0.48 * 32767, which rounds to 15728.
    EXPECT_LE(peak, 16384);
    EXPECT_GE(peak, 14000);
}

}  // namespace
}  // namespace platform
