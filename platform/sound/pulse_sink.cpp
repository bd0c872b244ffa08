// The live sink: one PulseAudio playback stream per sound, driven by a threaded main loop.
//
// Start creates and connects the stream and returns at once; the main loop's thread feeds the
// samples as the server asks for them and, once all are written, asks the server to drain the
// stream. The sound counts as playing until the server reports the drain complete (or the
// stream fails, or it is stopped); the drained stream leaves the server at once.
//
// A streamed sound has a feeder thread of its own: it waits until the server asks for data,
// reads that much from the source outside the main loop's lock (a CD drive may take its time)
// and writes it. What is buffered is the server's target length, kStreamBufferMs, plus at most
// one read. Its position is the server's playback time of the stream.
//
// A server takes its time to set up a new stream: PipeWire's creates and links a node for it,
// 100 to 200 ms before the first sample is heard. A streamed sound is mostly stopped to be
// started again at once elsewhere (a CD player's stop, seek and play), so when one is stopped a
// new stream of its format is made ready at once, corked, for the next streamed sound of its
// channel: that sound starts in it without the wait. One unused for kReadyStreamMs leaves the
// server. A ready stream is always a new one: a stream that has played out is never used again.

#include <pulse/pulseaudio.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/sink.h"

namespace platform {

namespace {

// How long a stream made ready for a channel's next streamed sound waits to be used.
constexpr int kReadyStreamMs = 5000;

// libpulse (with the codec and system libraries it brings along) is opened when the first sound
// connects, not when the program starts: a program's window should not wait for a sound
// library it may use only later. The calls below go through pointers of the same names, filled
// from the library once; a machine without it plays through the null sink, as one without a
// server does.
#define SUITE_PULSE_FUNCTIONS(X) \
    X(pa_context_connect) \
    X(pa_context_disconnect) \
    X(pa_context_get_state) \
    X(pa_context_new_with_proplist) \
    X(pa_context_rttime_new) \
    X(pa_context_set_state_callback) \
    X(pa_context_unref) \
    X(pa_operation_cancel) \
    X(pa_operation_unref) \
    X(pa_proplist_free) \
    X(pa_proplist_new) \
    X(pa_proplist_sets) \
    X(pa_rtclock_now) \
    X(pa_sample_spec_equal) \
    X(pa_sample_spec_valid) \
    X(pa_stream_connect_playback) \
    X(pa_stream_cork) \
    X(pa_stream_disconnect) \
    X(pa_stream_drain) \
    X(pa_stream_get_state) \
    X(pa_stream_get_time) \
    X(pa_stream_new) \
    X(pa_stream_set_state_callback) \
    X(pa_stream_set_name) \
    X(pa_stream_set_write_callback) \
    X(pa_stream_unref) \
    X(pa_stream_writable_size) \
    X(pa_stream_write) \
    X(pa_threaded_mainloop_free) \
    X(pa_threaded_mainloop_get_api) \
    X(pa_threaded_mainloop_lock) \
    X(pa_threaded_mainloop_new) \
    X(pa_threaded_mainloop_signal) \
    X(pa_threaded_mainloop_start) \
    X(pa_threaded_mainloop_stop) \
    X(pa_threaded_mainloop_unlock) \
    X(pa_threaded_mainloop_wait) \
    X(pa_usec_to_bytes)

#define SUITE_PULSE_POINTER(name) decltype(&::name) name = nullptr;
SUITE_PULSE_FUNCTIONS(SUITE_PULSE_POINTER)
#undef SUITE_PULSE_POINTER

bool LoadPulse() {
    static const bool loaded = [] {
        void* lib = ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        bool all = true;
#define SUITE_PULSE_SYMBOL(name) \
    name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name)); \
    all = all && name != nullptr;
        SUITE_PULSE_FUNCTIONS(SUITE_PULSE_SYMBOL)
#undef SUITE_PULSE_SYMBOL
        return all;  // the library stays open for the rest of the process
    }();
    return loaded;
}
#undef SUITE_PULSE_FUNCTIONS

class PulseSink final : public SoundSink {
public:
    ~PulseSink() override;

    static std::unique_ptr<PulseSink> Connect(std::chrono::milliseconds timeout);

