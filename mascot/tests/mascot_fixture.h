#pragma once
// Shared set-up of the mascot's headless tests: the program's folder, the harness on the
// virtual clock, strips of plain blocks, a fake desktop with a taskbar, and a fake voice.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "mascot/actions.h"
#include "mascot/mascot_table.h"
#include "mascot/program.h"
#include "mascot/trace.h"
#include "platform/desktop/foreground.h"
#include "platform/forms/harness.h"
#include "platform/time/random.h"
#include "testing/program_folder.h"

namespace mascot_test {

inline constexpr platform::Color kKey{255, 0, 255};

// Frame k of a set: a block from (k + 2, 10) to (W - 2, 60) on the key colour.
inline platform::Picture MakeStrip(int set) {
    static constexpr int kFrames[5] = {7, 6, 6, 7, 4};
    const int w = set < 2 ? 60 : 120;
    platform::Picture p(w * kFrames[set], 60, kKey);
    for (int k = 0; k < kFrames[set]; ++k)
        for (int y = 10; y < 60; ++y)
            for (int x = k + 2; x < w - 2; ++x) p.SetPixel(k * w + x, y, platform::Color{40, 40, 40});
    return p;
}

// A voice that plays for `polls` polls of IsVoicePlaying, under the one alias: an open while
// one is open fails and closes the old one, as does the open of a file not among `present`.
class FakeVoice {
public:
    int polls = 2;
    std::set<std::string> missing;
    bool open = false;
    int left = 0;

    void Install() {
        mirevane::Voices() = mirevane::VoiceCalls{
            [this](const std::string& file) {
                const std::string name = file.substr(file.find_last_of('/') + 1);
                if (open || missing.count(name)) {
                    mirevane::Trace("open failed");
                    open = false;
                    return;
                }
                open = true;
                left = polls;
            },
            [this] {
                if (open && left > 0) {
                    --left;
                    return true;
                }
                open = false;
                return false;
            },
            [](const std::string&) {},
            [this] {
                mirevane::Trace("stop voice");
                open = false;
            },
        };
    }
};

class MascotTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    MascotTest() : ProgramFolder("mirevane.none", "wav") {
        platform::desktop::fake::Reset();
        taskbar = platform::desktop::fake::AddTaskbar({0, 738, 1024, 768});
    }
    ~MascotTest() override {
        platform::App::SetPrevInstance(false);
        platform::SetPictureSource(nullptr);
        platform::SetRandomSource(nullptr);
        mirevane::SetTrace(nullptr);
        platform::desktop::fake::Reset();
    }

    // Makes the program and starts it: the greeting of set 0 runs to its end.
    void Start() {
        program = std::make_unique<mirevane::Program>();
        platform::SetPictureSource([](const std::string& name) -> std::optional<platform::Picture> {
            return MakeStrip(name.back() - '0');
        });
        voice.Install();
        h.Do([] { ASSERT_TRUE(mirevane::Main()); });
        ASSERT_EQ(h.Run(), platform::Harness::Result::Finished) << h.Problem();
    }
    // Stops both timers, so a test calls the routines itself.
    void StopTimers() {
        program->form.ActiveWindowTimer.SetEnabled(false);
        program->form.Timer1.SetEnabled(false);
    }
    void Record() {
        trace.clear();
        mirevane::SetTrace([this](const std::string& e) { trace.push_back(e); });
    }
    // The trace without pauses, waits and polls: the frames, voices and set changes.
    std::vector<std::string> Frames() const {
        std::vector<std::string> out;
        for (auto& e : trace)
            if (e.rfind("show", 0) == 0 || e.rfind("voice", 0) == 0 || e.rfind("set", 0) == 0 ||
                e.rfind("action", 0) == 0 || e == "ended" || e == "open failed")
                out.push_back(e);
        return out;
    }
    platform::Harness::FormState Window() const { return platform::Harness::State(program->form); }

    platform::Harness h;
    std::unique_ptr<mirevane::Program> program;
    FakeVoice voice;
    std::vector<std::string> trace;
    platform::WindowHandle taskbar = 0;
};

}  // namespace mascot_test
