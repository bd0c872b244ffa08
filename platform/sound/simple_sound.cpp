/*
 * Plays one WAV file at a time on the process's sound sink. A single static channel, guarded by
 * its own mutex, remembers the sink and id of the last sound started, so each new call and
 * StopSimpleSound first cut that sound. sndPlaySound falls back to the shared default sound unless
 * kSndNoDefault is set. It starts the sound on kSimpleSoundChannel and, without kSndAsync, waits
 * for its end.
 */
#include "platform/sound/simple_sound.h"

#include <exception>
#include <memory>
#include <mutex>

#include "platform/sound/sink.h"

namespace platform {

namespace {

struct SimpleChannel {
    std::mutex mutex;
    SoundSink* sink = nullptr;  // the sink that plays `id`; compared, never followed when replaced
    SoundId id = 0;
};

SimpleChannel& Channel() {
    static SimpleChannel channel;
    return channel;
}

SharedSound SharedDefaultSound() {
    // The no-op deleter lets the statically owned default sound travel as a SharedSound without
    // ever being freed.
    static const SharedSound sound(&DefaultSound(), [](const WavSound*) {});
    return sound;
}

// Stops what the previous call started on `sink`, if that is still the sink in use.
void CutPrevious(SimpleChannel& ch, SoundSink& sink) {
    if (ch.id != 0 && ch.sink == &sink) sink.Stop(ch.id);
    ch.id = 0;
    ch.sink = nullptr;
}

}  // namespace

bool sndPlaySound(const std::filesystem::path& file, std::uint32_t flags) {
    try {
        SoundSink& sink = CurrentSoundSink();
        SimpleChannel& ch = Channel();
        SoundId id = 0;
        bool played = false;
        {
            std::lock_guard lock(ch.mutex);
            // The cut comes before the file is read, so a failing read still silences the previous
            // sound.
            CutPrevious(ch, sink);
            WavResult result = ReadWavFile(file);
            SharedSound sound;
            std::string name = file.string();
            if (auto* wav = std::get_if<WavSound>(&result)) {
                sound = std::make_shared<const WavSound>(std::move(*wav));
                played = true;
            } else if ((flags & kSndNoDefault) == 0) {
                sound = SharedDefaultSound();
                name = "(default sound)";
            } else {
                return false;
            }
            id = sink.Start(std::move(sound), kSimpleSoundChannel, name);
            if (id == 0) return false;
            ch.sink = &sink;
            ch.id = id;
        }
        // The wait runs after the lock is released, so another call or StopSimpleSound can cut
        // this sound and end the wait early.
        if ((flags & kSndAsync) == 0) sink.WaitUntilEnd(id);
        // True only for the file itself; the default sound reports false even when it played.
        return played;
    } catch (const std::exception&) {
        return false;
    }
}

void StopSimpleSound() {
    SimpleChannel& ch = Channel();
    SoundSink& sink = CurrentSoundSink();
    std::lock_guard lock(ch.mutex);
    CutPrevious(ch, sink);
}

}  // namespace platform
