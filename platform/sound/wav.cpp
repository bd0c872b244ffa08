/*
 * Locate walks the RIFF chunks and yields only the format and the offset and length of the whole
 * frames in the data chunk. ParseWav copies that slice out of a span, and ReadWavFile reads the
 * file into one buffer and trims it in place to the same slice. EncodeWav writes the canonical
 * 44-byte-header layout that Locate reads back. MakeTone and DefaultSound build sounds in memory,
 * and WavErrorText names each error.
 */
#include "platform/sound/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <system_error>

namespace platform {

namespace {

// Little-endian reads; the caller must have checked that 4 (or 2) bytes are present at p.
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void PutId(std::vector<std::uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(id[i]));
}

// Compares exactly four bytes, so ids such as "fmt " with its trailing space need no terminator in
// the data.
bool IdIs(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

std::int64_t WavSound::FrameCount() const {
    const int bpf = format.BytesPerFrame();
    // A zero bytes-per-frame format (no channels) counts 0 frames instead of dividing by zero.
    return bpf > 0 ? std::int64_t(samples.size()) / bpf : 0;
}

std::int64_t WavSound::DurationMs() const {
    if (format.sampleRate <= 0) return 0;
    // Rounds up: one frame at 44100 Hz gives (1000 + 44099) / 44100 = 1 ms.
    return (FrameCount() * 1000 + format.sampleRate - 1) / format.sampleRate;
}

namespace {

// Where the sound lies in a file: its format and the whole frames of its data chunk.
struct WavLayout {
    WavFormat format;
    // Offset from the start of the parsed bytes, and a length that on success is a nonzero
    // multiple of the frame size.
    std::size_t offset = 0;
    std::size_t size = 0;
};
using LayoutResult = std::variant<WavLayout, WavError>;

LayoutResult Locate(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !IdIs(bytes.data(), "RIFF") || !IdIs(bytes.data() + 8, "WAVE"))
        return WavError::NotWave;
    // The RIFF size may be wrong either way; never look beyond what is really there.
    const std::uint64_t riffEnd =
        std::min<std::uint64_t>(bytes.size(), std::uint64_t(Le32(bytes.data() + 4)) + 8);

    bool haveFormat = false;
    WavFormat format;
    std::span<const std::uint8_t> data;
    bool haveData = false;

    std::uint64_t pos = 12;
    // The loop needs a full 8-byte chunk header inside riffEnd. Sizes are 64-bit, so body + size
    // below cannot overflow, and available never goes negative because body <= riffEnd.
    while (pos + 8 <= riffEnd) {
        const std::uint8_t* head = bytes.data() + pos;
        const std::uint64_t size = Le32(head + 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t available = riffEnd - body;
        if (IdIs(head, "fmt ")) {
            if (haveFormat) return WavError::NotWave;
            // At least 16 bytes are needed, since the reads below go up to f + 15.
            if (size < 16 || size > available) return WavError::NotWave;
            const std::uint8_t* f = bytes.data() + body;
            const std::uint16_t tag = Le16(f);
            const std::uint16_t channels = Le16(f + 2);
            const std::uint32_t rate = Le32(f + 4);
            const std::uint16_t blockAlign = Le16(f + 12);
            const std::uint16_t bits = Le16(f + 14);
            // The format checks come before block align, so an unplayable format reports
            // Unsupported, not NotWave.
            if (tag != 1) return WavError::Unsupported;
            if (channels != 1 && channels != 2) return WavError::Unsupported;
            if (bits != 8 && bits != 16) return WavError::Unsupported;
            // The upper bound keeps int(rate) below from overflowing.
            if (rate < std::uint32_t(kMinWavRate) || rate > std::uint32_t(kMaxWavRate))
                return WavError::Unsupported;
            // For example, 16-bit stereo needs an align of 4.
            if (blockAlign != channels * bits / 8) return WavError::NotWave;
            format = WavFormat{channels, int(rate), bits};
            haveFormat = true;
        } else if (IdIs(head, "data")) {
            if (haveData) return WavError::NotWave;
            // A data chunk that claims more than the file holds was cut short: keep what is there.
            data = bytes.subspan(std::size_t(body), std::size_t(std::min(size, available)));
            haveData = true;
        }
        // A chunk that runs past the end ends the walk, since the next header would lie beyond the
        // bytes. An overlong data chunk was still kept above.
        if (size > available) break;
        // Odd sizes are followed by a pad byte: a 3-byte LIST puts the next chunk at body + 4.
        pos = body + size + (size & 1);
    }
    // A missing fmt is NotWave even when data is present, while a missing data chunk is NoSound.
    if (!haveFormat) return WavError::NotWave;
    if (!haveData) return WavError::NoSound;

    // bpf is 1 to 4 here because a format was accepted, so the division is defined.
    const std::size_t bpf = std::size_t(format.BytesPerFrame());
    // Drops a partial last frame: 102 bytes at 4 per frame keep 100.
    const std::size_t whole = data.size() / bpf * bpf;
    if (whole == 0) return WavError::NoSound;
    return WavLayout{format, std::size_t(data.data() - bytes.data()), whole};
}

}  // namespace

WavResult ParseWav(std::span<const std::uint8_t> bytes) {
    LayoutResult found = Locate(bytes);
    if (auto* error = std::get_if<WavError>(&found)) return *error;
    const auto& layout = std::get<WavLayout>(found);
    WavSound sound;
    sound.format = layout.format;
    const auto begin = bytes.begin() + std::ptrdiff_t(layout.offset);
    sound.samples.assign(begin, begin + std::ptrdiff_t(layout.size));
    return sound;
}

// Status failures count as FileNotFound, and anything that exists but is not a regular file is
// NotWave. The size limit is checked before a byte is read.
WavResult ReadWavFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return WavError::FileNotFound;
    if (!std::filesystem::is_regular_file(status)) return WavError::NotWave;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return WavError::FileNotFound;
    if (size > kMaxWavFileBytes) return WavError::Unsupported;
    std::ifstream in(file, std::ios::binary);
    if (!in) return WavError::FileNotFound;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A short read leaves only the bytes actually read for Locate to check.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    // Keep the file's buffer as the sound's samples: one allocation instead of two.
    LayoutResult found = Locate(bytes);
    if (auto* error = std::get_if<WavError>(&found)) return *error;
    const auto& layout = std::get<WavLayout>(found);
    // Dropping the header and cutting the tail leaves exactly the layout's frames in the same
    // buffer.
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(layout.offset));
    bytes.resize(layout.size);
    WavSound sound;
    sound.format = layout.format;
    sound.samples = std::move(bytes);
    return sound;
}