    SoundId Start(SharedSound sound, std::string_view channel, std::string_view name) override;
    void Stop(SoundId id) override;
    bool IsPlaying(SoundId id) const override;
    void WaitUntilEnd(SoundId id) override;
    bool HasReachedOutput(SoundId id) const override;
    std::string_view Kind() const override { return "pulse"; }
    SoundId StartStream(SharedSource source, std::string_view channel, std::string_view name) override;
    std::int64_t PlayedFrames(SoundId id) const override;

private:
    struct Stream {
        PulseSink* owner = nullptr;
        SoundId id = 0;
        SharedSound sound;
        pa_stream* stream = nullptr;
        pa_operation* drain = nullptr;
        std::size_t written = 0;
        std::atomic<bool> playing{true};
        std::atomic<bool> reached{false};  // the first samples were written to the server
        // A server that stops answering must not keep a sound "playing" for ever.
        std::chrono::steady_clock::time_point giveUpAt;
        // A streamed sound, its channel and its format.
        SharedSource source;
        std::string channel, name;
        pa_sample_spec format{};
        int bytesPerFrame = 0;
        int rate = 0;
        std::thread feeder;
        bool stopFeeding = false;           // main loop lock
        bool corked = false;                // a ready stream: the feeder uncorks it once set up
        bool rename = false;                // ... and names it for this sound
        std::atomic<std::int64_t> framesWritten{0};
        std::atomic<bool> drained{false};   // played out to its end
    };

    // A new stream, connected and corked, waiting for the next streamed sound of a channel.
    struct ReadyStream {
        pa_stream* stream = nullptr;
        pa_sample_spec format{};
        std::string name;  // that of the sound stopped before
        pa_time_event* expiry = nullptr;
    };

    PulseSink() = default;
    static void OnContextState(pa_context* c, void* self);
    static void OnStreamState(pa_stream* s, void* userdata);
    static void OnWrite(pa_stream* s, std::size_t nbytes, void* userdata);
    static void OnDrained(pa_stream* s, int success, void* userdata);
    static void OnStreamWanted(pa_stream* s, std::size_t nbytes, void* userdata);
    void Feed(Stream& st);              // the feeder thread of a streamed sound
    pa_stream* NewStream(Stream& st, const pa_sample_spec& sampleSpec, std::string_view name, int bufferMs);  // of a WAV sound
    // A playback stream of a streamed sound, connected to the server; corked until uncorked.
    pa_stream* ConnectStreamed(const pa_sample_spec& sampleSpec, std::string_view name, bool corked);
    // Main loop lock held: make a stream ready for the channel, take the channel's ready stream
    // when it fits the format (nullopt otherwise), let one go.
    void MakeReady(const std::string& channel, const pa_sample_spec& format, std::string_view name);
    std::optional<ReadyStream> TakeReady(std::string_view channel, const pa_sample_spec& format);
    void DropReady(ReadyStream& r);
    static void OnReadyExpired(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self);
    void Finish(Stream& st);            // main loop lock held
    void Release(Stream& st);           // main loop lock held: detach and free the pa objects
    void ReapEnded();                   // main loop lock held

    // When the server goes away while the program runs, sounds go on taking their length in
    // time: they are handed to a null sink. Its ids carry kFallback.
    static constexpr SoundId kFallback = SoundId(1) << 63;
    NullSink fallback_;

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    // Changed under the main loop lock and mapMutex_ together; read under either. The polls
    // (IsPlaying) take only mapMutex_: a caller that polls without pause must not starve the
    // main loop's thread of its lock, or the end of the sound would never be seen.
    std::map<SoundId, std::unique_ptr<Stream>> streams_;
    mutable std::mutex mapMutex_;
    SoundId next_ = 1;
    std::map<std::string, ReadyStream, std::less<>> ready_;  // by channel; main loop lock
    bool closing_ = false;                                   // the sink is being destroyed

    mutable std::mutex endMutex_;
    std::condition_variable ended_;
};

void PulseSink::OnContextState(pa_context*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseSink*>(self)->loop_, 0);
}

