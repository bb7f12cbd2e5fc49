#include "client/scene/LightBakeClient.h"

#include "client/scene/RenderableBase.h"
#include "engine/render/LightBakeManager.h"
#include "logic/instance/InstanceType.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using QUADRON::LightBakeClient;

// Who was baked and who was placed, in call order, by name.
struct BakeLog
{
    std::vector<std::string> baked;
    std::vector<std::pair<std::uint64_t, ZEPH::Box>> placed;
};
BakeLog* g_log = nullptr;

// A drawn CSG shape of a class the bake asks for; its bake pass only notes that it ran.
class BakedShape : public CSGShapeTest::TestShape, public QUADRON::RenderableBase
{
public:
    QUADRON_INSTANCE_TYPE;
    void renderBake() override
    {
        if (g_log != nullptr)
            g_log->baked.push_back(getName().c_str());
    }
};
QUADRON_DEFINE_INSTANCE_TYPE(BakedShape, QUADRON::CSGShape, "BakedShape")

LightBakeClient::BakeTarget bakedShapeTarget(QUADRON::Instance& instance)
{
    auto& shape = static_cast<BakedShape&>(instance);
    return {&shape, &shape};
}

// The bake manager's side of the walk: the boxes it is told, nothing else.
class PlacingBakeManager : public ZEPH::LightBakeManager
{
public:
    void update() override {}
    std::uint64_t makeKey(std::uint64_t, std::uint32_t meshId) const override { return meshId; }
    std::uint64_t registerRecord(std::uint64_t, std::uint32_t) override { return 0; }
    bool addBakeRenderable(std::uint64_t, ZEPH::Renderable*) override { return false; }
    const ZEPH::BakeRecord& getRecordByNames(std::uint64_t, const ZEPH::String&, const ZEPH::String&) override
    {
        return none;
    }
    const ZEPH::BakeRecord& getRecord(std::uint64_t) override { return none; }
    void setBakeResult(std::uint64_t, const ZEPH::Vector2&, const ZEPH::Vector2&, const ZEPH::String&) override {}
    void updateBounds(std::uint64_t id, const ZEPH::Box& box) override { g_log->placed.emplace_back(id, box); }
    void clear() override {}
    void saveImage(ZEPH::Image*, const ZEPH::String&) override {}
    void saveBakeFile() override {}
    void loadBakeFile(const ZEPH::String&, bool) override {}
    std::uint64_t getImageIndex(const ZEPH::String&) override { return 0; }
    ZEPH::Texture* getLightMapByName(const ZEPH::String&) override { return nullptr; }
    ZEPH::Texture* getLightMap(std::uint64_t) override { return nullptr; }
    void selectBakeLights(std::uint64_t) override {}
    const ZEPH::Box& getBakeBounds() const override { return bounds; }

    ZEPH::BakeRecord none;
    ZEPH::Box bounds;
};

class LightBakeClientTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        LightBakeClient::registerBakeClass(BakedShape::staticTypeName(), &bakedShapeTarget);
        ShapeFixture::SetUp();
        g_log = &log;
        secondMap = std::make_unique<QUADRON::MapInstance>(2, world.get());
        second = secondMap->obtainScene();
        bake.setSceneSource([this] { return std::vector<QUADRON::Scene*>{scene, second}; });
    }
    void TearDown() override
    {
        g_log = nullptr;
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
        shape->setParent(parent);
        return shape;
    }

    BakeLog log;
    PlacingBakeManager manager;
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
    EXPECT_EQ(log.baked, (std::vector<std::string>{"inner", "outer", "elsewhere"}));
    ASSERT_EQ(log.placed.size(), 3u);
    EXPECT_EQ(log.placed[1].first, 500u);
    const ZEPH::Box box = outer->getWorldAABB(false);
    EXPECT_EQ(log.placed[1].second.vMin, box.vMin);
    EXPECT_EQ(log.placed[1].second.vMax, box.vMax);
    for (const auto& [id, placedBox] : log.placed)
        EXPECT_NE(id, static_cast<std::uint64_t>(loose->getInstanceID()));
}
