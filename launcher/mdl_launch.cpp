/*
 * Performs a slot's launch and plays the launcher's voices. LaunchSlot interleaves mdlAnime frames
 * and pauses, blocks in PlayVoiceAndWait until the launch voice ends, then hands the path to
 * Module1::OpenWithShell and brings the canvas back to rest. PlayVoiceAndWait drives one MCI
 * device under the alias "wavefiles", opening and closing it on each call. InitLauncherVoices must
 * run before VoiceFile, since VoiceFolder is empty until then.
 */
#include "launcher/mdl_launch.h"

#include <cstdio>

#include "launcher/form1.h"
#include "launcher/mdl_anime.h"
#include "launcher/module1.h"
#include "launcher/trace.h"
#include "platform/sound/mci.h"
#include "platform/time/clock.h"
#include "voice/voice.h"

namespace portelle::mdlLaunch {

using namespace mdlAnime;

std::string VoiceFolder;
std::array<std::string, 6> ChangeVoices;
std::array<std::string, 6> LaunchVoices;

void InitLauncherVoices() {
    // The folder ends in '/' so VoiceFile can append a number directly: "0600" gives <program
    // folder>/WAV/0600.WAV.
    VoiceFolder = (platform::App::Path() / "WAV").string() + "/";
    // Indexed by character, not in file-number order: character 1 speaks 0596 on a change and
    // character 3 speaks 0595.
    ChangeVoices = {"0594", "0596", "0598", "0595", "0597", "0599"};
    LaunchVoices = {"0600", "0602", "0604", "0601", "0603", "0605"};
}

std::string VoiceFile(const std::string& number) { return VoiceFolder + number + ".WAV"; }

void LaunchSlot(platform::Form& window, const std::string& path, int character) {
    Form1& form = MainWindow();
    // Each frame is the whole 120x120 cell, taken from strip c at offset x and placed at the
    // canvas's top left.
    auto show = [&](int c, int x) { ShowCharacterFrame(form.picDownCanvas, form.picDown[c], 0, 120, x, 120); };
    show(character, kLaunchPose1);
    ProcessEvents();
    Pause(150);
    show(character, kLaunchPose2);
    ProcessEvents();
    Pause(100);
    show(character, kLaunchPose1);
    Pause(150);
    ProcessEvents();
    // at() throws for a character outside 0..5. The voice must end before the path is opened. With
    // no voice file the open fails at once, so the file opens right after the 400 ms of poses.
    PlayVoiceAndWait(VoiceFile(LaunchVoices.at(std::size_t(character))));
    Module1::OpenWithShell(window, path);
    // After the open the performance pauses 1000 + 250 + 100 + 250 = 1600 ms before it returns.
    show(character, kLaunchPose2);
    ProcessEvents();
    Pause(1000);
    show(character, kNormalPose);
    ProcessEvents();
    Pause(250);
    show(character, kEyesClosed);
    Pause(100);
    ProcessEvents();
    // A character changed meanwhile: the launch comes to rest on the one now shown.
    show(form.intShowChar, kNormalPose);
    Pause(250);
    ProcessEvents();
}

void PlayVoiceAndWait(const std::string& file) {
    char reply[256] = {};
    char errorText[256] = {};
    if (Tracing()) Trace("voice " + file.substr(file.find_last_of('/') + 1));
    // A non-zero result is an MCI error code. Then nothing plays, and only the close below is
    // sent.
    const std::uint32_t opened = platform::mciSendString(mdlClnVoice::OpenVoiceCommand(file), reply);
    if (opened != 0) {
        platform::mciGetErrorString(opened, errorText);  // not shown
    } else {
        platform::mciSendString("play wavefiles", reply);
        // The loop ends only on a failed status query or on the mode reply "stopped". Events keep
        // running, so clicks can arrive while a voice plays.
        while (true) {
            platform::DoEvents();
            const std::uint32_t status = platform::mciSendString("status wavefiles mode", reply);
            if (status != 0) {
                platform::mciGetErrorString(status, errorText);
                break;
            }
            if (platform::MciReplyText(reply) == "stopped") {
                platform::mciSendString("stop wavefiles", reply);
                break;
            }
            platform::DoEvents();
            // A short rest between two polls keeps the wait from taking a whole core.
            platform::Sleep(kVoicePollMs);
        }
    }
    // Close is sent on every path, including a failed open.
    platform::mciSendString("close wavefiles", reply);
    if (Tracing()) Trace("voice end");
}

void PlayChangeVoice(int character) {
    platform::Screen::SetMousePointer(platform::MousePointer::Hourglass);
    // An EndRequest passes through so the program can end during the voice. Any other exception is
    // swallowed, so the pointer still returns to Default.
    try {
        PlayVoiceAndWait(VoiceFile(ChangeVoices.at(std::size_t(character))));
    } catch (const platform::EndRequest&) {
        throw;
    } catch (...) {
    }
    platform::Screen::SetMousePointer(platform::MousePointer::Default);
}

}  // namespace portelle::mdlLaunch
