#pragma once
// The mascot's scripts: frame sequences with pauses and voices (PlayAction), the greeting of
// each set and the idle behaviour that strings scripts together with random counts.

#include <cstdint>
#include <functional>
#include <string>

namespace mirevane {

// Plays script `action` of set `s` to its end, or until the set shown changes. skip -1 leaves
// out the random waiting part of the scripts of sets 3 and 4.
void PlayAction(int s, int action, std::int16_t skip);
// The greeting of the current set.
void PlayGreeting();
// Timer1 off, a random series of scripts of set s, Timer1 on again.
void RunIdleBehaviour(int s);
// Up to n pauses of 100 ms, ending early when the set shown has changed.
void WaitInterruptible(std::int16_t n);
// Reseeds the generator from the clock and gives Int(r * m + k) of a single-precision draw r.
int RandomBetween(int m, int k);

// The voice calls of the scripts: the voice player with the mascot window by default; tests
// put a fake voice there.
struct VoiceCalls {
    std::function<void(const std::string& file)> playVoice;  // starts a voice, returns at once
    std::function<bool()> isVoicePlaying;
    std::function<void(const std::string& file)> playWave;   // the simple sound call, no wait
    std::function<void()> stopVoice;
};
VoiceCalls& Voices();
void UseVoicePlayer();  // the real voice player, with the mascot window

}  // namespace mirevane
