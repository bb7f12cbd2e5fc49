/*
 * Checks that collecting bake targets visits the parts of a registered class in each supplied
 * scene, runs their bake pass and places their boxes with the bake manager. The fixture registers
 * a test shape as a bake class and supplies two scenes in a fixed order. The shape appends its
 * name to a list when baked, and the manager keeps the ids and boxes it was handed, so one call
 * can be checked from both ends.
 */
#include "client/scene/LightBakeClient.h"

#include "client/scene/RenderableBase.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/instance/InstanceType.h"
#include "tests/client/scene/PlacingBakeManager.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using QUADRON::LightBakeClient;

// Who was baked, in call order, by name.
std::vector<std::string>* g_baked = nullptr;

// A drawn CSG shape of a class the bake asks for; its bake pass only notes that it ran.
class BakedShape : public CSGShapeTest::TestShape, public QUADRON::RenderableBase
{
public:
    QUADRON_INSTANCE_TYPE;
    void renderBake() override
    {
        // The list exists between SetUp and TearDown of the fixture; outside that span a bake pass
        // records nothing.
        if (g_baked != nullptr)
            g_baked->push_back(getName().c_str());
    }
};
QUADRON_DEFINE_INSTANCE_TYPE(BakedShape, QUADRON::CSGShape, "BakedShape")

LightBakeClient::BakeTarget bakedShapeTarget(QUADRON::Instance& instance)
{
    // The cast is unchecked, so this function may be registered for BakedShape and classes derived
    // from it, nothing else.
    auto& shape = static_cast<BakedShape&>(instance);
    return {&shape, &shape};
}

class LightBakeClientTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        INSTANCE_BINDER::registerInstanceCreator<BakedShape>(BakedShape::staticTypeName().str(), "CSGShape",
                                                             "BakedShape", false, nullptr);
        LightBakeClient::registerBakeClass(BakedShape::staticTypeName(), &bakedShapeTarget);
        g_baked = &baked;
        secondMap = std::make_unique<QUADRON::MapInstance>(2, world.get());
        second = secondMap->obtainScene();
        // The order of this list is the order of the walk, which is why parts of the second scene
        // are expected last.
        bake.setSceneSource([this] { return std::vector<QUADRON::Scene*>{scene, second}; });
    }
    void TearDown() override
    {
        // The pointer refers to a member of this fixture, so it is cleared before anything is torn
        // down. The second scene and its map go next, ahead of the base fixture, because the map
        // was built on the world.
        g_baked = nullptr;
        sceneManager.releaseScene(second);
        secondMap.reset();
        ShapeFixture::TearDown();
    }

    BakedShape* addBaked(const char* name, QUADRON::Instance* parent, const ZEPH::Vector3& position)
    {
        auto* shape = make<BakedShape>();
        shape->setName(name);
        shape->setNetworkOwner(QUADRON::BasePart::NoOwner);
        shape->setPosition(position);
        // Parenting comes last, so the part enters the tree with its name, owner and position
        // already set. A null parent leaves it outside both scenes.
        shape->setParent(parent);
        return shape;
    }

    std::vector<std::string> baked;
    LightBakeTest::PlacingBakeManager manager;
    LightBakeClient bake;
    std::unique_ptr<QUADRON::MapInstance> secondMap;
    QUADRON::Scene* second = nullptr;
};
}

TEST_F(LightBakeClientTest, EveryWorkspacePartIsBakedAndPlacedInSceneAndTreeOrder)
{
    BakedShape* outer = addBaked("outer", scene->getRoot(), ZEPH::Vector3(0, 5, 0));
    addBaked("inner", outer, ZEPH::Vector3(0, 7, 0));
    addBaked("elsewhere", second->getRoot(), ZEPH::Vector3(3, 0, 0));
    // Not of a bake class, and a baked class outside every workspace.
    addShape(ZEPH::Vector3(0, 9, 0));
    BakedShape* loose = addBaked("loose", nullptr, ZEPH::Vector3(0, 1, 0));
    outer->setTemplateInstanceId(500);

    bake.collectBakeTargets();
    // The descendant list holds a child before its parent.
    EXPECT_EQ(baked, (std::vector<std::string>{"inner", "outer", "elsewhere"}));
    ASSERT_EQ(manager.placed.size(), 3u);
    // Index 1 is outer, the second one baked. Its template id 500 is used as the key in place of
    // its instance id.
    EXPECT_EQ(manager.placed[1].first, 500u);
    const ZEPH::Box box = outer->getWorldAABB(false);
    EXPECT_EQ(manager.placed[1].second.vMin, box.vMin);
    EXPECT_EQ(manager.placed[1].second.vMax, box.vMax);
    for (const auto& [id, placedBox] : manager.placed)
        EXPECT_NE(id, static_cast<std::uint64_t>(loose->getInstanceID()));
}
