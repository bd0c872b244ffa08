#pragma once
// Launching a slot (the character's launch poses, its voice, the opening of the file) and the
// launcher's own blocking voice routine.

#include <array>
#include <string>

#include "platform/forms/forms.h"

namespace portelle::mdlLaunch {

// The program's voice folder ("<folder>/WAV/") and each character's voices.
extern std::string VoiceFolder;
extern std::array<std::string, 6> ChangeVoices;
extern std::array<std::string, 6> LaunchVoices;
void InitLauncherVoices();
std::string VoiceFile(const std::string& number);

// The launch performance: poses, launch voice, the opening of the path, and back to rest.
void LaunchSlot(platform::Form& window, const std::string& path, int character);
// Plays one voice and returns when it has ended (events keep running meanwhile).
void PlayVoiceAndWait(const std::string& file);
// The character's change voice to its end, with the hourglass pointer.
void PlayChangeVoice(int character);

// The pause between two polls of a playing voice.
inline constexpr int kVoicePollMs = 10;

}  // namespace portelle::mdlLaunch
