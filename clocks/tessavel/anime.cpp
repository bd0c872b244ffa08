#include "clocks/tessavel/anime.h"

#include <vector>

#include "clocks/tessavel/clock_state.h"
#include "platform/time/random.h"

namespace tessavel::mdlAnime {

void PickCharacter(bool reset) {
    std::vector<std::int16_t> enabled;
    for (std::int16_t i = 0; i < kHeroineCount; ++i) {
        if (HeroineEnabled[i]) enabled.push_back(i);
    }
    platform::Randomize();
    PreviousHeroine = CurrentHeroine;
    if (!enabled.empty()) {
        std::int16_t candidate;
        do {
            platform::Randomize();
            candidate = enabled[platform::RandomBelow(int(enabled.size()))];
        } while (candidate == PreviousHeroine && enabled.size() > 1);
        CurrentHeroine = candidate;
    }
    if (reset) ScenePlayed = {};
}

void ScheduleScene() {}

}  // namespace tessavel::mdlAnime
