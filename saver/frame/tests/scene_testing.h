#pragma once
// Test support for the savers' scenes under the headless backend: the saver's folder with its
// voice folder, the virtual clock, a recording sound sink, a scripted random generator, and the
// scene trace of the frame, so that every saver's script is checked the same way.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/harness.h"
#include "platform/sound/sink.h"
#include "saver/frame/frame.h"
#include "saver/frame/scene.h"

namespace saver_testing {

using Kind = saver_frame::SceneCall::Kind;
using saver_frame::SceneCall;

class SaverSceneTest : public ::testing::Test {
protected:
    struct Saver {
        std::function<void()> installPictures;
        std::function<saver_frame::SaverProfile()> profile;
        std::function<void()> newBuffer;
    };
    // The saver under test; called from the saver's fixture before anything runs.
    void Use(Saver saver);
    void SetUp() override;
    void TearDown() override;

    // A voice file "NNNN.wav" of the given length in the saver's voice folder.
    void Voice(int number, std::int64_t ms);
    // The random numbers the scene draws, in order; after them every draw gives `then`.
    void Draws(std::vector<double> draws, double then = 0.5);

    // Starts the saver with "/s" and runs it until the virtual time `untilMs` (then ends it);
    // `script` may queue input before that.
    platform::Harness::Result Run(std::int64_t untilMs, const std::function<void(platform::Harness&)>& script = {});

    // The calls of a kind (and of a file ending in "/fileEnd"), in order.
    std::vector<SceneCall> Of(Kind kind, const std::string& fileEnd = {}) const;
    // Index of the first call of a kind (and file) at or after `from`; trace.size() when none.
    std::size_t IndexOf(Kind kind, const std::string& fileEnd = {}, std::size_t from = 0) const;
    std::size_t Count(Kind kind, std::size_t from, std::size_t to) const;
    // Sums of the Sleep milliseconds and Wait tenths (as ms) between two indices.
    std::int64_t PausedMs(std::size_t from, std::size_t to) const;

    std::filesystem::path dir;
    platform::Harness h;
    platform::RecordingSink sink;
    std::vector<SceneCall> trace;

private:
    Saver saver_;
    std::deque<double> draws_;
    double then_ = 0.5;
};

}  // namespace saver_testing
