#include "engine/render/ShaderProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ZEPH
{
// Parameters own a copy of their value or borrow the caller's; a list that grows, or one
// assigned from another, keeps every value where it was and frees each owned copy once.
TEST(ShaderParam, OwnedAndBorrowedValuesSurviveMovesOfTheirList)
{
    const float borrowed[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    ShaderProgram::ShaderParams params;
    for (int i = 0; i < 40; ++i)
    {
        ShaderProgram::ShaderParam& param = params.emplace_back();
        param.name = ("param" + std::to_string(i)).c_str();
        const float owned[4] = {float(i), float(i + 1), float(i + 2), float(i + 3)};
        if (i % 2 == 0)
            param.setValue(owned, sizeof(owned));
        else
            param.setValue(borrowed, 0);
    }
    for (int i = 0; i < 40; ++i)
    {
        SCOPED_TRACE(i);
        const ShaderProgram::ShaderParam& param = params[std::size_t(i)];
        EXPECT_EQ(param.name, ("param" + std::to_string(i)).c_str());
        const auto* value = static_cast<const float*>(param.values);
        if (i % 2 == 0)
        {
            EXPECT_EQ(param.size, int(sizeof(float) * 4));
            EXPECT_EQ(value[3], float(i + 3));
        }
        else
            EXPECT_EQ(value, borrowed);
    }

    ShaderProgram::ShaderParam moved = std::move(params[0]);
    EXPECT_EQ(params[0].values, nullptr);
    EXPECT_EQ(params[0].size, 0);
    moved = std::move(params[2]);
    EXPECT_EQ(static_cast<const float*>(moved.values)[0], 2.0f);
    params.erase(params.begin(), params.begin() + 3);
    EXPECT_EQ(params.front().name, "param3");
}
}
