/*
 * Defines the shared player variables and their start values, a reset that restores them, checked
 * access to the track table, and the settings file's path.
 */
#include "cd_player/state.h"

#include "platform/forms/application.h"

namespace vinoreo {

std::int16_t intPlayMode = 0;
std::int16_t intDiscOpen = 0;
std::int16_t intCanEject = 0;
std::int16_t intPlayRequested = 0;
std::int16_t intResumePlay = 0;
std::int16_t intTrackCount = 0;
std::vector<TrackRecord> TrackTable;
std::int16_t intTrackIndex = 0;
std::int16_t intCurrentTrack = 0;
std::string strCurrentDrive;
std::vector<char> strCdDrives;
std::int16_t intDancerLeft = 0;
std::int16_t intDancerRight = 0;
std::int16_t intSavedPlayMode = 0;

void ResetPlayerState() {
    // The chained assignments set every flag back to 0, matching the definitions above, so a new
    // Program starts as if the process had just begun.
    intPlayMode = intDiscOpen = intCanEject = intPlayRequested = intResumePlay = 0;
    intTrackCount = intTrackIndex = intCurrentTrack = 0;
    TrackTable.clear();
    strCurrentDrive.clear();
    strCdDrives.clear();
    intDancerLeft = intDancerRight = 0;
    intSavedPlayMode = 0;
}

TrackRecord& Entry(int index) {
    // A negative or too large index throws RunTimeError instead of indexing the vector; e.g. index
    // 3 with three tracks throws.
    if (index < 0 || index >= int(TrackTable.size()))
        throw RunTimeError{"track table index " + std::to_string(index) + " out of range"};
    return TrackTable[std::size_t(index)];
}

std::filesystem::path IniFile() { return platform::App::Path() / kIniFileName; }

}  // namespace vinoreo
