// Makes the demo disc that the install lays out beside the programs: a cue sheet and its bin
// file with four short tracks of synthetic music, the same bytes at every build.
//
//   make_demo_disc <folder>    writes <folder>/demo.cue and <folder>/demo.bin

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cd/tools/disc_maker.h"

namespace dm = platform::cd::disc_maker;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<dm::Track> tracks = dm::DemoTracks();

    std::vector<std::uint8_t> bin;
    std::string cue = "FILE \"demo.bin\" BINARY\n";
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto start = std::int64_t(bin.size() / 2352);
        char head[64];
        std::snprintf(head, sizeof head, "  TRACK %02zu AUDIO\n    INDEX 01 %s\n", i + 1, dm::Msf(start).c_str());
        cue += head;
        const auto sound = dm::TrackBytes(tracks[i]);  // about -6 dBFS: room for a voice on top
        bin.insert(bin.end(), sound.begin(), sound.end());
    }
    std::ofstream(folder / "demo.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), std::streamsize(bin.size()));
    std::ofstream(folder / "demo.cue", std::ios::binary) << cue;
    return 0;
}
