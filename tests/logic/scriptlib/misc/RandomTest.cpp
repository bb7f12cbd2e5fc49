/*
 * Checks the script random generator: known seeds give fixed sequences, equal seeds give equal
 * streams, normal deviates come two per draw, and vectors are filled from successive scalar draws.
 * Where two generators are seeded alike, both must be asked for draws in the same order, since one
 * call out of step shifts everything after it.
 */
#include "logic/scriptlib/misc/Random.h"

#include <gtest/gtest.h>

using QUADRON::Random;

// Reference values of the drand48-family recurrence with a 48-bit state, as every
// implementation of this generator gives them.
TEST(Random, FixedSeedSequences)
{
    Random random;
    random.setSeed(0);
    EXPECT_EQ(random.nextInt(), -1155484576);
    EXPECT_EQ(random.nextInt(), -723955400);
    // The float is made from the same first step as the integer: -1155484576 read as unsigned is
    // 3139482720, and divided by 2^32 that gives about 0.730968.
    random.setSeed(0);
    EXPECT_FLOAT_EQ(random.nextFloat(), 0.73096776f);
    random.setSeed(42);
    EXPECT_EQ(random.nextInt(), -1170105035);

    Random a;
    Random b;
    a.setSeed(123456789);
    b.setSeed(123456789);
    // One normal deviate a round means that every second round takes it from the cache, so the two
    // caches must stay in step as well.
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(a.nextInt(), b.nextInt());
        EXPECT_EQ(a.nextFloat(), b.nextFloat());
        EXPECT_EQ(a.nextGaussian(), b.nextGaussian());
    }
}

TEST(Random, GaussianComesInCachedPairs)
{
    Random random;
    random.setSeed(0);
    EXPECT_NEAR(random.nextGaussian(), 0.8025330637390305, 1e-12);
    EXPECT_NEAR(random.nextGaussian(), -0.9015460884175122, 1e-12);

    // The second deviate of a draw comes from the cache without moving the state.
    Random first;
    Random second;
    first.setSeed(7);
    second.setSeed(7);
    first.nextGaussian();
    second.nextGaussian();
    first.nextGaussian();
    // The first generator gave two deviates and the second only one, so equal integers here show
    // that the cached one cost no step.
    EXPECT_EQ(first.nextInt(), second.nextInt());

    // A reseed drops the cached deviate.
    random.setSeed(0);
    random.nextGaussian();
    random.setSeed(0);
    // A cache that outlived the reseed would answer -0.9015460884175122 here.
    EXPECT_NEAR(random.nextGaussian(), 0.8025330637390305, 1e-12);
}

TEST(Random, VectorsTakeSuccessiveDraws)
{
    Random vectors;
    Random singles;
    vectors.setSeed(99);
    singles.setSeed(99);
    const ZEPH::Vector3 v = vectors.nextVector3();
    EXPECT_EQ(v.x, singles.nextFloat());
    EXPECT_EQ(v.y, singles.nextFloat());
    EXPECT_EQ(v.z, singles.nextFloat());
    const ZEPH::Vector3 g = vectors.nextGaussianVector3();
    EXPECT_EQ(g.x, static_cast<float>(singles.nextGaussian()));
    EXPECT_EQ(g.y, static_cast<float>(singles.nextGaussian()));
    EXPECT_EQ(g.z, static_cast<float>(singles.nextGaussian()));
    for (int i = 0; i < 1000; ++i)
    {
        const float f = vectors.nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(Random, GeneratorsMadeTogetherDiffer)
{
    // Neither generator is given a seed, so their starting states must differ even when they are
    // made back to back.
    Random a;
    Random b;
    EXPECT_NE(a.nextInt(), b.nextInt());
}
