#pragma once
// Disc images made by program: the sound of synthetic tracks as a bin file's bytes, and the
// times of a cue sheet. The demo disc is made with it at build time, and tests make the images
// they need with it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::cd::disc_maker {

using Voice = std::function<double(double t)>;  // the signal at time t, about -1..1

struct Track {
    int sectors;
    Voice voice;
};

// The track's sound as bin bytes (16-bit stereo, 44.1 kHz, little-endian), scaled so that its
// peak is `peak` of full scale, with 10 ms fades at both ends.
std::vector<std::uint8_t> TrackBytes(const Track& track, double peak = 0.5);

// A count of sectors as a cue sheet's time "mm:ss:ff".
std::string Msf(std::int64_t sectors);

// A steady tone.
Voice Tone(double freq);

// The demo disc's four tracks: an arpeggio, a held A, a walking bass and three chords.
std::vector<Track> DemoTracks();

}  // namespace platform::cd::disc_maker
