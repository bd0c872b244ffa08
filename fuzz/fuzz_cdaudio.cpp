// Fuzzes the cdaudio commands: lines of the input are sent in turn to the device over a
// simulated disc, on the virtual clock and the recording sink, so that sequences (open, time
// format, play, pause, seek, the tray) are explored too. A reply must stay inside its buffer
// and end in a NUL, an error must leave it empty, and positions read back must parse again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cd/simulated_drive.h"
#include "platform/sound/mci.h"
#include "platform/sound/mci_cdaudio.h"
#include "platform/sound/sink.h"
#include "platform/time/clock.h"

namespace {

using namespace platform;

struct World {
    VirtualClock clock;
    RecordingSink sink;
    std::shared_ptr<cd::SimulatedDrive> drive = std::make_shared<cd::SimulatedDrive>();
    World() {
        SetCurrentClock(&clock);
        SetSoundSink(&sink);
        cd::SetCdDrives(std::vector<cd::DrivePtr>{drive});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    MciCloseAll();
    world.sink.Clear();
    world.drive->Insert(cd::SimulatedDisc::WithTrackLengths({16015, 16097, 40, 1}));
    world.drive->SetTrayStuck(false);
    if (size < 1) return 0;
    // The first byte: the reply buffer's size (0 to 63) and whether the disc's tray starts open.
    const std::size_t bufferSize = data[0] & 63;
    if (data[0] & 64) world.drive->SetTrayOpenByHand(true);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    std::array<char, 80> reply;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A line may start with '@' and a digit: the clock moves on by that many seconds first.
        if (line.size() >= 2 && line[0] == '@' && line[1] >= '0' && line[1] <= '9') {
            world.clock.Advance((line[1] - '0') * 1000 + 7);
            line.remove_prefix(2);
        }
        reply.fill('#');
        const std::uint32_t result = mciSendString(line, std::span<char>(reply.data(), bufferSize));
        if (bufferSize > 0) {
            const char* nul = static_cast<const char*>(std::memchr(reply.data(), '\0', bufferSize));
            if (!nul) std::abort();
            if (result != kMciOk && nul != reply.data()) std::abort();
        }
        if (reply[bufferSize] != '#') std::abort();  // nothing written past the buffer
    }

    // Whatever state the commands left, the device answers its position in a form it reads back.
    std::array<char, 64> full{};
    if (mciSendString("open cdaudio alias fuzzcheck", full) == kMciOk) {
        for (bool tmsf : {false, true}) {
            mciSendString(tmsf ? "set fuzzcheck time format tmsf" : "set fuzzcheck time format msf", full);
            if (mciSendString("status fuzzcheck position", full) != kMciOk) continue;
            const auto toc = world.drive->ReadToc();
            if (!toc || !ParseCdPosition(MciReplyText(full), tmsf, *toc)) std::abort();
        }
    }
    MciCloseAll();
    return 0;
}
