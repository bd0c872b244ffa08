#pragma once
// The cdaudio driver of the command-string interpreter (internal to platform/sound).

#include <memory>
#include <optional>
#include <string>

#include "platform/cd/cd.h"
#include "platform/sound/mci.h"

namespace platform {

std::shared_ptr<MciDriver> MakeCdAudioDriver();

// A position text of the device: "mm:ss:ff" (msf: the disc's clock, track 1 at 00:02:00) or
// "tt:mm:ss:ff" (tmsf: within a track), read against a table of contents. Fields may be left
// off at the end ("3" is the start of track 3 in tmsf, minute 3 in msf); seconds run to 59 and
// frames to 74. nullopt for a text that is no position of this disc.
std::optional<std::int32_t> ParseCdPosition(std::string_view text, bool tmsf, const cd::Toc& toc);
std::string FormatMsf(std::int32_t sectors);  // "mm:ss:ff" of a count of sectors

}  // namespace platform