std::vector<std::uint8_t> EncodeWav(const WavSound& sound) {
    const auto& f = sound.format;
    std::vector<std::uint8_t> out;
    // 44 header bytes plus the samples and a possible pad byte.
    out.reserve(44 + sound.samples.size() + 1);
    const std::uint32_t dataSize = std::uint32_t(sound.samples.size());
    PutId(out, "RIFF");
    // 36 = 4 for "WAVE" + 24 for the fmt chunk + 8 for the data chunk header, plus the pad byte
    // for odd data.
    Put32(out, 36 + dataSize + (dataSize & 1));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, std::uint16_t(f.channels));
    Put32(out, std::uint32_t(f.sampleRate));
    Put32(out, std::uint32_t(f.sampleRate * f.BytesPerFrame()));
    Put16(out, std::uint16_t(f.BytesPerFrame()));
    Put16(out, std::uint16_t(f.bitsPerSample));
    PutId(out, "data");
    // The data size excludes the pad byte, as Locate expects.
    Put32(out, dataSize);
    out.insert(out.end(), sound.samples.begin(), sound.samples.end());
    if (dataSize & 1) out.push_back(0);
    return out;
}

WavSound MakeTone(WavFormat format, double frequencyHz, std::int64_t durationMs, double amplitude) {
    WavSound sound;
    sound.format = format;
    // The frame count is truncated: 1 ms at 22050 Hz gives 22 frames.
    const std::int64_t frames = durationMs * format.sampleRate / 1000;
    // About 5 ms of fade, and at least one frame: 110 frames at 22050 Hz.
    const std::int64_t fade = std::max<std::int64_t>(1, format.sampleRate / 200);
    sound.samples.reserve(std::size_t(frames * format.BytesPerFrame()));
    for (std::int64_t i = 0; i < frames; ++i) {
        double gain = amplitude;
        if (i < fade) gain *= double(i) / double(fade);
        // Linear fades reach zero at the first and last frames, so the tone starts and ends in
        // silence.
        if (frames - 1 - i < fade) gain *= double(frames - 1 - i) / double(fade);
        const double v =
            gain * std::sin(2 * std::numbers::pi * frequencyHz * double(i) / format.sampleRate);
        // The same value goes to every channel: unsigned around 128 for 8-bit, signed
        // little-endian for 16-bit.
        for (int c = 0; c < format.channels; ++c) {
            if (format.bitsPerSample == 8) {
                sound.samples.push_back(std::uint8_t(std::lround(128 + 127 * v)));
            } else {
                const auto s = std::int16_t(std::lround(32767 * v));
                sound.samples.push_back(std::uint8_t(s & 0xff));
                sound.samples.push_back(std::uint8_t((s >> 8) & 0xff));
            }
        }
    }
    return sound;
}

const WavSound& DefaultSound() {
    // Two short soft notes, falling: a gentle "ding-dong" of 0.32 s, with its peak where the
    // generated voices have theirs (0.48 of full scale, about -6.4 dBFS), so that it can sound
    // together with one of them without reaching full scale.
    static const WavSound sound = [] {
        WavSound chime;
        chime.format = WavFormat{1, 22050, 16};
        const double rate = chime.format.sampleRate;
        std::vector<double> wave;
        for (double hz : {988.0, 784.0}) {
            // 0.16 * 22050 = 3528 frames per note, 7056 in all, which is exactly 320 ms.
            const int frames = int(rate * 0.16);
            for (int i = 0; i < frames; ++i) {
                const double t = i / rate;
                // A 4 ms linear attack times an exponential decay.
                const double envelope = std::min(1.0, i / (rate * 0.004)) * std::exp(-t * 14.0);
                // The fundamental plus 0.3 of its second harmonic.
                wave.push_back(envelope * (std::sin(2 * std::numbers::pi * hz * t) +
                                           0.3 * std::sin(4 * std::numbers::pi * hz * t)));
            }
        }
        double peak = 0;
        for (double v : wave) peak = std::max(peak, std::abs(v));
        for (double v : wave) {
            // Scaling by the measured peak puts the loudest sample at 0.48 * 32767, which is
            // 15728.
            const auto sample = std::int16_t(std::lround(0.48 * 32767 * v / peak));
            chime.samples.push_back(std::uint8_t(sample & 0xff));
            chime.samples.push_back(std::uint8_t((sample >> 8) & 0xff));
        }
        return chime;
    }();
    return sound;
}

const char* WavErrorText(WavError error) {
    switch (error) {
        case WavError::FileNotFound: return "file not found";
        case WavError::NotWave: return "not a valid wave file";
        case WavError::Unsupported: return "unsupported wave format";
        case WavError::NoSound: return "no sound data";
    }
    // Reached only for a value outside the four named errors.
    return "unknown error";
}

}  // namespace platform