std::unique_ptr<PulseSink> PulseSink::Connect(std::chrono::milliseconds timeout) {
    if (!LoadPulse()) return nullptr;
    std::unique_ptr<PulseSink> sink(new PulseSink());
    sink->loop_ = pa_threaded_mainloop_new();
    if (!sink->loop_) return nullptr;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "pomurika");
    sink->context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(sink->loop_),
                                                  "pomurika", props);
    pa_proplist_free(props);
    if (!sink->context_) return nullptr;
    pa_context_set_state_callback(sink->context_, &PulseSink::OnContextState, sink.get());
    // Never start a server of our own: no server means the null sink.
    if (pa_context_connect(sink->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return nullptr;
    if (pa_threaded_mainloop_start(sink->loop_) < 0) return nullptr;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pa_threaded_mainloop_lock(sink->loop_);
    bool ready = false;
    for (;;) {
        const pa_context_state_t st = pa_context_get_state(sink->context_);
        if (st == PA_CONTEXT_READY) { ready = true; break; }
        if (!PA_CONTEXT_IS_GOOD(st)) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        // The state callback signals on every change; poll as well, since the wait has no timeout.
        pa_threaded_mainloop_unlock(sink->loop_);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pa_threaded_mainloop_lock(sink->loop_);
    }
    pa_threaded_mainloop_unlock(sink->loop_);
    if (!ready) return nullptr;  // the destructor stops the loop and frees the context
    return sink;
}

PulseSink::~PulseSink() {
    if (loop_) {
        closing_ = true;
        std::vector<SoundId> feeding;
        {
            std::lock_guard lock(mapMutex_);
            for (auto& [id, st] : streams_)
                if (st->feeder.joinable()) feeding.push_back(id);
        }
        for (SoundId id : feeding) Stop(id);
        pa_threaded_mainloop_lock(loop_);
        {
            std::lock_guard lock(mapMutex_);
            for (auto& [id, st] : streams_) Release(*st);
            streams_.clear();
        }
        for (auto& [channel, r] : ready_) DropReady(r);
        ready_.clear();
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
        }
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
    }
    if (context_) pa_context_unref(context_);
    if (loop_) pa_threaded_mainloop_free(loop_);
}

void PulseSink::Finish(Stream& st) {
    if (st.playing.exchange(false)) {
        std::lock_guard lock(endMutex_);
        ended_.notify_all();
    }
}

void PulseSink::Release(Stream& st) {
    if (st.drain) {
        pa_operation_cancel(st.drain);
        pa_operation_unref(st.drain);
        st.drain = nullptr;
    }
    if (st.stream) {
        pa_stream_set_state_callback(st.stream, nullptr, nullptr);
        pa_stream_set_write_callback(st.stream, nullptr, nullptr);
        pa_stream_disconnect(st.stream);
        pa_stream_unref(st.stream);
        st.stream = nullptr;
    }
    Finish(st);
}

void PulseSink::ReapEnded() {
    std::lock_guard lock(mapMutex_);
    for (auto it = streams_.begin(); it != streams_.end();) {
        if (!it->second->playing && !it->second->source) {
            Release(*it->second);
            it = streams_.erase(it);
        } else {
            ++it;
        }
    }
}

void PulseSink::OnStreamState(pa_stream* s, void* userdata) {
    auto* st = static_cast<Stream*>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) st->owner->Finish(*st);
    if (st->source) pa_threaded_mainloop_signal(st->owner->loop_, 0);  // wake the feeder
}

void PulseSink::OnStreamWanted(pa_stream*, std::size_t, void* userdata) {
    auto* st = static_cast<Stream*>(userdata);
    pa_threaded_mainloop_signal(st->owner->loop_, 0);
}

void PulseSink::OnDrained(pa_stream* s, int, void* userdata) {
    auto* st = static_cast<Stream*>(userdata);
    if (st->drain) {
        pa_operation_unref(st->drain);
        st->drain = nullptr;
    }
    st->drained = true;
    // Leave the server at once rather than when the sound is reaped: a drained stream that
    // stays connected underruns, and PipeWire's PulseAudio server fills an underrun of 8-bit
    // sound with zero bytes, which are full-scale negative, not silence.
    pa_stream_disconnect(s);
    st->owner->Finish(*st);
}

void PulseSink::OnWrite(pa_stream* s, std::size_t nbytes, void* userdata) {
    auto* st = static_cast<Stream*>(userdata);
    const auto& samples = st->sound->samples;
    const std::size_t left = samples.size() - st->written;
    const std::size_t n = std::min(nbytes, left);
    if (n > 0) {
        if (pa_stream_write(s, samples.data() + st->written, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            st->owner->Finish(*st);
            return;
        }
        st->written += n;
        st->reached = true;
    }
    if (st->written == samples.size() && !st->drain && st->playing) {
        pa_stream_set_write_callback(s, nullptr, nullptr);
        st->drain = pa_stream_drain(s, &PulseSink::OnDrained, st);
        if (!st->drain) st->owner->Finish(*st);
    }
}

pa_stream* PulseSink::ConnectStreamed(const pa_sample_spec& sampleSpec, std::string_view name, bool corked) {
    const std::string title(name);
    pa_stream* stream = pa_stream_new(context_, title.empty() ? "sound" : title.c_str(), &sampleSpec, nullptr);
    if (!stream) return nullptr;
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(kStreamBufferMs) * 1000, &sampleSpec));
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(-1);
    auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (corked) flags = pa_stream_flags_t(flags | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        pa_stream_unref(stream);
        return nullptr;
    }
    return stream;
}

