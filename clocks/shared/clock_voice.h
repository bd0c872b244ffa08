#pragma once
// mdlClockVoice: the spoken time. Each heroine speaks the current time from short clips: the
// AM or PM word, the hour, then the o'clock word, a whole-ten word, or a tens clip followed by
// a units clip. Every clock voice is played from the voice folder beside the program.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace clocks::mdlClockVoice {

// The program's folder followed by "/wav/"; set by InitTimeVoices.
inline std::string VoiceFolder;

// The voice file names ("0017.wav") of the spoken time, per heroine.
inline std::array<std::string, 5> AmVoices;
inline std::array<std::string, 5> PmVoices;
inline std::array<std::array<std::string, 13>, 5> HourVoices;       // hour 1 to 12
inline std::array<std::string, 5> OclockVoices;
inline std::array<std::array<std::string, 6>, 5> TenMinuteVoices;   // tens 1 to 5
inline std::array<std::array<std::string, 6>, 5> TensPrefixVoices;  // tens 1 to 5
inline std::array<std::array<std::string, 10>, 5> UnitMinuteVoices; // units 1 to 9

// Sets VoiceFolder, fills the running clock's scene voice table (its ClockHost's
// initSceneVoices) and the tables above.
void InitTimeVoices();

// The simple sound call (flags 0: return when the sound has ended); nothing is examined and no
// pending event is processed.
void PlayClockSound(const std::string& file, std::int16_t flags);

// The voice numbers that speak hour:minute for heroine c, in order (three or four clips).
std::vector<int> TimeVoiceNumbers(int heroine, int hour, int minute);

// Speaks the current time with the heroine's voices, clip after clip, each to its end; returns
// when the time has been spoken. The time is read once.
void SpeakTime(std::int16_t heroine);

}  // namespace clocks::mdlClockVoice

namespace clocks {
using mdlClockVoice::InitTimeVoices;
using mdlClockVoice::PlayClockSound;
using mdlClockVoice::SpeakTime;
}  // namespace clocks
