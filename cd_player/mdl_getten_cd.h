#pragma once
// mdlGettenCD: the CD audio device through the command-string interface (device type
// "cdaudio", never an alias, never a drive letter), the track table, opening and closing a
// disc, starting a play, and the list of the system's CD-ROM drives.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vinoreo::mdlGettenCD {

// The device type that every command addresses.
inline constexpr const char* kDevice = "cdaudio";

// The text before its first NUL.
std::string TrimAtNul(std::string_view text);

// Sends "<verb>cdaudio<rest>" with the 512-character reply buffer; returns the result code.
std::uint32_t SendCommand(std::string_view verb, std::string_view rest = {});
// Sends a command stored whole.
std::uint32_t SendWhole(std::string_view command);
// The reply of the last command, cut at its first NUL.
std::string Reply();
// Empties the reply buffer.
void ClearReply();
// The reply's decimal text as a 16-bit integer; nothing when it is no number.
std::optional<std::int16_t> ReplyNumber();
// The same, or a RunTimeError.
std::int16_t ReplyNumberOrError();
// The numbers of a position's fields, "tt:mm:ss:ff" or "mm:ss:ff" (a field may have more than
// two digits: minutes of a long image run past 99); nothing when the text is no position.
std::optional<std::vector<int>> PositionFields(std::string_view text);

// A number of two digits: "05".
std::string TwoDigits(int value);

void ListCdDrives();
std::string DriveTypeText(const std::string& root);
// -1 when the device reports media present; closes the disc when not; records the CD drive.
std::int16_t IsMediaPresent();
// Opens the device and builds the track table, standing at the first (in random mode a random)
// track. True when the disc is open: the polling loop then begins its pass again. False when
// the open failed (the disc is closed again; after a disc without tracks, about 1 s later).
bool OpenDisc();
void ReadTrackTimes(int n, int count);
void CloseDisc();
// Writes the play mode to the settings file; unless forced, only when it changed since it was
// last read or written (a write that failed is not tried again until the mode changes).
void SavePlayMode(bool force);
void PlayFrom(const std::string& position);

}  // namespace vinoreo::mdlGettenCD
