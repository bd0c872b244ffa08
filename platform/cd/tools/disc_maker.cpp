#include "platform/cd/tools/disc_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace platform::cd::disc_maker {

namespace {

constexpr int kRate = 44100;
constexpr int kSectorFrames = 588;

double Note(double t, double freq, double start, double length, double decay = 3.0) {
    if (t < start || t >= start + length) return 0;
    const double u = t - start;
    const double attack = std::min(1.0, u / 0.01);
    const double release = std::min(1.0, (start + length - t) / 0.02);
    const double env = attack * release * std::exp(-decay * u);
    return env * (std::sin(2 * std::numbers::pi * freq * u) +
                  0.3 * std::sin(4 * std::numbers::pi * freq * u));
}

double Midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

// A rising and falling arpeggio, eighth notes at 120 beats a minute.
double Arpeggio(double t) {
    static const int notes[] = {60, 64, 67, 72, 76, 72, 67, 64};
    double v = 0;
    for (int i = 0; i < 16; ++i) v += Note(t, Midi(notes[i % 8]), i * 0.25, 0.5);
    return 0.6 * v;
}

// A held A (440 Hz) with its octave and twelfth, swelling gently: the test tone of track 2.
double HeldA(double t) {
    const double swell = 0.85 + 0.15 * std::sin(2 * std::numbers::pi * 0.5 * t);
    return 0.7 * swell *
           (std::sin(2 * std::numbers::pi * 440 * t) + 0.25 * std::sin(2 * std::numbers::pi * 880 * t) +
            0.1 * std::sin(2 * std::numbers::pi * 1320 * t));
}

// A walking bass under a slow tune.
double BassAndTune(double t) {
    static const int bass[] = {45, 48, 50, 52, 53, 52, 50, 48};
    static const int tune[] = {69, 72, 71, 67};
    double v = 0;
    for (int i = 0; i < 8; ++i) v += 0.8 * Note(t, Midi(bass[i]), i * 0.5, 0.5, 2.0);
    for (int i = 0; i < 4; ++i) v += 0.5 * Note(t, Midi(tune[i]), i * 1.0, 1.0, 1.5);
    return 0.6 * v;
}

// Three chords, each struck and left to ring.
double Chords(double t) {
    static const int chords[3][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    double v = 0;
    for (int c = 0; c < 3; ++c)
        for (int n : chords[c]) v += 0.4 * Note(t, Midi(n), c * 1.3, 1.3, 1.2);
    return 0.6 * v;
}

}  // namespace

std::vector<std::uint8_t> TrackBytes(const Track& track, double peak) {
    std::vector<std::uint8_t> out;
    const int frames = track.sectors * kSectorFrames;
    // Find the track's own peak first, so that every track peaks at `peak`.
    std::vector<double> v(static_cast<std::size_t>(frames));
    double top = 1e-9;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        // 10 ms fades at both ends, so no track starts or ends with a click.
        const double fade = std::min({1.0, t / 0.01, (double(frames - i) / kRate) / 0.01});
        v[std::size_t(i)] = track.voice(t) * fade;
        top = std::max(top, std::abs(v[std::size_t(i)]));
    }
    for (int i = 0; i < frames; ++i) {
        const auto s = std::int16_t(std::lround(v[std::size_t(i)] / top * peak * 32767));
        for (int ch = 0; ch < 2; ++ch) {
            out.push_back(std::uint8_t(s & 0xff));
            out.push_back(std::uint8_t((s >> 8) & 0xff));
        }
    }
    return out;
}

std::string Msf(std::int64_t sectors) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(sectors / 75 / 60),
                  static_cast<long long>(sectors / 75 % 60), static_cast<long long>(sectors % 75));
    return buf;
}

Voice Tone(double freq) {
    return [freq](double t) { return std::sin(2 * std::numbers::pi * freq * t); };
}

std::vector<Track> DemoTracks() {
    return {{300, Arpeggio}, {450, HeldA}, {300, BassAndTune}, {300, Chords}};
}

}  // namespace platform::cd::disc_maker
