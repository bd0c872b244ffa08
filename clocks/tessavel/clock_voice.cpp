/*
 * Both routines return at once: they set no voice folder and speak nothing.
 */
#include "clocks/tessavel/clock_voice.h"

namespace tessavel::mdlClockVoice {

void InitTimeVoices() {}

void SpeakTime(std::int16_t) {}

}  // namespace tessavel::mdlClockVoice
