/*
 * Each test gets a fresh fixture: SetUp passes its clock and sink to SetCurrentClock and
 * SetSoundSink, calls MciCloseAll and StopSimpleSound, clears the sink and makes a folder for the
 * test. TearDown makes the same two calls again, passes nullptr to the three setters and removes
 * the folder. Tone and Bytes write files into that folder so tests can open them by path.
 */
#pragma once
// Shared fixture of the sound tests: a virtual clock, a recording sink, and WAV files in a
// temporary folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/mci.h"
#include "platform/sound/simple_sound.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"
#include "platform/time/clock.h"

namespace platform::testing {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentClock(&clock);
        SetSoundSink(&sink);
        MciCloseAll();
        StopSimpleSound();
        sink.Clear();
        // The process id and the test name in the folder name keep tests in other processes, and
        // different tests, from sharing files.
        dir = std::filesystem::temp_directory_path() /
              ("sound-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        MciCloseAll();
        StopSimpleSound();
        SetMciTrace(nullptr);
        SetSoundSink(nullptr);
        SetCurrentClock(nullptr);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dir, ec);
    }

    // Writes a tone of the given length and returns its path.
    std::string Tone(const std::string& name, std::int64_t ms, WavFormat f = {1, 22050, 16}) {
        // With the default format this is a mono 22050 Hz 16-bit 440 Hz tone, encoded with the
        // canonical 44-byte header.
        return Bytes(name, EncodeWav(MakeTone(f, 440, ms)));
    }
    std::string Bytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }
    std::int64_t Now() const { return clock.MonotonicMs(); }

    VirtualClock clock;
    RecordingSink sink;
    std::filesystem::path dir;
};

}  // namespace platform::testing
