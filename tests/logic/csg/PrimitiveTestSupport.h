#pragma once

#include "logic/csg/Part.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace PrimitiveTest
{
inline void expectNear(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const ZEPH::Vector2& actual, const ZEPH::Vector2& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// A part that records the notifications it receives.
class RecordingPart : public QUADRON::Part
{
public:
    void notification(std::int32_t code, bool reversed) override
    {
        codes.push_back(code);
        Part::notification(code, reversed);
    }

    std::vector<int> codes;
};

// The shape fixture with the class "Part" declared.
class PrimitiveFixture : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        QUADRON::Part::registerClass();
        ShapeFixture::SetUp();
    }

    // A part of the kind and size, entered into the scene (which builds its brush).
    template <typename Kind = QUADRON::Part>
    Kind* addPart(QUADRON::Shapes shape, const ZEPH::Vector3& size = ZEPH::Vector3(1, 1, 1))
    {
        Kind* part = make<Kind>();
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setShape(static_cast<std::int32_t>(shape));
        part->setSize(size);
        part->setParent(scene->getRoot());
        return part;
    }

    // A part of the kind outside the scene, for calling its builders directly.
    QUADRON::Part* newPart(QUADRON::Shapes shape)
    {
        auto* part = make<QUADRON::Part>();
        part->setShape(static_cast<std::int32_t>(shape));
        return part;
    }
};
}
