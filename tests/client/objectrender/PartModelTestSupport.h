#pragma once

#include "client/objectrender/PartBatchSkipList.h"
#include "client/objectrender/PartModel.h"
#include "client/objectrender/PartModelEvents.h"
#include "engine/actor/ActorManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/StaticBatchTarget.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/model/MeshStreamFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace QUADRON
{
// A model colour that leaves it opaque and untinted.
inline constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;

// The game folder of the part tests, shared by the binary's cases. Its skip file holds a
// comment, an empty line and "tree" with a carriage return.
inline TempFolder& partGameFolder()
{
    static TempFolder s_folder;
    static const bool s_written = [] {
        const std::filesystem::path skipFile = std::filesystem::path("game") / PartBatchSkipList::FileName;
        s_folder.write(skipFile.string(), "# kept whole\n\ntree\r\n");
        return true;
    }();
    (void)s_written;
    return s_folder;
}

// Every batch type on, every texture placed; the alpha-test option as the test sets it.
class AcceptingBatchTarget : public ZEPH::StaticBatchTarget
{
public:
    AcceptingBatchTarget() { install(this); }
    ~AcceptingBatchTarget() override { install(nullptr); }

    bool isBatchTypeEnabled(std::int32_t type) const override { return type == 3 || type == 4; }
    bool excludesAlphaTestedParts() const override { return excludeAlphaTested; }
    bool appendBatchTexture(const ZEPH::String&, std::int32_t, std::int32_t, std::int32_t) override { return true; }
    Key findBatchKey(std::int32_t, const ZEPH::String& fileName, std::int32_t, std::int32_t) override
    {
        return {0, fileName};
    }
    Rect findBatchRect(std::int32_t, const Key&, std::int32_t, std::int32_t) override
    {
        return {16, 16, 16, 16, 0, 0, 64, 64};
    }
    VertexFormat getBatchVertexFormat(std::int32_t, const Key&) const override { return format; }
    void setBatchVertexFormat(std::int32_t, const Key&, const VertexFormat& value) override { format = value; }

    bool excludeAlphaTested = false;
    VertexFormat format;
};

// A root over the shared game folder, the mesh and scene managers, the actor manager with its
// built-in part materials, and no stream thread unless a test starts one.
class PartModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = ZEPH::Root::create();
        root->setGamePath(partGameFolder().str("game"));
        // The skip list is read once a process, from the game folder current at the first
        // batching test: forgotten here and at the end, each case reads its own folder's.
        PartBatchSkipList::forget();
        files = std::make_unique<ZEPH::FileResourceManager>("partgame");
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create()->initialize();
        actors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        actors->initActorMaterials();
    }
    void TearDown() override
    {
        if (stream != nullptr)
            stream->Shutdown();
        stream.reset();
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::SceneManager::Instance()->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        files.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        PartBatchSkipList::forget();
    }

    ZEPH::WorldRenderSettings& world() { return root->getRenderSettings().world(); }

    // A mesh file in the game folder: one sub-mesh of that many vertices, positions and texture
    // coordinates only (48 bytes a vertex once laid out for an atlas batch).
    static void writeMesh(const std::string& name, std::uint32_t vertices = 3)
    {
        ZEPH::MeshRecord record;
        record.normal = false;
        record.vertexCount = vertices;
        partGameFolder().write("game/" + name, ZEPH::meshStream(2, {record}));
    }

    // The built mesh of the project's mesh writer, copied into the game folder.
    static void copyBuiltMesh(const std::string& from, const std::string& name)
    {
        const std::filesystem::path target = std::filesystem::path(partGameFolder().path()) / "game" / name;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing);
    }

    void startStreamThread()
    {
        stream = std::make_unique<ZEPH::StreamThread>();
        stream->Startup();
    }

    ZEPH::Root* root = nullptr;
    ZEPH::ActorManager* actors = nullptr;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    std::unique_ptr<ZEPH::StreamThread> stream;
};
}
