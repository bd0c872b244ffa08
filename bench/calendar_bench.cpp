// The calendar's month drawing with a full schedule file: ten years of dated sections (3650)
// in "calen.ini", a month drawn with its holidays, rings and today's mark, reading each day's
// mark from the file as the calendar does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "calendar/mdl_setting.h"
#include "calendar/month.h"
#include "platform/forms/application.h"
#include "platform/store/encoding.h"
#include "platform/time/date.h"

namespace fs = std::filesystem;

namespace {

platform::Application& App() {
    static int argc = 1;
    static char name[] = "calendar_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<platform::Application> app = [] {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return std::make_unique<platform::Application>(argc, argv, "calendar_bench");
    }();
    return *app;
}

// A folder with a calen.ini of 3650 dates from 1995 on, each with a note and a mark.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("calendar-bench-" + std::to_string(::getpid()));
        fs::create_directories(f);
        std::string text = "[Setting]\r\nLeft=0\r\nTop=0\r\n";
        platform::Date d{1995, 1, 1};
        for (int i = 0; i < 3650; ++i, d = platform::AddDays(d, 1))
            text += "[" + platform::FormatDate(d) + "]\r\nMemo=会議と買い物" + std::to_string(i % 100) +
                    "\r\nCircle=" + std::to_string(i % 4) + "\r\n";
        std::ofstream(f / "calen.ini", std::ios::binary) << platform::Utf8ToCp932(text);
        return f;
    }();
    return folder;
}

void BM_DrawMonthWith3650Sections(benchmark::State& state) {
    App();
    platform::App::SetPath(Folder());
    diarvo::UseHolidayStrings();
    diarvo::MonthCalendar m;
    m.InitHolidayLabels();
    m.InitCalendarColours();
    m.SetCalendarMetrics(platform::Font{"IPAPGothic", 12});
    std::array<platform::Picture, 4> marks{platform::Picture(16, 16), platform::Picture(16, 16),
                                           platform::Picture(16, 16), platform::Picture(16, 16)};
    platform::Picture target(172, 135), mask(172, 147), colour(172, 147);
    const auto read = [](const std::string& s) {
        return diarvo::mdlSetting::GetScheduleValue(s, diarvo::mdlSetting::kCircle);
    };
    for (auto _ : state) {
        // A month in the middle of the file, today shown.
        m.DrawMonth(target, mask, colour, 2000, 3, {2000, 3, 15}, marks, read);
        benchmark::DoNotOptimize(target);
    }
    state.counters["file_kB"] = double(fs::file_size(Folder() / "calen.ini")) / 1024.0;
}
BENCHMARK(BM_DrawMonthWith3650Sections)->Unit(benchmark::kMillisecond);

}  // namespace
