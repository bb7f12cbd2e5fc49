/*
 * Renders a main player in first person and follows the swing its upper action starts in the
 * holder. The first frame sets the swing to the skill's length, later frames run it down, and
 * going back to idle clears it.
 */
#include "tests/client/entity/EntityClientTestSupport.h"

namespace EntityClientTest
{
namespace
{
using EntityRenderHand = EntityWorldFixture;
}

TEST_F(EntityRenderHand, TheBareFirstPersonViewRunsTheSwingOfTheUpperActionAtItsSpeed)
{
    auto* player = make<QUADRON::EntityClientMainPlayer>();
    QUADRON::EntityClientHolder* holder = render->findHolder(*player);
    ASSERT_NE(holder, nullptr);
    player->setUpperAction("wave");
    render->renderEntity(*player, 0.25f, 0.0f, true);
    // The skill "wave" of the third-person actor lasts a second.
    EXPECT_FLOAT_EQ(holder->swingTime, 1.0f);
    EXPECT_FLOAT_EQ(holder->swingLength, 1.0f);
    EXPECT_EQ(player->m_prevUpperAction, "wave");
    EXPECT_TRUE(player->m_actor->m_bHidden);
    render->renderEntity(*player, 0.25f, 0.0f, true);
    EXPECT_FLOAT_EQ(holder->swingTime, 0.75f);
    // At speed 2 a frame of 0.25 takes off 0.5, so 0.75 falls to 0.25.
    player->m_upperActionSpeed = 2.0f;
    render->renderEntity(*player, 0.25f, 0.0f, true);
    EXPECT_FLOAT_EQ(holder->swingTime, 0.25f);
    player->setUpperAction("idle");
    render->renderEntity(*player, 0.25f, 0.0f, true);
    EXPECT_EQ(holder->swingTime, 0.0f);
    EXPECT_EQ(holder->swingLength, 0.0f);
}
}
