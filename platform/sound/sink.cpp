#include "platform/sound/sink.h"

#include <algorithm>
#include <cctype>

#include "platform/time/clock.h"

namespace platform {

namespace {
std::int64_t NowMs() { return CurrentClock().MonotonicMs(); }
}  // namespace

bool NullSink::IsPlayingLocked(const Entry& e) const {
    return !e.stoppedMs && NowMs() < e.endMs;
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
    if (Entry* e = Find(id); e && IsPlayingLocked(*e)) e->stoppedMs = NowMs();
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
    if (hook) hook();
    std::lock_guard lock(mutex_);
    const Entry* e = Find(id);
    return e && IsPlayingLocked(*e);
}

void NullSink::WaitUntilEnd(SoundId id) {
    std::int64_t remaining = 0;
    {
        std::lock_guard lock(mutex_);
        const Entry* e = Find(id);
        if (!e || !IsPlayingLocked(*e)) return;
        remaining = e->endMs - NowMs();
    }
    if (remaining > 0) CurrentClock().Sleep(remaining);
}

SoundId RecordingSink::Start(SharedSound sound, std::string_view channel, std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        if (failing_) return 0;
    }
    return NullSink::Start(std::move(sound), channel, name);
}

std::vector<PlayedSound> RecordingSink::Played() const {
    std::lock_guard lock(mutex_);
    std::vector<PlayedSound> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) {
        out.push_back(PlayedSound{e.id, e.channel, e.name, e.sound->format, e.startMs,
                                  e.endMs - e.startMs, e.stoppedMs});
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