void PulseSink::MakeReady(const std::string& channel, const pa_sample_spec& format, std::string_view name) {
    if (closing_ || pa_context_get_state(context_) != PA_CONTEXT_READY) return;
    if (auto it = ready_.find(channel); it != ready_.end()) {
        const pa_stream_state_t state = pa_stream_get_state(it->second.stream);
        if (pa_sample_spec_equal(&it->second.format, &format) && PA_STREAM_IS_GOOD(state)) return;
        DropReady(it->second);
        ready_.erase(it);
    }
    ReadyStream r;
    r.stream = ConnectStreamed(format, name, true);
    if (!r.stream) return;
    r.format = format;
    r.name = std::string(name);
    r.expiry = pa_context_rttime_new(context_, pa_rtclock_now() + pa_usec_t(kReadyStreamMs) * 1000,
                                     &PulseSink::OnReadyExpired, this);
    ready_.emplace(channel, std::move(r));
}

std::optional<PulseSink::ReadyStream> PulseSink::TakeReady(std::string_view channel, const pa_sample_spec& format) {
    auto it = ready_.find(channel);
    if (it == ready_.end()) return std::nullopt;
    ReadyStream r = it->second;
    ready_.erase(it);
    if (r.expiry) {
        pa_threaded_mainloop_get_api(loop_)->time_free(r.expiry);
        r.expiry = nullptr;
    }
    if (!pa_sample_spec_equal(&r.format, &format) || !PA_STREAM_IS_GOOD(pa_stream_get_state(r.stream))) {
        DropReady(r);
        return std::nullopt;
    }
    return r;
}

void PulseSink::DropReady(ReadyStream& r) {
    if (r.expiry) pa_threaded_mainloop_get_api(loop_)->time_free(r.expiry);
    r.expiry = nullptr;
    if (r.stream) {
        pa_stream_disconnect(r.stream);
        pa_stream_unref(r.stream);
    }
    r.stream = nullptr;
}

void PulseSink::OnReadyExpired(pa_mainloop_api*, pa_time_event* e, const struct timeval*, void* self) {
    auto* sink = static_cast<PulseSink*>(self);
    for (auto it = sink->ready_.begin(); it != sink->ready_.end(); ++it) {
        if (it->second.expiry != e) continue;
        sink->DropReady(it->second);  // frees the event too
        sink->ready_.erase(it);
        return;
    }
}

pa_stream* PulseSink::NewStream(Stream& st, const pa_sample_spec& sampleSpec, std::string_view name,
                                int bufferMs) {
    const std::string title(name);
    st.stream = pa_stream_new(context_, title.empty() ? "sound" : title.c_str(), &sampleSpec, nullptr);
    if (!st.stream) return nullptr;
    pa_stream_set_state_callback(st.stream, &PulseSink::OnStreamState, &st);
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(bufferMs) * 1000, &sampleSpec));
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(-1);
    if (pa_stream_connect_playback(st.stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        Release(st);
        return nullptr;
    }
    return st.stream;
}

SoundId PulseSink::Start(SharedSound sound, std::string_view, std::string_view name) {
    if (!sound || sound->samples.empty()) return 0;
    const WavFormat& f = sound->format;
    pa_sample_spec sampleFormat{};
    sampleFormat.format = f.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleFormat.rate = std::uint32_t(f.sampleRate);
    sampleFormat.channels = std::uint8_t(f.channels);
    if (!pa_sample_spec_valid(&sampleFormat)) return 0;

    pa_threaded_mainloop_lock(loop_);
    ReapEnded();
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        pa_threaded_mainloop_unlock(loop_);
        const SoundId id = fallback_.Start(std::move(sound), "", name);
        return id == 0 ? 0 : id | kFallback;
    }
    auto st = std::make_unique<Stream>();
    st->owner = this;
    st->id = next_++;
    st->sound = std::move(sound);
    const std::string title(name);
    // About 100 ms of buffer on the server: short enough that a stop is heard at once.
    if (!NewStream(*st, sampleFormat, title, 100)) {
        pa_threaded_mainloop_unlock(loop_);
        return 0;
    }
    pa_stream_set_write_callback(st->stream, &PulseSink::OnWrite, st.get());
    const SoundId id = st->id;
    st->giveUpAt = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(st->sound->DurationMs() + 3000);
    {
        std::lock_guard lock(mapMutex_);
        streams_.emplace(id, std::move(st));
    }
    pa_threaded_mainloop_unlock(loop_);
    return id;
}

