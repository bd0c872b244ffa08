/*
 * Talks to the cdaudio device by building command strings sent with platform::mciSendString. Every
 * reply lands in one shared 512-character buffer that Reply reads up to its first NUL, so a reply
 * must be read before the next command overwrites it. On top of this the code parses positions,
 * builds the track table when a disc opens (in msf time format, switched to tmsf afterwards), and
 * starts plays by the play mode. It also closes the device, which resets the shared flags and the
 * window's buttons and displays, lists the system's CD-ROM drives, and saves the play mode to the
 * settings file.
 */
#include "cd_player/mdl_getten_cd.h"

#include <array>
#include <cstdio>

#include "cd_player/cls_drive.h"
#include "cd_player/frm_cd.h"
#include "cd_player/mdl_char_anime.h"
#include "cd_player/program.h"
#include "cd_player/state.h"
#include "platform/cd/drive_roots.h"
#include "platform/sound/mci.h"
#include "platform/store/ini.h"
#include "platform/time/convert.h"
#include "platform/time/random.h"

namespace vinoreo::mdlGettenCD {

namespace {

std::array<char, 512> g_reply{};

// A position "mm:ss:ff" as frames of 1/75 s; nothing when it is no position.
std::optional<int> MsfFrames(const std::string& text) {
    const auto f = PositionFields(text);
    // Only three-field positions count; e.g. "04:30:10" gives (4*60+30)*75+10 = 20260 frames.
    if (!f || f->size() != 3) return std::nullopt;
    return ((*f)[0] * 60 + (*f)[1]) * 75 + (*f)[2];
}

std::string MsfText(int frames) {
    char buf[32];
    // The inverse of MsfFrames: 20260 is 270 seconds, which prints "04:30:10"; %02d is only a
    // minimum width, so minutes past 99 print three digits.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", frames / 75 / 60, frames / 75 % 60, frames % 75);
    return buf;
}

}  // namespace

std::string TrimAtNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::uint32_t SendWhole(std::string_view command) { return platform::mciSendString(command, g_reply); }

std::uint32_t SendCommand(std::string_view verb, std::string_view rest) {
    std::string command(verb);
    // E.g. verb "status " and rest " mode" give "status cdaudio mode".
    command += kDevice;
    command += rest;
    return SendWhole(command);
}

std::string Reply() { return TrimAtNul(std::string_view(g_reply.data(), g_reply.size())); }

void ClearReply() { g_reply.fill('\0'); }

std::optional<std::int16_t> ReplyNumber() {
    const auto v = platform::ToNumber(Reply());
    // The bounds lie half a unit beyond the 16-bit range; e.g. 32767.4 passes, while 40000 gives
    // nothing instead of overflowing.
    if (!v || *v < -32768.5 || *v > 32767.5) return std::nullopt;
    return platform::CInt(*v);
}

std::int16_t ReplyNumberOrError() {
    const auto v = ReplyNumber();
    if (!v) throw RunTimeError{"the reply \"" + Reply() + "\" is no number"};
    return *v;
}

std::optional<std::vector<int>> PositionFields(std::string_view text) {
    std::vector<int> fields;
    for (;;) {
        // Splits at each colon, and each field must be 1 to 4 decimal digits. E.g. "01:02:03:04"
        // gives {1,2,3,4}, while "1::2", a trailing colon or "12345:00:00" give nothing.
        const std::size_t colon = text.find(':');
        const std::string_view field = text.substr(0, colon);
        if (field.empty() || field.size() > 4) return std::nullopt;
        int v = 0;
        for (char c : field) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        fields.push_back(v);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    // Only 3 fields (msf) or 4 fields (tmsf) make a position.
    if (fields.size() < 3 || fields.size() > 4) return std::nullopt;
    return fields;
}

std::string TwoDigits(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

void ListCdDrives() {
    strCdDrives.clear();
    std::array<char, 256> buffer{};
    const std::uint32_t n = platform::GetLogicalDriveStrings(buffer);
    // A result as large as the buffer means the roots did not fit, and the list stays empty; a
    // result of 0 also leaves it empty.
    if (n >= buffer.size()) return;
    std::size_t at = 0;
    // The buffer holds NUL-terminated roots one after another, ended by an empty one; each root
    // typed as CD-ROM adds its first character, the drive letter.
    while (at < n && buffer[at] != '\0') {
        const std::string root(buffer.data() + at);
        if (DriveTypeText(root) == "CD-ROM") strCdDrives.push_back(root[0]);
        at += root.size() + 1;
    }
}

std::string DriveTypeText(const std::string& root) {
    // Maps drive type codes 0 to 6 to texts, and unknown codes to an empty string; ListCdDrives
    // compares only the "CD-ROM" text.
    switch (platform::GetDriveType(root)) {
        case 0: return "判断不能";
        case 1: return "ルートディレクトリなし";
        case 2: return "ディスク脱着可能";
        case 3: return "ディスク脱着不能";
        case 4: return "リモート";
        case 5: return "CD-ROM";
        case 6: return "RAMDISK";
        default: return "";
    }
}

std::int16_t IsMediaPresent() {
    const std::uint32_t result = SendCommand("status ", " media present");
    // Present only when the command succeeded and the reply is exactly "true".
    const bool present = result == 0 && Reply() == "true";
    if (!present) CloseDisc();
    // While no drive is recorded, the first listed letter whose clsDrive reports Enabled becomes
    // strCurrentDrive; CloseDisc clears it, so the search runs again after each close.
    if (strCurrentDrive.empty()) {
        for (char letter : strCdDrives) {
            clsDrive drive;
            drive.SetDrive(std::string(1, letter));
            if (drive.Enabled()) {
                strCurrentDrive = drive.Drive();
                break;
            }
        }
    }
    return present ? -1 : 0;
}

bool OpenDisc() {
    ClearReply();
    // A failed open closes the device again, which also resets the flags and the buttons.
    if (SendCommand("open ") != 0) {
        CloseDisc();
        return false;
    }
    SendCommand("status ", " number of tracks");
    const auto count = ReplyNumber();
    if (!count || *count < 1) {
        // No disc the player can play: close it and try again a little later.
        CloseDisc();
        mdlCharAnime::WaitProcessingEvents(1000);
        return false;
    }
    intTrackCount = *count;
    SendCommand("status ", " length");
    SendCommand("set ", " time format msf");
    TrackTable.clear();
    // Each entry must exist before ReadTrackTimes fills TrackTable.back(), and the last track
    // reads front().start, which the first iteration has filled.
    for (int i = 0; i < intTrackCount; ++i) {
        TrackTable.resize(std::size_t(i) + 1);
        ReadTrackTimes(i + 1, intTrackCount);
    }
    SendCommand("set ", " time format tmsf");
    intTrackIndex = 0;
    // In random mode the first track is random: Rnd() times the count, truncated, gives an index
    // from 0 to count-1.
    if (intPlayMode == 2) {
        platform::Randomize();
        intTrackIndex = std::int16_t(platform::Int(platform::Rnd() * intTrackCount));
    }
    intCurrentTrack = Entry(intTrackIndex).track;
    SendCommand("seek ", " to " + std::to_string(intCurrentTrack));
    frmCD& form = CdWindow();
    for (int i = 0; i <= 6; ++i) form.imgButton[i].SetEnabled(true);
    mdlCharAnime::PickDancers();
    // For a fresh disc no play is requested yet, the first play is given an explicit position, and
    // intDiscOpen -1 stops RunPlayerPass from opening the disc again.
    intPlayRequested = 0;
    intResumePlay = 0;
    intDiscOpen = -1;
    return true;
}

void ReadTrackTimes(int n, int count) {
    // Track numbers outside 1..count are ignored.
    if (n > count || n < 1) return;
    ClearReply();
    TrackRecord& entry = TrackTable.back();
    entry.track = std::int16_t(n);
    SendCommand("status ", " position track " + std::to_string(n));
    entry.start = Reply();
    if (n == count) {
        // The disc ends at the start of track 1 plus its length.
        SendCommand("status ", " length");
        const auto first = MsfFrames(TrackTable.front().start);
        const auto length = MsfFrames(Reply());
        if (!first || !length) return;
        // E.g. track 1 at "00:02:00" (150 frames) and a length of "45:00:00" (202500 frames) give
        // an end of "45:02:00".
        entry.end = MsfText(*first + *length);
    } else {
        SendCommand("status ", " position track " + std::to_string(n + 1));
        entry.end = Reply();
    }
    // Minutes and seconds of the two positions (the minutes of a long image may have three
    // digits).
    const auto start = PositionFields(entry.start), end = PositionFields(entry.end);
    if (!start || !end) return;
    const int mS = (*start)[0], sS = (*start)[1], mE = (*end)[0], sE = (*end)[1];
    // Subtracts with a borrow: start 03:50 and end 07:10 give seconds (60-50+10)%60 = 20 and
    // minutes 7-3-1 = 3, i.e. 3:20; the frames are ignored.
    entry.lengthSeconds = std::int16_t((60 - sS + sE) % 60);
    entry.lengthMinutes = std::int16_t(mE - mS - (sS > sE ? 1 : 0));
}

void SavePlayMode(bool force) {
    if (!force && intPlayMode == intSavedPlayMode) return;
    // Tried once per change: a folder that cannot be written is not tried again at every pass.
    platform::WritePrivateProfileString(kTitle, "PlayMode", std::to_string(intPlayMode), IniFile());
    intSavedPlayMode = intPlayMode;
}

void CloseDisc() {
    SendWhole("stop cdaudio");
    SendCommand("close ");
    // Each close saves the play mode, but only if it changed.
    SavePlayMode(false);
    intDiscOpen = 0;
    strCurrentDrive.clear();
    frmCD& form = CdWindow();
    // Each of buttons 0..6 loses its picture and is disabled, but only where it differs, so the
    // closes repeated on passes without media change nothing further.
    for (int i = 0; i <= 6; ++i) {
        if (!form.imgButton[i].GetPicture().IsNull()) form.imgButton[i].SetPicture({});
        if (form.imgButton[i].Enabled()) form.imgButton[i].SetEnabled(false);
    }
    mdlCharAnime::ClearToBackground(form.picTrack);
    mdlCharAnime::ClearToBackground(form.picTime);
    intPlayRequested = -1;
    intResumePlay = -1;
}

void PlayFrom(const std::string& position) {
    const bool singleTrack = intPlayMode == 2 || intPlayMode == 3;
    // The track is read from the first two characters: "07:01:20:00" gives "07", and a bare "7"
    // stays "7".
    const auto number = platform::ToNumber(position.substr(0, 2));
    if (!number) throw RunTimeError{"no track in the position " + position};
    const int track = int(*number);
    // Normal and repeat-all modes, or the last track, play to the disc's end. Random and
    // repeat-one stop where the next track starts; e.g. track 4 plays "to 5".
    if (!singleTrack || track == intTrackCount) {
        // With intResumePlay -1 the play goes on from where the device stands; otherwise it starts
        // from the given position.
        if (intResumePlay == -1) SendCommand("play ");
        else SendCommand("play ", " from " + position);
    } else {
        if (intResumePlay == -1) SendCommand("play ", " to " + std::to_string(track + 1));
        else SendCommand("play ", " from " + position + " to " + std::to_string(track + 1));
    }
    // Afterwards the next play needs an explicit position again, and the loop treats this play as
    // requested.
    intResumePlay = 0;
    intPlayRequested = -1;
    intCurrentTrack = std::int16_t(track);
}

}  // namespace vinoreo::mdlGettenCD
