// Makes the demo disc that the install lays out beside the programs: a cue sheet and its bin
// file with four short tracks of synthetic music, the same bytes at every build.
//
//   make_demo_disc <folder>    writes <folder>/demo.cue and <folder>/demo.bin

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kSectorFrames = 588;
constexpr double kPeak = 0.5;  // about -6 dBFS: room for a voice on top

using Voice = std::function<double(double t)>;  // the signal at time t, about -1..1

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

struct Track {
    int sectors;
    Voice voice;
};

void Append(std::vector<std::uint8_t>& out, const Track& track) {
    const int frames = track.sectors * kSectorFrames;
    // Find the track's own peak first, so that every track peaks at kPeak.
    std::vector<double> v(static_cast<std::size_t>(frames));
    double peak = 1e-9;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        // 10 ms fades at both ends, so no track starts or ends with a click.
        const double fade = std::min({1.0, t / 0.01, (double(frames - i) / kRate) / 0.01});
        v[std::size_t(i)] = track.voice(t) * fade;
        peak = std::max(peak, std::abs(v[std::size_t(i)]));
    }
    for (int i = 0; i < frames; ++i) {
        const auto s = std::int16_t(std::lround(v[std::size_t(i)] / peak * kPeak * 32767));
        for (int ch = 0; ch < 2; ++ch) {
            out.push_back(std::uint8_t(s & 0xff));
            out.push_back(std::uint8_t((s >> 8) & 0xff));
        }
    }
}

std::string Msf(int sectors) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", sectors / 75 / 60, sectors / 75 % 60, sectors % 75);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<Track> tracks = {
        {300, Arpeggio}, {450, HeldA}, {300, BassAndTune}, {300, Chords}};

    std::vector<std::uint8_t> bin;
    std::string cue = "FILE \"demo.bin\" BINARY\n";
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const int start = int(bin.size() / (4 * kSectorFrames));
        char head[64];
        std::snprintf(head, sizeof head, "  TRACK %02zu AUDIO\n    INDEX 01 %s\n", i + 1, Msf(start).c_str());
        cue += head;
        Append(bin, tracks[i]);
    }
    std::ofstream(folder / "demo.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), std::streamsize(bin.size()));
    std::ofstream(folder / "demo.cue", std::ios::binary) << cue;
    return 0;
}