void PulseSink::Stop(SoundId id) {
    if (id & kFallback) return fallback_.Stop(id & ~kFallback);
    pa_threaded_mainloop_lock(loop_);
    Stream* feeding = nullptr;
    {
        std::lock_guard lock(mapMutex_);
        if (auto it = streams_.find(id); it != streams_.end() && it->second->feeder.joinable())
            feeding = it->second.get();
    }
    if (feeding) {
        // The feeder may be reading from its source: let it see the stop, then wait for it.
        feeding->stopFeeding = true;
        pa_threaded_mainloop_signal(loop_, 0);
        pa_threaded_mainloop_unlock(loop_);
        feeding->feeder.join();
        pa_threaded_mainloop_lock(loop_);
    }
    std::unique_lock lock(mapMutex_);
    if (auto it = streams_.find(id); it != streams_.end()) {
        Stream& st = *it->second;
        // A streamed sound is mostly stopped to start again elsewhere at once: its successor
        // gets a stream made ready now.
        const bool streamed = st.source != nullptr;
        const std::string channel = st.channel;
        const pa_sample_spec format = st.format;
        const std::string name = st.name;
        Release(st);
        streams_.erase(it);
        lock.unlock();
        if (streamed) MakeReady(channel, format, name);
    }
    pa_threaded_mainloop_unlock(loop_);
}

bool PulseSink::IsPlaying(SoundId id) const {
    if (id & kFallback) return fallback_.IsPlaying(id & ~kFallback);
    std::lock_guard lock(mapMutex_);
    auto it = streams_.find(id);
    return it != streams_.end() && it->second->playing &&
           std::chrono::steady_clock::now() < it->second->giveUpAt;
}

bool PulseSink::HasReachedOutput(SoundId id) const {
    if (id & kFallback) return fallback_.HasReachedOutput(id & ~kFallback);
    std::lock_guard lock(mapMutex_);
    auto it = streams_.find(id);
    return it != streams_.end() && it->second->reached;
}

void PulseSink::WaitUntilEnd(SoundId id) {
    if (id & kFallback) return fallback_.WaitUntilEnd(id & ~kFallback);
    Stream* st = nullptr;
    std::chrono::steady_clock::time_point giveUpAt;
    {
        std::lock_guard lock(mapMutex_);
        if (auto it = streams_.find(id); it != streams_.end()) {
            st = it->second.get();
            giveUpAt = st->giveUpAt;
        }
    }
    if (!st) return;
    // The stream object stays alive while it is in the map; entries are removed only by Start
    // and Stop, which come from this same (UI) thread.
    std::unique_lock lock(endMutex_);
    ended_.wait_until(lock, giveUpAt, [&] { return !st->playing; });
}

SoundId PulseSink::StartStream(SharedSource source, std::string_view channel, std::string_view name) {
    if (!source) return 0;
    const WavFormat f = source->Format();
    pa_sample_spec sampleSpec{};
    sampleSpec.format = f.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleSpec.rate = std::uint32_t(f.sampleRate);
    sampleSpec.channels = std::uint8_t(f.channels);
    if (!pa_sample_spec_valid(&sampleSpec) || f.BytesPerFrame() <= 0) return 0;

    pa_threaded_mainloop_lock(loop_);
    ReapEnded();
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        pa_threaded_mainloop_unlock(loop_);
        const SoundId id = fallback_.StartStream(std::move(source), "", name);
        return id == 0 ? 0 : id | kFallback;
    }
    auto st = std::make_unique<Stream>();
    st->owner = this;
    st->id = next_++;
    st->source = std::move(source);
    st->channel = std::string(channel);
    st->format = sampleSpec;
    st->bytesPerFrame = f.BytesPerFrame();
    st->rate = f.sampleRate;
    st->name = std::string(name);
    if (const auto ready = TakeReady(channel, sampleSpec)) {
        st->stream = ready->stream;
        st->corked = true;
        st->rename = ready->name != name;
    } else {
        st->stream = ConnectStreamed(sampleSpec, name, false);
    }
    if (!st->stream) {
        pa_threaded_mainloop_unlock(loop_);
        return 0;
    }
    pa_stream_set_state_callback(st->stream, &PulseSink::OnStreamState, st.get());
    pa_stream_set_write_callback(st->stream, &PulseSink::OnStreamWanted, st.get());
    st->giveUpAt = std::chrono::steady_clock::time_point::max();
    Stream& ref = *st;
    const SoundId id = st->id;
    {
        std::lock_guard lock(mapMutex_);
        streams_.emplace(id, std::move(st));
    }
    ref.feeder = std::thread([this, &ref] { Feed(ref); });
    pa_threaded_mainloop_unlock(loop_);
    return id;
}

