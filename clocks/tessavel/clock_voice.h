#pragma once
// mdlClockVoice: the spoken time. Its voices come with the stage animation; until then the
// routines keep their places in the clock's flow and speak nothing.

#include <cstdint>

namespace tessavel::mdlClockVoice {

// Sets the clock's voice folder and fills the scene voice table.
void InitTimeVoices();
// Speaks the current time with the heroine's voices; returns when it has been spoken.
void SpeakTime(std::int16_t heroine);

}  // namespace tessavel::mdlClockVoice

namespace tessavel {
using mdlClockVoice::InitTimeVoices;
using mdlClockVoice::SpeakTime;
}  // namespace tessavel
