/*
 * Builds the spoken-time clip tables and speaks the time. InitTimeVoices must run first to set
 * VoiceFolder. SpeakTime then turns the current hour and minute into voice numbers through
 * TimeVoiceNumbers and plays each file in turn, each play returning only when its clip ends.
 */
#include "clocks/shared/clock_voice.h"

#include "clocks/shared/clock_host.h"
#include "platform/forms/application.h"
#include "platform/sound/simple_sound.h"
#include "platform/time/clock.h"
#include "voice/voice.h"

namespace clocks::mdlClockVoice {

namespace {

// Each heroine owns 38 consecutive numbers from 38 c + 1.
int Base(int heroine) { return 38 * heroine; }
// Offsets within a heroine's block: 1 AM, 2 PM, 4 to 15 hours 1 to 12, 17 o'clock, 18 to 22 whole
// tens, 23 to 27 tens prefixes, 28 to 36 units.
int AmNumber(int c) { return Base(c) + 1; }
int PmNumber(int c) { return Base(c) + 2; }
int HourNumber(int c, int hour) { return Base(c) + 3 + hour; }
int OclockNumber(int c) { return Base(c) + 17; }
int TenMinuteNumber(int c, int tens) { return Base(c) + 17 + tens; }
int TensPrefixNumber(int c, int tens) { return Base(c) + 22 + tens; }
int UnitMinuteNumber(int c, int units) { return Base(c) + 27 + units; }

using mdlClnVoice::VoiceFileName;

}  // namespace

void InitTimeVoices() {
    VoiceFolder = platform::App::Path().string() + "/wav/";
    if (Host().initSceneVoices) Host().initSceneVoices();
    for (int c = 0; c < 5; ++c) {
        AmVoices[c] = VoiceFileName(AmNumber(c));
        PmVoices[c] = VoiceFileName(PmNumber(c));
        for (int hour = 1; hour <= 12; ++hour) HourVoices[c][hour] = VoiceFileName(HourNumber(c, hour));
        OclockVoices[c] = VoiceFileName(OclockNumber(c));
        for (int tens = 1; tens <= 5; ++tens) {
            TenMinuteVoices[c][tens] = VoiceFileName(TenMinuteNumber(c, tens));
            TensPrefixVoices[c][tens] = VoiceFileName(TensPrefixNumber(c, tens));
        }
        for (int units = 1; units <= 9; ++units) UnitMinuteVoices[c][units] = VoiceFileName(UnitMinuteNumber(c, units));
    }
}

void PlayClockSound(const std::string& file, std::int16_t flags) {
    platform::sndPlaySound(file, std::uint16_t(flags));
}

// Example: heroine 1 at 14:35 gives PmNumber 40, HourNumber 43 for 2, TensPrefixNumber 63 for 3
// and UnitMinuteNumber 70 for 5. At 14:30 the last two become TenMinuteNumber 38 + 17 + 3 = 58.
std::vector<int> TimeVoiceNumbers(int c, int hour, int minute) {
    std::vector<int> numbers;
    numbers.push_back(hour < 12 ? AmNumber(c) : PmNumber(c));
    // Midnight and noon are both spoken as 12 and told apart by the AM or PM clip chosen above.
    const int spokenHour = (hour == 0 || hour == 12) ? 12 : hour % 12;
    numbers.push_back(HourNumber(c, spokenHour));
    if (minute == 0) {
        numbers.push_back(OclockNumber(c));
    } else if (minute % 10 == 0) {
        numbers.push_back(TenMinuteNumber(c, minute / 10));
    } else {
        if (minute >= 10) numbers.push_back(TensPrefixNumber(c, minute / 10));
        numbers.push_back(UnitMinuteNumber(c, minute % 10));
    }
    return numbers;
}

void SpeakTime(std::int16_t heroine) {
    // A heroine outside 0 to 4 speaks nothing.
    if (heroine < 0 || heroine > 4) return;
    const platform::LocalDateTime now = platform::Now();
    for (int number : TimeVoiceNumbers(heroine, now.hour, now.minute)) {
        PlayClockSound(VoiceFolder + VoiceFileName(number), 0);
    }
}

}  // namespace clocks::mdlClockVoice
