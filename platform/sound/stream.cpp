/*
 * Drives one streamed sound through play, pause, seek and stop on the current sink, tracking its
 * position in frames. opener_ makes a source starting at a given frame, and base_ records that
 * frame so the sink's PlayedFrames count converts back to an absolute position. Cut stops the sink
 * stream and saves that position in position_. Update turns a stream that ended, or whose sink was
 * replaced, into Stopped, and most public calls run it first.
 */
#include "platform/sound/stream.h"

namespace platform {

SoundStream::SoundStream(Opener opener, std::string channel, std::string name)
    : opener_(std::move(opener)), channel_(std::move(channel)), name_(std::move(name)) {}

SoundStream::~SoundStream() { Cut(); }

void SoundStream::Cut() {
    if (id_ == 0) return;
    // A sink that was replaced meanwhile is never called again.
    if (sink_ == &CurrentSoundSink()) {
        const std::int64_t played = sink_->PlayedFrames(id_);
        // When the sink reports -1, the position saved earlier stays.
        if (played >= 0) position_ = base_ + played;
        sink_->Stop(id_);
    }
    id_ = 0;
    sink_ = nullptr;
}

void SoundStream::Update() {
    if (state_ != State::Playing) return;
    if (id_ != 0 && sink_ == &CurrentSoundSink() && sink_->IsPlaying(id_)) return;
    Cut();
    state_ = State::Stopped;
}

bool SoundStream::Play(std::int64_t frame) {
    Cut();
    position_ = frame;
    base_ = frame;
    // A failure to open or start leaves the stream Stopped at frame.
    state_ = State::Stopped;
    SharedSource source = opener_ ? opener_(frame) : nullptr;
    if (!source) return false;
    SoundSink& sink = CurrentSoundSink();
    const SoundId id = sink.StartStream(std::move(source), channel_, name_);
    if (id == 0) return false;
    sink_ = &sink;
    id_ = id;
    state_ = State::Playing;
    return true;
}

bool SoundStream::Resume() {
    Update();
    if (state_ == State::Playing) return true;
    return Play(position_);
}

void SoundStream::Pause() {
    Update();
    if (state_ != State::Playing) return;
    Cut();
    state_ = State::Paused;
}

void SoundStream::Stop() {
    Cut();
    state_ = State::Stopped;
}

bool SoundStream::Seek(std::int64_t frame) {
    Update();
    if (state_ == State::Playing) return Play(frame);
    // Paused or stopped: only the position moves, and the state is kept for Resume.
    Cut();
    position_ = frame;
    return true;
}

std::int64_t SoundStream::Position() {
    Update();
    if (state_ == State::Playing) {
        const std::int64_t played = sink_->PlayedFrames(id_);
        if (played >= 0) return base_ + played;
    }
    return position_;
}

SoundStream::State SoundStream::GetState() {
    Update();
    return state_;
}

bool SoundStream::HasReachedOutput() {
    return id_ != 0 && sink_ == &CurrentSoundSink() && sink_->HasReachedOutput(id_);
}

}  // namespace platform
