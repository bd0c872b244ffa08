#pragma once
// A streamed sound with a position: play from a frame, pause, resume, stop and seek, and the
// position as the sound server plays it (on the Clock under the null and recording sinks).
//
// The stream opens its source anew at every start (a play, a resume, a seek while playing):
// the opener gives a source that plays from a frame to the stream's end. A pause lets go of the
// sink's stream at once, so the server drops what it had buffered and the sound stops; a resume
// starts again from the frame that was heard last.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/sound/sink.h"

namespace platform {

class SoundStream {
public:
    using Opener = std::function<SharedSource(std::int64_t frame)>;
    enum class State { Stopped, Playing, Paused };

    SoundStream(Opener opener, std::string channel, std::string name);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Plays from a frame (cutting what played). False when the sink refused the sound (then
    // stopped at that frame).
    bool Play(std::int64_t frame);
    // Plays on from the position; false when the sink refused.
    bool Resume();
    // Stops the sound and keeps the position; Paused (only from Playing) or Stopped.
    void Pause();
    void Stop();
    // Moves to a frame; a playing stream plays on from there.
    bool Seek(std::int64_t frame);

    // The frame being heard now (while playing), or where the stream stands.
    std::int64_t Position();
    // Playing turns Stopped once the source has ended and its sound has been played out; the
    // position is then the frame after the last one heard.
    State GetState();
    // True once the first samples have reached the sound server (at once without a server).
    bool HasReachedOutput();

private:
    void Update();
    void Cut();  // lets go of the sink's stream, keeping the position heard

    Opener opener_;
    std::string channel_;
    std::string name_;
    SoundSink* sink_ = nullptr;
    SoundId id_ = 0;
    std::int64_t base_ = 0;      // the frame the sink's stream started at
    std::int64_t position_ = 0;  // while not playing
    State state_ = State::Stopped;
};

}  // namespace platform
