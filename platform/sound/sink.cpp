/*
 * Implements the clock-driven null sink, the logging RecordingSink built on it, and the
 * process-wide choice of sink. Every NullSink entry lives in entries_ under mutex_. A whole sound
 * ends at its start plus its length. A streamed sound keeps an open end until PumpLocked, run from
 * each query, reads its source dry and fixes the end from the frames read. Sounds therefore
 * advance only as CurrentClock() does. CurrentSoundSink prefers an installed sink, else lazily
 * creates a Pulse sink or a NullSink once.
 */
#include "platform/sound/sink.h"

#include <algorithm>
#include <cctype>

#include "platform/time/clock.h"

namespace platform {

namespace {
std::int64_t NowMs() { return CurrentClock().MonotonicMs(); }
}  // namespace

// A stopped sound is never playing. Otherwise the stream is pumped first, so an end reached by now
// is set before the comparison, and an open stream stays playing while endMs is kOpenEnd.
bool NullSink::IsPlayingLocked(const Entry& e) const {
    if (e.stoppedMs) return false;
    PumpLocked(const_cast<Entry&>(e));
    return NowMs() < e.endMs;
}

void NullSink::PumpLocked(Entry& e) const {
    if (!e.source || e.sourceEnded || e.stoppedMs) return;
    const int bpf = e.format.BytesPerFrame();
    const std::int64_t rate = e.format.sampleRate;
    // A millisecond ahead of what is due, so the end is seen when it comes, not a read later.
    const std::int64_t target = (NowMs() - e.startMs) * rate / 1000 + rate / 1000 + 1;
    static thread_local std::vector<std::uint8_t> scratch(64 * 1024);
    while (e.framesRead < target) {
        const std::size_t want =
            std::size_t(std::min<std::int64_t>(target - e.framesRead, std::int64_t(scratch.size()) / bpf)) * bpf;
        std::size_t got = e.source->Read(std::span<std::uint8_t>(scratch.data(), want));
        // A trailing part of a frame is dropped, so a read that yields less than one whole frame
        // counts as the end.
        got -= got % std::size_t(bpf);
        if (got == 0) {
            e.sourceEnded = true;
            // Rounds up to whole milliseconds: 442 frames at 44100 Hz give 11 ms, 441 give exactly
            // 10.
            e.endMs = e.startMs + (e.framesRead * 1000 + rate - 1) / rate;
            e.source.reset();
            return;
        }
        if (tap_) tap_(e.id, std::span<const std::uint8_t>(scratch.data(), got));
        e.framesRead += std::int64_t(got) / bpf;
    }
}

void NullSink::PumpAllLocked() const {
    for (Entry& e : entries_) PumpLocked(e);
}

SoundId NullSink::StartStream(SharedSource source, std::string_view channel, std::string_view name) {
    if (!source) return 0;
    const WavFormat f = source->Format();
    if (f.BytesPerFrame() <= 0 || f.sampleRate < kMinWavRate || f.sampleRate > kMaxWavRate) return 0;
    std::lock_guard lock(mutex_);
    if (!keepEnded_) {
        // Erasing pumps every stream through IsPlayingLocked, so streams that ran dry by now are
        // dropped too.
        std::erase_if(entries_, [&](const Entry& e) { return !IsPlayingLocked(e); });
    }
    Entry e;
    // Ids count up from 1, leaving 0 for failure.
    e.id = next_++;
    e.channel = std::string(channel);
    e.name = std::string(name);
    e.startMs = NowMs();
    e.endMs = kOpenEnd;
    e.format = f;
    e.source = std::move(source);
    entries_.push_back(std::move(e));
    return entries_.back().id;
}

std::int64_t NullSink::PlayedFrames(SoundId id) const {
    std::lock_guard lock(mutex_);
    const Entry* e = Find(id);
    // A whole sound has no frame count and gets -1, like an unknown or stopped one.
    if (!e || e->stoppedMs || e->sound) return -1;
    PumpLocked(const_cast<Entry&>(*e));
    const std::int64_t due = (NowMs() - e->startMs) * e->format.sampleRate / 1000;
    // framesRead runs about a millisecond ahead, so the clock caps it. After the end the due count
    // passes framesRead, and all frames read are returned.
    return std::min(due, e->framesRead);
}

NullSink::Entry* NullSink::Find(SoundId id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    return it == entries_.end() ? nullptr : &*it;
}
const NullSink::Entry* NullSink::Find(SoundId id) const {
    return const_cast<NullSink*>(this)->Find(id);
}

SoundId NullSink::Start(SharedSound sound, std::string_view channel, std::string_view name) {
    if (!sound) return 0;
    std::lock_guard lock(mutex_);
    if (!keepEnded_) {
        std::erase_if(entries_, [&](const Entry& e) { return !IsPlayingLocked(e); });
    }
    Entry e;
    e.id = next_++;
    e.channel = std::string(channel);
    e.name = std::string(name);
    e.startMs = NowMs();
    e.endMs = e.startMs + sound->DurationMs();
    e.sound = std::move(sound);
    entries_.push_back(std::move(e));
    return entries_.back().id;
}

void NullSink::Stop(SoundId id) {
    std::lock_guard lock(mutex_);
    // Stopping an ended or already stopped sound changes nothing, so the first stoppedMs stays;
    // dropping the source lets go of it at once.
    if (Entry* e = Find(id); e && IsPlayingLocked(*e)) {
        e->stoppedMs = NowMs();
        e->source.reset();
    }
}

void NullSink::SetPollHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    pollHook_ = std::move(hook);
}

