#pragma once
// The run time's random generator: Rnd gives r in [0, 1); Randomize reseeds from the clock.
//
// Before the first reseed the generator follows a fixed starting sequence, the same at every
// start. A reseed mixes the clock with the generator's state and a reseed counter, so two
// reseeds in the same millisecond still give different, uncorrelated draws.

#include <cstdint>
#include <functional>

namespace platform {

class RandomGenerator {
public:
    RandomGenerator();
    double Next();                    // uniform in [0, 1)
    void Seed(std::uint64_t seed);    // a fixed sequence per seed
    void Reseed(std::uint64_t entropy);

private:
    std::uint64_t s_[4];
    std::uint64_t reseeds_ = 0;
};

// The process-wide generator used by Rnd and Randomize.
double Rnd();
void Randomize();   // reseed from the current clock (and a high-resolution counter)
// Int(Rnd() * n): an integer in [0, n).
int RandomBelow(int n);

// Tests replace the source of Rnd (e.g. a scripted sequence); an empty function restores the
// generator. Randomize is recorded but does not disturb a scripted source.
void SetRandomSource(std::function<double()> source);
RandomGenerator& ProcessRandom();
int RandomizeCount();  // how many times Randomize ran (tests check the programs' reseeds)

}  // namespace platform
