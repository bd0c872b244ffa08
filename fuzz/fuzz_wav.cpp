// Fuzzes the WAV reader: any bytes must give a sound or an error, never a crash or a read past
// the input; a sound found must hold whole frames of a playable format.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

#include "platform/sound/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    const WavResult result = ParseWav(std::span<const std::uint8_t>(data, size));
    if (const auto* sound = std::get_if<WavSound>(&result)) {
        const WavFormat& f = sound->format;
        if (f.channels != 1 && f.channels != 2) std::abort();
        if (f.bitsPerSample != 8 && f.bitsPerSample != 16) std::abort();
        if (f.sampleRate < kMinWavRate || f.sampleRate > kMaxWavRate) std::abort();
        if (sound->samples.empty() || sound->samples.size() % std::size_t(f.BytesPerFrame()) != 0) std::abort();
        if (sound->samples.size() > size) std::abort();
        // Writing it back and reading it again gives the same sound.
        const WavResult again = ParseWav(EncodeWav(*sound));
        const auto* copy = std::get_if<WavSound>(&again);
        if (!copy || copy->format != f || copy->samples != sound->samples) std::abort();
    }
    return 0;
}
