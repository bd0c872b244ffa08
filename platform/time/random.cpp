#include "platform/time/random.h"

#include <ctime>

#include "platform/time/clock.h"

namespace platform {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// The fixed seed of the starting sequence, the same at every start of a program.
constexpr std::uint64_t kStartSeed = 0x50000;

std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}

int g_randomizeCount = 0;

}  // namespace

RandomGenerator::RandomGenerator() { Seed(kStartSeed); }

void RandomGenerator::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& s : s_) s = SplitMix(x);
}

void RandomGenerator::Reseed(std::uint64_t entropy) {
    // The new state depends on the old one and on a counter as well as on the entropy, so two
    // reseeds from the same clock reading never restart the same sequence.
    std::uint64_t x = entropy ^ Rotl(s_[0], 17) ^ Rotl(s_[2], 41) ^ (++reseeds_ * 0xd1b54a32d192ed03ull);
    for (auto& s : s_) s = SplitMix(x);
}

double RandomGenerator::Next() {
    // xoshiro256**
    std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return double(result >> 11) * 0x1.0p-53;  // 53 random bits in [0, 1)
}

RandomGenerator& ProcessRandom() {
    static RandomGenerator generator;
    return generator;
}

double Rnd() {
    if (auto& source = Source()) {
        double r = source();
        return r >= 0.0 && r < 1.0 ? r : 0.0;
    }
    return ProcessRandom().Next();
}

void Randomize() {
    ++g_randomizeCount;
    std::uint64_t entropy = std::uint64_t(CurrentClock().MonotonicMs());
    if (dynamic_cast<RealClock*>(&CurrentClock())) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        entropy ^= std::uint64_t(ts.tv_sec) * 1000000000ull + std::uint64_t(ts.tv_nsec);
    }
    ProcessRandom().Reseed(entropy);
}

int RandomBelow(int n) { return n <= 0 ? 0 : int(Rnd() * n); }

void SetRandomSource(std::function<double()> source) { Source() = std::move(source); }

int RandomizeCount() { return g_randomizeCount; }

}  // namespace platform
