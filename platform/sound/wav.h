#pragma once
// Reading WAV files: RIFF, PCM, 8- or 16-bit, mono or stereo.
//
// Anything else (compressed formats, more channels, other sample sizes, damaged headers) is
// unplayable. The reader checks every size against the bytes at hand and never reads past
// them; a data chunk that claims more than the file holds is cut to the whole frames present.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct WavFormat {
    int channels = 1;         // 1 or 2
    int sampleRate = 22050;   // frames per second
    int bitsPerSample = 16;   // 8 (unsigned) or 16 (signed, little-endian)

    int BytesPerFrame() const { return channels * bitsPerSample / 8; }
    friend bool operator==(const WavFormat&, const WavFormat&) = default;
};

// A decoded sound: its format and the PCM bytes of whole frames, as stored in the file.
struct WavSound {
    WavFormat format;
    std::vector<std::uint8_t> samples;

    std::int64_t FrameCount() const;
    // Length in milliseconds, rounded up, so a sound of exactly 2 s lasts 2000 ms.
    std::int64_t DurationMs() const;
};

enum class WavError {
    FileNotFound,   // the file does not exist or cannot be opened
    NotWave,        // not a RIFF WAVE file, or its header is damaged
    Unsupported,    // a WAVE file in a format we do not play
    NoSound,        // no data chunk, or no whole frame in it
};

using WavResult = std::variant<WavSound, WavError>;

// Lowest and highest sample rates accepted.
inline constexpr int kMinWavRate = 1000;
inline constexpr int kMaxWavRate = 192000;
// Files larger than this are refused without being read.
inline constexpr std::uintmax_t kMaxWavFileBytes = 64u * 1024 * 1024;

WavResult ParseWav(std::span<const std::uint8_t> bytes);
WavResult ReadWavFile(const std::filesystem::path& file);

// Encodes PCM samples as a canonical 44-byte-header WAV file (tests, generated sounds).
std::vector<std::uint8_t> EncodeWav(const WavSound& sound);

// A sine tone as a sound: amplitude 0..1 of full scale, with 5 ms fades at both ends.
WavSound MakeTone(WavFormat format, double frequencyHz, std::int64_t durationMs,
                  double amplitude = 0.5);

// The short sound played in place of a sound that cannot be found.
const WavSound& DefaultSound();

const char* WavErrorText(WavError error);

}  // namespace platform
