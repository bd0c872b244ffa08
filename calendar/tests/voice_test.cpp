// The date announcer on the recording sink: the voices of the full and the short form, in
// order, each played to its end before the next.

#include <filesystem>

#include "calendar/tests/calendar_fixture.h"
#include "platform/store/ini.h"

using namespace diarvo;
using namespace diarvo_test;
namespace fs = std::filesystem;

namespace {

class VoiceTest : public CalendarTest {
protected:
    VoiceTest() : CalendarTest(At(2000, 1, 1)) { mdlClnVoice::InitDateVoices(); }

    // Speaks y/m/d (its own weekday) with "today" set to that date.
    std::vector<int> Speak(int y, int m, int d, std::int16_t form = mdlClnVoice::kFullForm) {
        h.Clock().SetNow(At(y, m, d));
        sink.Clear();
        mdlClnVoice::SpeakDate(std::int16_t(y), std::int16_t(m), std::int16_t(d),
                               std::int16_t(platform::Weekday({y, m, d})), form);
        return Voices();
    }
};

TEST_F(VoiceTest, Sequences) {
    struct Case {
        int y, m, d;
        std::int16_t form;
        std::vector<int> voices;
        const char* what;
    } cases[] = {
        {2000, 1, 4, mdlClnVoice::kFullForm, {846, 847, 862, 891}, "an ordinary Tuesday"},
        {2000, 12, 24, mdlClnVoice::kShortForm, {858, 882}, "the short form"},
        {1999, 3, 21, mdlClnVoice::kFullForm, {846, 849, 879, 903, 904, 911}, "the vernal equinox, a Sunday"},
        {2001, 9, 23, mdlClnVoice::kFullForm, {846, 855, 881, 903, 904, 918}, "the autumnal equinox"},
        {2000, 10, 9, mdlClnVoice::kFullForm, {846, 856, 867, 897, 904, 919}, "the October Monday holiday"},
        {2000, 1, 10, mdlClnVoice::kFullForm, {846, 847, 868, 897, 904, 909}, "the January Monday holiday"},
        {2000, 2, 14, mdlClnVoice::kFullForm, {846, 848, 872, 897, 904, 923}, "a special day, no holiday"},
        {2000, 12, 31, mdlClnVoice::kFullForm, {846, 858, 889, 903, 904, 928}, "the year's last day"},
        {2000, 3, 21, mdlClnVoice::kFullForm, {846, 849, 879, 891}, "the day after the equinox of 2000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Speak(c.y, c.m, c.d, c.form), c.voices) << c.what;
}

TEST_F(VoiceTest, NewYearWithANote) {
    platform::WritePrivateProfileString("2000/01/01", "Memo", "初詣", Ini());
    EXPECT_EQ(Speak(2000, 1, 1), (std::vector<int>{846, 847, 859, 902, 904, 929, 905}));
    // The short form never says the weekday, the greeting or the entries.
    EXPECT_EQ(Speak(2000, 1, 1, mdlClnVoice::kShortForm), (std::vector<int>{847, 859}));
}

TEST_F(VoiceTest, EntriesInTheirOrder) {
    platform::WritePrivateProfileString("2000/06/07", "Memo", "会議", Ini());
    platform::WritePrivateProfileString("2000/06/07", "Birth", "0", Ini());
    platform::WritePrivateProfileString("2000/06/07", "Kinenbi", "0", Ini());
    EXPECT_EQ(Speak(2000, 6, 7), (std::vector<int>{846, 852, 865, 899, 904, 905, 908, 907}));
    // A birthday alone: the events set of the weekday, the lead-in and the birthday.
    platform::WritePrivateProfileString("2000/06/08", "Birth", "0", Ini());
    EXPECT_EQ(Speak(2000, 6, 8), (std::vector<int>{846, 852, 866, 900, 904, 908}));
    // Entries belong to their exact date only: nothing for the same day a year later.
    EXPECT_EQ(Speak(2001, 6, 7), (std::vector<int>{846, 852, 865, 893}));
}

TEST_F(VoiceTest, EachVoicePlaysToItsEnd) {
    Speak(2000, 1, 4);
    const auto played = sink.Played();
    ASSERT_EQ(played.size(), 4u);
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].lengthMs, kVoiceMs);
        EXPECT_FALSE(played[i].stoppedMs);
        if (i > 0) {
            EXPECT_GE(played[i].startMs, played[i - 1].EndMs());
        }
    }
}

TEST_F(VoiceTest, MissingVoicePlaysTheDefaultSoundAndGoesOn) {
    fs::remove(folder / "wav" / "0847.wav");
    EXPECT_EQ(Speak(2000, 1, 4), (std::vector<int>{846, -1, 862, 891}));
    EXPECT_EQ(sink.Played()[1].name, "(default sound)");
    // No voices at all: still no failure, the pointer back to the default.
    fs::remove_all(folder / "wav");
    EXPECT_EQ(Speak(2000, 1, 4).size(), 4u);
    EXPECT_EQ(platform::Screen::GetMousePointer(), platform::MousePointer::Default);
}

}  // namespace
