#pragma once
// The waveaudio driver of the command-string interpreter (internal to platform/sound).

#include <memory>

#include "platform/sound/mci.h"

namespace platform {

std::shared_ptr<MciDriver> MakeWaveAudioDriver();

}  // namespace platform
