/*
 * Checks the text form of a transform: nine basis numbers row by row, then the origin, and the way
 * back from it.
 */
#include "logic/nodes/TransformText.h"

#include <gtest/gtest.h>

using QUADRON::transformFromText;
using QUADRON::transformToText;

TEST(TransformText, WritesTwelveNumbersBasisFirst)
{
    ZEPH::Transform moved;
    moved.origin = ZEPH::Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(transformToText(moved), "1 0 0 0 1 0 0 0 1 1 2 3");

    ZEPH::Transform odd;
    // Row 0, column 1 must come out as the second number, and row 2, column 0 as the seventh.
    odd.basis[0][1] = 0.5f;
    odd.basis[2][0] = -2.25f;
    odd.origin = ZEPH::Vector3(-7.0f, 1e-3f, 4e6f);
    const ZEPH::String text = transformToText(odd);
    EXPECT_EQ(text, "1 0.5 0 0 1 0 -2.25 0 1 -7 0.001 4e+06");
    EXPECT_EQ(transformToText(transformFromText(text)), text);
}

TEST(TransformText, MissingNumbersKeepTheIdentity)
{
    // Three numbers fill the first row; the other nine places keep the identity's values.
    const ZEPH::Transform partial = transformFromText("2 0 0");
    EXPECT_EQ(transformToText(partial), "2 0 0 0 1 0 0 0 1 0 0 0");
    EXPECT_EQ(transformToText(transformFromText("not numbers")), "1 0 0 0 1 0 0 0 1 0 0 0");
}
