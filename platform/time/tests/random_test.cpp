/*
 * Tests the random generator: fresh generators repeat the same start sequence in [0, 1). Reseeds
 * at one frozen clock reading must not repeat draws or correlate consecutive ones. A scripted
 * source drives Rnd and RandomBelow while Randomize is still counted.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/time/clock.h"
#include "platform/time/random.h"

using namespace platform;

// Two fresh generators must give identical draws, each within [0, 1).
TEST(Random, FixedStartSequenceInRange) {
    RandomGenerator a, b;
    for (int i = 0; i < 1000; ++i) {
        double x = a.Next();
        EXPECT_EQ(x, b.Next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
}

TEST(Random, ReseedsAtTheSameInstantNeverRepeatOrCorrelate) {
    // With a virtual clock, Randomize adds no real-time reading, so only the generator's state and
    // reseed counter can vary.
    VirtualClock clock;  // time stands still: every reseed sees the same clock reading
    SetCurrentClock(&clock);
    std::vector<double> first;
    std::set<double> seen;
    double sum = 0, sumPrev = 0, sumProd = 0, sumSq = 0;
    double prev = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        Randomize();
        double r = Rnd();
        EXPECT_TRUE(seen.insert(r).second) << "draw " << i << " repeats";
        // The first draw has no predecessor, so pairs start at i = 1; the sums measure lag-one
        // correlation over n - 1 pairs.
        if (i > 0) {
            sum += r;
            sumPrev += prev;
            sumProd += r * prev;
            sumSq += r * r;
        }
        prev = r;
    }
    SetCurrentClock(nullptr);
    double m = n - 1;
    double cov = sumProd / m - (sum / m) * (sumPrev / m);
    double var = sumSq / m - (sum / m) * (sum / m);
    // Correlation is covariance over variance; a magnitude under 0.1 counts as uncorrelated.
    EXPECT_LT(std::abs(cov / var), 0.1) << "consecutive reseeded draws are correlated";
    EXPECT_NEAR(sum / m, 0.5, 0.05);
}

TEST(Random, ScriptedSourceForTests) {
    std::vector<double> script{0.0, 0.99, 0.5, 1.5};
    std::size_t i = 0;
    SetRandomSource([&] { return script[i++]; });
    EXPECT_EQ(RandomBelow(5), 0);
    // int(0.99 * 5) is 4, and 0.5 gives 2.
    EXPECT_EQ(RandomBelow(5), 4);
    EXPECT_EQ(RandomBelow(5), 2);
    // 1.5 is outside [0, 1), so Rnd returns 0.0.
    EXPECT_EQ(Rnd(), 0.0);  // out of range is clamped into [0, 1)
    int before = RandomizeCount();
    Randomize();
    EXPECT_EQ(RandomizeCount(), before + 1);
    // An empty function puts the process generator back for later tests.
    SetRandomSource({});
}
