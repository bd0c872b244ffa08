#pragma once
// The simple sound call: play a WAV file, synchronously or not.

#include <cstdint>
#include <filesystem>

namespace platform {

inline constexpr std::uint32_t kSndSync = 0;       // return when the sound has ended
inline constexpr std::uint32_t kSndAsync = 1;      // return at once
inline constexpr std::uint32_t kSndNoDefault = 2;  // stay silent when the file cannot be played

// Plays file on the current sound sink. A new call first cuts the sound that the previous call
// started, if it still plays. A file that is missing or cannot be played is replaced by the
// short default sound, unless flags has kSndNoDefault. Returns true when the file itself was
// played. It reports every failure through its result and never throws.
bool sndPlaySound(const std::filesystem::path& file, std::uint32_t flags);

// Cuts the sound of the simple call, if one plays.
void StopSimpleSound();

}  // namespace platform
