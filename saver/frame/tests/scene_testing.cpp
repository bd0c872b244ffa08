/*
 * Runs a saver's scene on the headless backend with its own temporary folder, a scripted random
 * source and an observer that records every scene call into trace, then answers queries over that
 * record. SetUp resets the platform fakes and installs the handlers, Use (called from the test
 * body, after SetUp) puts the saver's buffer, pictures and profile in place, and Run queues the
 * "/s" start and an End at the given virtual time on the harness h. TearDown clears the handlers,
 * which capture this, before the folder is deleted.
 */
#include "saver/frame/tests/scene_testing.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/desktop/desktop.h"
#include "platform/saver/saver.h"
#include "platform/sound/mci.h"
#include "platform/sound/wav.h"
#include "platform/store/settings.h"
#include "platform/time/random.h"
#include "voice/voice.h"

namespace fs = std::filesystem;
using namespace platform;

namespace saver_testing {

void SaverSceneTest::Use(Saver saver) {
    saver_ = std::move(saver);
    saver_.newBuffer();
    saver_.installPictures();
    saver_frame::SetProfile(saver_.profile());
}

void SaverSceneTest::SetUp() {
    // The folder is named by process id; removing it first clears anything an earlier process with
    // the same id left behind.
    dir = fs::temp_directory_path() / ("saver-scene-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "taviwav");
    SetSettingsFolder(dir / "config");
    App::SetPath(dir);
    saver::ResetForTests();
    desktop::fake::Reset();
    desktop::fake::SetCursorPos({300, 200});
    saver_frame::NewFormsForTests();
    mdlClnVoice::VoiceFolder.clear();
    SetSoundSink(&sink);
    MciCloseAll();
    mdlClnVoice::SetDoEventsHandler([] { DoEvents(); });
    mdlClnVoice::SetWaitEventsHandler([](std::int64_t ms) { WaitForEvents(ms); });
    // Queued draws are handed out front first, then then_ forever: after Draws({0.1, 0.9}) the
    // scene draws 0.1, 0.9, 0.5, 0.5 and so on.
    SetRandomSource([this] {
        if (draws_.empty()) return then_;
        const double r = draws_.front();
        draws_.pop_front();
        return r;
    });
    // Every scene call lands in trace, which Of, IndexOf, Count and PausedMs read; replacing this
    // observer stops the recording.
    saver_frame::SetSceneObserver([this](const SceneCall& c) { trace.push_back(c); });
}

void SaverSceneTest::TearDown() {
    // The observer and random source capture this, so they are cleared before anything else is
    // torn down.
    saver_frame::SetSceneObserver(nullptr);
    SetRandomSource(nullptr);
    mdlClnVoice::SetDoEventsHandler(nullptr);
    mdlClnVoice::SetWaitEventsHandler(nullptr);
    MciCloseAll();
    SetSoundSink(nullptr);
    SetPictureSource(nullptr);
    saver::ResetForTests();
    SetSettingsFolder({});
    App::SetPath({});
    fs::remove_all(dir);
}

void SaverSceneTest::Voice(int number, std::int64_t ms) {
    const auto bytes = EncodeWav(MakeTone({1, 22050, 16}, 440, ms));
    std::ofstream(dir / "taviwav" / mdlClnVoice::VoiceFileName(number), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void SaverSceneTest::Draws(std::vector<double> draws, double then) {
    draws_.assign(draws.begin(), draws.end());
    then_ = then;
}

Harness::Result SaverSceneTest::Run(std::int64_t untilMs, const std::function<void(Harness&)>& script) {
    // The start is queued before the script's input and the End at untilMs after it, so the
    // harness runs them in that order.
    h.Do([] { saver_frame::modSaverStart::Main("/s"); });
    if (script) script(h);
    h.At(untilMs).Do([] { End(); });
    return h.Run();
}

std::vector<SceneCall> SaverSceneTest::Of(Kind kind, const std::string& fileEnd) const {
    std::vector<SceneCall> out;
    for (const auto& c : trace)
        if (c.kind == kind && (fileEnd.empty() || c.file.ends_with("/" + fileEnd))) out.push_back(c);
    return out;
}

std::size_t SaverSceneTest::IndexOf(Kind kind, const std::string& fileEnd, std::size_t from) const {
    for (std::size_t i = from; i < trace.size(); ++i)
        if (trace[i].kind == kind && (fileEnd.empty() || trace[i].file.ends_with("/" + fileEnd))) return i;
    return trace.size();
}

std::size_t SaverSceneTest::Count(Kind kind, std::size_t from, std::size_t to) const {
    // Only `to` is clamped, so passing a huge `to` counts to the end of the trace.
    to = std::min(to, trace.size());
    return std::size_t(std::count_if(trace.begin() + std::ptrdiff_t(from), trace.begin() + std::ptrdiff_t(to),
                                     [&](const SceneCall& c) { return c.kind == kind; }));
}

std::int64_t SaverSceneTest::PausedMs(std::size_t from, std::size_t to) const {
    std::int64_t ms = 0;
    for (std::size_t i = from; i < std::min(to, trace.size()); ++i) {
        if (trace[i].kind == Kind::Sleep) ms += trace[i].amount;
        // Wait counts in tenths of a second: Wait 5 adds 500 ms, while Sleep 40 adds 40.
        if (trace[i].kind == Kind::Wait) ms += std::int64_t(trace[i].amount) * 100;
    }
    return ms;
}

}  // namespace saver_testing
