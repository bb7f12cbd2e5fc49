// The server's create-instances packet against the instance calls it stands for.
//
// CreateInstances: one S2CPacketCreateInstances of 10,000 Folder records, each with a name and
// two editor flags and parentId 0, handled through the client's handler registry over a current
// map's scene, against a loop that creates, names, fills and parents the same instances through
// the instance API. The instances are removed between runs, outside the timing. "ratio" is ours
// over the reference's (target at most 1.3).

#include "bench/client/world/QuadronBenchWorld.h"
#include "bench/support/RatioReporter.h"
#include "client/network/ClientNetwork.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/MapInstance.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace
{
constexpr int RecordCount = 10000;
// The instances of a run take the ids 1000000 to 1009999 on both sides, which is how removeAll
// finds them again.
constexpr std::int64_t FirstId = 1000000;

// The world each side builds for itself: one current map whose scene root takes the instances, the
// packet dispatch wired to it, and the indices of the three Folder properties that both sides set.
struct CreateBenchWorld : QuadronBench::QuadronWorld
{
    CreateBenchWorld()
    {
        // The Folder class has to be registered before the property lookups at the end of this
        // constructor, as their results are dereferenced without a check.
        QUADRON::registerLogicInstanceClasses();
        map = quadron->world->createMap(1, "create#MEMORY#", false);
        quadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
        root = quadron->world->getSceneManager()->getOrCreateScene(map)->getRoot();
        QUADRON::ClientNetworkGameHooks hooks;
        // The hooks capture this object's address and are installed through a static call, so the
        // object must stay where it is for as long as they are set.
        hooks.world = [this]() -> QUADRON::World* { return quadron->world; };
        hooks.currentMap = [this]() -> QUADRON::MapInstance* { return map; };
        QUADRON::ClientNetwork::setGameHooks(std::move(hooks));
        QUADRON::ClientNetwork::registerPacketHandlers(dispatch);
        indices = {::ClassDB::getClassProperty("Folder", "name")->getIndex(),
                   ::ClassDB::getClassProperty("Folder", "isVisibleInEditor")->getIndex(),
                   ::ClassDB::getClassProperty("Folder", "isLockedInEditor")->getIndex()};
    }
    // Replaces the hooks with empty ones, since the installed ones would otherwise go on pointing
    // at a destroyed world.
    ~CreateBenchWorld() { QUADRON::ClientNetwork::setGameHooks({}); }

    // The texts stand in the same order as indices: name, isVisibleInEditor, isLockedInEditor. For
    // i = 7 they are "folder7", "false" and "true".
    static std::array<ZEPH::String, 3> values(int i) { return {ZEPH::String(("folder" + std::to_string(i)).c_str()), "false", "true"}; }

    // Builds the whole packet up front, so formatting the names and filling the records stays out
    // of the timing. Each property is sent as an index and a text, the same pair the reference
    // passes to setPropertyByIndex.
    std::shared_ptr<QUADRON::DataPacket> packet() const
    {
        auto created = std::shared_ptr<QUADRON::S2CPacketCreateInstances>(new QUADRON::S2CPacketCreateInstances());
        created->instances.resize(RecordCount);
        for (int i = 0; i < RecordCount; ++i)
        {
            auto& info = created->instances[i];
            info.instanceId = FirstId + i;
            info.className = "Folder";
            const auto texts = values(i);
            info.properties.resize(texts.size());
            for (std::size_t p = 0; p < texts.size(); ++p)
            {
                info.properties[p].index = indices[p];
                info.properties[p].value = texts[p];
            }
        }
        return created;
    }

    // Each iteration creates the same ids again, so the previous instances have to be gone first.
    // An id without an instance is skipped, and the scene manager's remove list is worked through
    // before the timer resumes.
    void removeAll()
    {
        for (int i = 0; i < RecordCount; ++i)
            if (QUADRON::Instance* created = QUADRON::Instance::getByInstanceId(FirstId + i))
                created->destroy();
        quadron->world->getSceneManager()->processRemoveList();
    }

    // Both pointers are obtained from the world held by the base; this struct does not delete
    // them.
    QUADRON::MapInstance* map = nullptr;
    QUADRON::Instance* root = nullptr;
    QUADRON::S2CPacketDispatch dispatch;
    std::array<std::uint8_t, 3> indices{};
};

void ours(benchmark::State& state)
{
    CreateBenchWorld world;
    const std::shared_ptr<QUADRON::DataPacket> packet = world.packet();
    for (auto _ : state)
    {
        // One packet serves all iterations. The dispatch gets its own copy of the pointer, so
        // whatever it does with that copy, the packet stays owned here.
        std::shared_ptr<QUADRON::DataPacket> handed = packet;
        world.dispatch.handlePacket(handed);
        state.PauseTiming();
        world.removeAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

void reference(benchmark::State& state)
{
    CreateBenchWorld world;
    // The texts are made before the loop, as the packet's are, so neither side pays for building
    // strings from numbers while timed.
    std::array<std::array<ZEPH::String, 3>, RecordCount> texts;
    for (int i = 0; i < RecordCount; ++i)
        texts[i] = CreateBenchWorld::values(i);
    const ZEPH::String className = "Folder";
    for (auto _ : state)
    {
        // The id and the properties are set while the instance has no parent yet, and it joins the
        // scene root last, already filled in.
        for (int i = 0; i < RecordCount; ++i)
        {
            QUADRON::Instance* created = QUADRON::Instance::createInstance(className);
            created->setInstanceID(FirstId + i);
            for (std::size_t p = 0; p < texts[i].size(); ++p)
                created->setPropertyByIndex(world.indices[p], texts[i][p]);
            created->setParent(world.root);
        }
        state.PauseTiming();
        world.removeAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

BENCHMARK(reference)->Name("CreateInstances/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("CreateInstances/ours")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("S2CPacketCreateInstances handled / the same instances made through the instance "
                                  "API, time per 10000 records (at most 1.3)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