bool NullSink::IsPlaying(SoundId id) const {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        const Entry* e = Find(id);
        if (!e || !IsPlayingLocked(*e)) return false;
        hook = pollHook_;
    }
    // The hook runs with mutex_ released, since it may move the clock or call back into the sink;
    // the answer is then taken afresh.
    if (hook) hook();
    std::lock_guard lock(mutex_);
    const Entry* e = Find(id);
    return e && IsPlayingLocked(*e);
}

void NullSink::WaitUntilEnd(SoundId id) {
    for (;;) {
        std::int64_t remaining = 0;
        {
            std::lock_guard lock(mutex_);
            const Entry* e = Find(id);
            if (!e || !IsPlayingLocked(*e)) return;
            // A stream's end is known only once its source runs dry: wait in steps.
            remaining = e->endMs == kOpenEnd ? 200 : e->endMs - NowMs();
        }
        // Sleeping without the lock lets other threads stop the sound. The loop looks again
        // because a stop, a stream's end or a moved clock shows only on the next look.
        if (remaining > 0) CurrentClock().Sleep(remaining);
    }
}

SoundId RecordingSink::Start(SharedSound sound, std::string_view channel, std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        if (failing_) return 0;
    }
    return NullSink::Start(std::move(sound), channel, name);
}

SoundId RecordingSink::StartStream(SharedSource source, std::string_view channel, std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        if (failing_) return 0;
    }
    return NullSink::StartStream(std::move(source), channel, name);
}

void RecordingSink::SetStreamTap(std::function<void(SoundId, std::span<const std::uint8_t>)> tap) {
    std::lock_guard lock(mutex_);
    tap_ = std::move(tap);
}

std::vector<PlayedSound> RecordingSink::Played() const {
    std::lock_guard lock(mutex_);
    // Pumping first fixes the end of every stream that has run dry by now.
    PumpAllLocked();
    std::vector<PlayedSound> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) {
        // A stream still playing has lasted until now so far.
        const std::int64_t end = e.endMs == kOpenEnd ? NowMs() : e.endMs;
        out.push_back(PlayedSound{e.id, e.channel, e.name, e.sound ? e.sound->format : e.format,
                                  e.startMs, end - e.startMs, e.stoppedMs});
    }
    return out;
}

std::vector<PlayedSound> RecordingSink::PlayedOn(std::string_view channel) const {
    auto all = Played();
    std::erase_if(all, [&](const PlayedSound& p) { return p.channel != channel; });
    return all;
}

std::vector<PlayedSound> RecordingSink::AudibleAt(std::int64_t ms) const {
    auto all = Played();
    // Half-open: audible from startMs up to, but not including, EndMs.
    std::erase_if(all, [&](const PlayedSound& p) { return !(p.startMs <= ms && ms < p.EndMs()); });
    return all;
}

void RecordingSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void RecordingSink::SetFailing(bool failing) {
    std::lock_guard lock(mutex_);
    failing_ = failing;
}

std::string MciChannel(std::string_view alias) {
    std::string out = "mci:";
    // The cast to unsigned char keeps tolower's argument valid; "CDAudio" gives "mci:cdaudio".
    for (char c : alias) out.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

namespace {
std::mutex g_sinkMutex;
SoundSink* g_installed = nullptr;
std::unique_ptr<SoundSink> g_automatic;
}  // namespace

SoundSink& CurrentSoundSink() {
    std::lock_guard lock(g_sinkMutex);
    // An installed sink always wins; the automatic one is created once and kept for the process.
    if (g_installed) return *g_installed;
    if (!g_automatic) {
        g_automatic = ConnectPulseSink(kPulseConnectTimeout);
        if (!g_automatic) g_automatic = std::make_unique<NullSink>();
    }
    return *g_automatic;
}

void SetSoundSink(SoundSink* sink) {
    std::lock_guard lock(g_sinkMutex);
    g_installed = sink;
}

}  // namespace platform