void PulseSink::Feed(Stream& st) {
    // One read is at most a quarter of the buffer, so the server never waits for a long read.
    const std::size_t chunk = std::size_t(st.rate / 1000 * kStreamBufferMs / 4) * std::size_t(st.bytesPerFrame);
    std::vector<std::uint8_t> buffer(chunk);
    pa_threaded_mainloop_lock(loop_);
    for (;;) {
        if (st.stopFeeding || !st.playing || !st.stream) break;
        const pa_stream_state_t state = pa_stream_get_state(st.stream);
        if (state == PA_STREAM_CREATING) {
            pa_threaded_mainloop_wait(loop_);
            continue;
        }
        if (state != PA_STREAM_READY) {
            Finish(st);
            break;
        }
        if (st.corked) {
            // A stream made ready before: set going (only once the server has set it up).
            st.corked = false;
            if (st.rename) {
                const char* title = st.name.empty() ? "sound" : st.name.c_str();
                if (pa_operation* o = pa_stream_set_name(st.stream, title, nullptr, nullptr)) pa_operation_unref(o);
            }
            if (pa_operation* o = pa_stream_cork(st.stream, 0, nullptr, nullptr)) pa_operation_unref(o);
        }
        const std::size_t writable = pa_stream_writable_size(st.stream);
        if (writable == std::size_t(-1)) {
            Finish(st);
            break;
        }
        if (writable < std::size_t(st.bytesPerFrame)) {
            pa_threaded_mainloop_wait(loop_);
            continue;
        }
        std::size_t want = std::min(writable, chunk);
        want -= want % std::size_t(st.bytesPerFrame);
        pa_threaded_mainloop_unlock(loop_);
        std::size_t got = st.source->Read(std::span<std::uint8_t>(buffer.data(), want));
        got -= got % std::size_t(st.bytesPerFrame);
        pa_threaded_mainloop_lock(loop_);
        if (st.stopFeeding || !st.stream) break;
        if (got == 0) {
            // The end: play out what the server holds.
            st.drain = pa_stream_drain(st.stream, &PulseSink::OnDrained, &st);
            if (!st.drain) Finish(st);
            break;
        }
        if (pa_stream_write(st.stream, buffer.data(), got, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            Finish(st);
            break;
        }
        st.framesWritten += std::int64_t(got) / st.bytesPerFrame;
        st.reached = true;
    }
    pa_threaded_mainloop_unlock(loop_);
}

std::int64_t PulseSink::PlayedFrames(SoundId id) const {
    if (id & kFallback) return fallback_.PlayedFrames(id & ~kFallback);
    pa_threaded_mainloop_lock(loop_);
    std::int64_t frames = -1;
    {
        std::lock_guard lock(mapMutex_);
        if (auto it = streams_.find(id); it != streams_.end() && it->second->source) {
            Stream& st = *it->second;
            const std::int64_t written = st.framesWritten;
            pa_usec_t usec = 0;
            if (st.drained) {
                frames = written;
            } else if (st.stream && pa_stream_get_time(st.stream, &usec) == 0) {
                frames = std::min<std::int64_t>(written, std::int64_t(usec * pa_usec_t(st.rate) / 1000000));
            } else {
                frames = 0;
            }
        }
    }
    pa_threaded_mainloop_unlock(loop_);
    return frames;
}

}  // namespace

std::unique_ptr<SoundSink> ConnectPulseSink(std::chrono::milliseconds timeout) {
    return PulseSink::Connect(timeout);
}

}  // namespace platform
