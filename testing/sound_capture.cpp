#include "testing/sound_capture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>

using namespace std::chrono_literals;

namespace testing_support {

MonitorRecorder::MonitorRecorder(const std::string& source) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string rate = "--rate=" + std::to_string(kRecordRate);
        // Both channels, of which Stop keeps the left: a mono recording would be the server's
        // downmix, which PipeWire makes 3 dB louder than PulseAudio does.
        ::execlp("parec", "parec", "-d", source.c_str(), "--raw", "--format=s16le", rate.c_str(), "--channels=2",
                 "--latency-msec=10", (char*)nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] {
        std::array<char, 4096> buf;
        for (;;) {
            const ssize_t n = ::read(fd_, buf.data(), buf.size());
            if (n <= 0) break;
            const auto now = Steady::now();
            std::lock_guard lock(mutex_);
            bytes_.insert(bytes_.end(), buf.begin(), buf.begin() + n);
            pieces_.emplace_back(bytes_.size(), now);
        }
    });
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (BytesSoFar() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
}

MonitorRecorder::~MonitorRecorder() { Stop(); }

std::vector<std::int16_t> MonitorRecorder::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::lock_guard lock(mutex_);
    return SamplesLocked();
}

std::vector<std::int16_t> MonitorRecorder::Samples() const {
    std::lock_guard lock(mutex_);
    return SamplesLocked();
}

std::vector<std::int16_t> MonitorRecorder::SamplesLocked() const {
    std::vector<std::int16_t> samples(bytes_.size() / 4);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(std::uint8_t(bytes_[4 * i]) | std::uint8_t(bytes_[4 * i + 1]) << 8);
    return samples;
}

bool MonitorRecorder::WaitUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const {
    const auto until = Steady::now() + limit;
    for (;;) {
        Steady::time_point lastArrival;
        std::vector<std::int16_t> samples;
        {
            std::lock_guard lock(mutex_);
            samples = SamplesLocked();
            if (!pieces_.empty()) lastArrival = pieces_.back().second;
        }
        const SoundSpan span = FindSound(samples);
        if (span.startMs >= 0) {
            const int silentAfter = int(samples.size() * 1000 / kRecordRate) - span.endMs;
            if (silentAfter >= quiet.count() || Steady::now() - lastArrival >= quiet) return true;
        }
        if (Steady::now() >= until) return false;
        std::this_thread::sleep_for(20ms);
    }
}

MonitorRecorder::Steady::time_point MonitorRecorder::TimeOf(std::size_t sample) const {
    std::lock_guard lock(mutex_);
    const std::size_t end = (sample + 1) * 4;  // the byte after the sample
    const auto piece = std::lower_bound(pieces_.begin(), pieces_.end(), end,
                                        [](const auto& p, std::size_t bytes) { return p.first < bytes; });
    if (piece == pieces_.end()) return pieces_.empty() ? Steady::time_point{} : pieces_.back().second;
    // The samples after it in its piece were rendered after it, one every 1/kRecordRate s.
    const double later = double(piece->first - end) / 4 / kRecordRate;
    return piece->second - std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(later));
}

std::size_t MonitorRecorder::BytesSoFar() {
    std::lock_guard lock(mutex_);
    return bytes_.size();
}

int LoudMs(const std::vector<std::int16_t>& samples) {
    const std::size_t window = kRecordRate / 100;
    int loud = 0;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(samples[i]) * samples[i];
        if (std::sqrt(sum / double(window)) > 1000) loud += 10;
    }
    return loud;
}

SoundSpan FindSound(const std::vector<std::int16_t>& samples) {
    const std::size_t window = kRecordRate / 100;
    SoundSpan span;
    int silentRun = 0;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        int peak = 0;
        for (std::size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        const int ms = int(at / window) * 10;
        if (peak > 300) {
            if (span.startMs < 0) span.startMs = ms;
            else span.longestSilenceMs = std::max(span.longestSilenceMs, silentRun);
            span.endMs = ms + 10;
            silentRun = 0;
        } else {
            silentRun += 10;
        }
    }
    return span;
}

std::optional<std::chrono::milliseconds> SoundAgainAfter(const MonitorRecorder& recorder,
                                                         const std::vector<std::int16_t>& samples,
                                                         MonitorRecorder::Steady::time_point from) {
    const std::size_t window = kRecordRate / 100;
    bool silenced = false;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        const auto when = recorder.TimeOf(at);
        if (when < from) continue;
        int peak = 0;
        for (std::size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        if (peak <= 300) silenced = true;
        else if (silenced) return std::chrono::duration_cast<std::chrono::milliseconds>(when - from);
    }
    return std::nullopt;
}

}  // namespace testing_support
