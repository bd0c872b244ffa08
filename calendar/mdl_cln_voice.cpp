/*
 * Maps dates to numbered voice files and plays them one after another. InitDateVoices must run
 * first, because it fills the folder and the tables that Speak indexes. SpeakDate wraps Speak in
 * an hourglass pointer and swallows every failure except a request to end the program, which it
 * passes on after restoring the pointer.
 */
#include "calendar/mdl_cln_voice.h"

#include <cstdio>

#include "calendar/mdl_setting.h"
#include "calendar/month.h"
#include "platform/forms/application.h"
#include "platform/sound/simple_sound.h"
#include "platform/time/clock.h"
#include "platform/time/date.h"
#include "voice/voice.h"

namespace diarvo::mdlClnVoice {

std::string VoiceFolder;
std::array<int, 13> MonthVoices{};
std::array<int, 32> DayVoices{};
std::array<int, 8> WeekdayVoices{};
std::array<int, 8> WeekdayEventVoices{};
std::array<SpecialDayVoice, 16> SpecialDayVoices{};

void InitDateVoices() {
    VoiceFolder = (platform::App::Path() / "wav").string() + "/";
    // Month m gets voice 846 + m, so January is 847 and December 858; day d gets 858 + d, from 859
    // to 889. Index 0 of each table stays 0, which Play skips.
    for (int m = 1; m <= 12; ++m) MonthVoices[std::size_t(m)] = 846 + m;
    for (int d = 1; d <= 31; ++d) DayVoices[std::size_t(d)] = 858 + d;
    WeekdayVoices = {0, 896, 890, 891, 892, 893, 894, 895};
    WeekdayEventVoices = {0, 903, 897, 898, 899, 900, 901, 902};
    SpecialDayVoices = {{
        {"0101", 929}, {"0211", 910}, {"0214", 923}, {"0303", 924},
        {"0429", 912}, {"0503", 913}, {"0504", 914}, {"0505", 915},
        {"0720", 916}, {"0915", 917}, {"1103", 920}, {"1123", 921},
        {"1223", 922}, {"1224", 926}, {"1225", 927}, {"1231", 928},
    }};
}

std::string VoiceFile(int number) { return VoiceFolder + ::mdlClnVoice::VoiceFileName(number); }

namespace {

// Voice 0 means "nothing to say". Each file plays synchronously, so successive calls are heard in
// order.
void Play(int number) {
    if (number > 0) platform::sndPlaySound(VoiceFile(number), platform::kSndSync);
}

// The voice of today's moving holiday, 0 when the day is none.
int MovingHolidayVoice(int year, int month, int day) {
    // Only a month with a moving holiday is checked, and only its computed date matches. Each such
    // month other than 1, 3 and 9 gets the October voice.
    if (!HasMovingHoliday(month)) return 0;
    const auto date = MovingHolidayDate(year, month);
    if (!date || date->day != day) return 0;
    switch (month) {
        case 1: return kJanuaryMondayVoice;
        case 3: return kVernalEquinoxVoice;
        case 9: return kAutumnalEquinoxVoice;
        default: return kOctoberMondayVoice;
    }
}

void Speak(int year, int month, int day, int weekday, bool full) {
    // Out-of-range months and days return silently, because they index the tables directly.
    if (month < 1 || month > 12 || day < 1 || day > 31) return;
    char key[8];
    // The key is, for example, "0211" for month 2, day 11, in the same form as the
    // SpecialDayVoices keys.
    std::snprintf(key, sizeof key, "%02d%02d", month, day);
    if (full) Play(kGreetingVoice);
    Play(MonthVoices[std::size_t(month)]);
    Play(DayVoices[std::size_t(day)]);
    if (!full) return;

    // The slots are, in order: holiday or special day, note, birthday and anniversary. A moving
    // holiday replaces a fixed special day on the same date.
    std::array<int, 4> slots{};
    for (const auto& entry : SpecialDayVoices)
        if (entry.key && std::string(entry.key) == key) slots[0] = entry.voice;
    if (const int v = MovingHolidayVoice(year, month, day)) slots[0] = v;
    // Today's entries come from the current date, whichever date is spoken.
    const std::string today = platform::FormatDate(platform::DateOf(platform::Now()));
    if (!mdlSetting::GetScheduleValue(today, mdlSetting::kMemo).empty()) slots[1] = kNoteVoice;
    if (mdlSetting::GetScheduleValue(today, mdlSetting::kBirth) != "-1") slots[2] = kBirthdayVoice;
    if (mdlSetting::GetScheduleValue(today, mdlSetting::kKinenbi) != "-1") slots[3] = kAnniversaryVoice;
    // Any event switches the weekday voice to the events set, and the lead-in and the nonzero
    // slots follow it.
    const bool events = slots[0] || slots[1] || slots[2] || slots[3];
    if (weekday >= 1 && weekday <= 7)
        Play(events ? WeekdayEventVoices[std::size_t(weekday)] : WeekdayVoices[std::size_t(weekday)]);
    if (events) {
        Play(kLeadInVoice);
        for (int v : slots) Play(v);
    }
}

}  // namespace

// The pointer is restored on every path, whether the speech ends normally, fails quietly or is cut
// short by an end request.
void SpeakDate(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t weekday, std::int16_t form) {
    platform::Screen::SetMousePointer(platform::MousePointer::Hourglass);
    try {
        Speak(year, month, day, weekday, form != kShortForm);
    } catch (const platform::EndRequest&) {
        platform::Screen::SetMousePointer(platform::MousePointer::Default);
        throw;
    } catch (...) {
    }
    platform::Screen::SetMousePointer(platform::MousePointer::Default);
}

}  // namespace diarvo::mdlClnVoice
