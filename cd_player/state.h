#pragma once
// The CD player's module state, shared by its modules and its window. Flags hold -1 for true
// and 0 for false, as the player keeps them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vinoreo {

inline constexpr const char* kTitle = "ヴィノレオ";
inline constexpr const char* kIniFileName = "CD_Set.ini";
inline constexpr int kWindowWidth = 232;
inline constexpr int kWindowHeight = 304;

// One track of the open disc: its number, its start and end as the device answers in msf
// ("mm:ss:ff"), and its length in whole minutes and seconds.
struct TrackRecord {
    std::int16_t track = 0;
    std::string start;
    std::string end;
    std::int16_t lengthMinutes = 0;
    std::int16_t lengthSeconds = 0;
};

// A run-time error of the player's own code (an index outside the track table, a reply that is
// no number where one is needed). The polling loop answers it by closing the disc; a button
// handler skips what is left of its action.
struct RunTimeError {
    std::string what;
};

extern std::int16_t intPlayMode;       // 0 normal, 1 repeat all, 2 random, 3 repeat one
extern std::int16_t intDiscOpen;       // the device is open with a disc and the table is built
extern std::int16_t intCanEject;       // the device answered that it can eject
extern std::int16_t intPlayRequested;  // a play runs that the user has not stopped or paused
extern std::int16_t intResumePlay;     // the next play goes on from where the device stands
extern std::int16_t intTrackCount;
extern std::vector<TrackRecord> TrackTable;  // entry i: track i + 1
extern std::int16_t intTrackIndex;
extern std::int16_t intCurrentTrack;
extern std::string strCurrentDrive;    // root of the CD drive in use, empty when none
extern std::vector<char> strCdDrives;  // letters of the CD-ROM drives
extern std::int16_t intDancerLeft;
extern std::int16_t intDancerRight;

// Everything back to its state at program start.
void ResetPlayerState();

// Entry `index` of TrackTable; a RunTimeError when there is none.
TrackRecord& Entry(int index);

// "CD_Set.ini" in the program's folder.
std::filesystem::path IniFile();

// The play mode as last read from the settings file or written to it (successfully or not),
// so that it is written again only when it changed.
extern std::int16_t intSavedPlayMode;

}  // namespace vinoreo
