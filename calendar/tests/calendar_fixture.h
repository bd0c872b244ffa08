#pragma once
// The calendar under the headless backend and the virtual clock: its folder with "calen.ini"
// and a voice folder holding every voice of the calendar (100 ms tones), a recording sink, and
// the program's windows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calendar/mdl_cln_voice.h"
#include "calendar/program.h"
#include "calendar/state.h"
#include "platform/forms/harness.h"
#include "platform/forms/resources.h"
#include "platform/sound/sink.h"
#include "testing/program_folder.h"

namespace diarvo_test {

inline constexpr std::int64_t kVoiceMs = 100;

// A wall-clock time.
inline platform::LocalDateTime At(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    platform::LocalDateTime t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
    return t;
}

class CalendarTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    explicit CalendarTest(platform::LocalDateTime start = At(2000, 1, 5))
        : ProgramFolder("calen.ini", "wav"), h(start) {
        for (int n = 846; n <= 929; ++n) Voice(n, kVoiceMs);
        platform::SetSoundSink(&sink);
    }
    ~CalendarTest() override {
        program.reset();
        platform::SetSoundSink(nullptr);
        platform::SetPictureSource(nullptr);
        platform::SetStringResources({});
        platform::App::SetPrevInstance(false);
    }

    // Starts the program as its main() does.
    void Start() {
        program = std::make_unique<diarvo::Program>();
        h.Do([] { diarvo::Main(); });
    }
    diarvo::frmCalender& Window() { return program->calender; }
    diarvo::frmWright& Dialog() { return program->wright; }

    // The numbers of the voices played since the last Clear (a missing file: -1).
    std::vector<int> Voices() const {
        std::vector<int> out;
        for (const auto& s : sink.Played()) {
            const auto slash = s.name.find_last_of('/');
            const std::string base = slash == std::string::npos ? s.name : s.name.substr(slash + 1);
            out.push_back(base.size() == 8 && base.substr(4) == ".wav" ? std::stoi(base.substr(0, 4)) : -1);
        }
        return out;
    }

    // The point inside the cell of a date of the month shown (relative to picCalender).
    std::pair<int, int> CellPoint(const std::string& date) {
        const auto& m = Window().Month;
        for (int j = 0; j < diarvo::kRows; ++j)
            for (int i = 0; i < diarvo::kColumns; ++i)
                if (m.DateGrid[j][i] == date) return {int(m.ColumnSpans[i].start) + 5, int(m.RowSpans[j].start) + 5};
        ADD_FAILURE() << date << " is not shown";
        return {0, 0};
    }

    // Runs the script and ends the program afterwards.
    platform::Harness::Result RunAndEnd() {
        h.Do([] { platform::End(); });
        return h.Run();
    }

    platform::Harness h;
    platform::RecordingSink sink;
    std::unique_ptr<diarvo::Program> program;
};

}  // namespace diarvo_test
