#pragma once

#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "tests/engine/actor/FaceTestSupport.h"
#include "tests/engine/animation/AnimationStreamBytes.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/model/MeshManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Bench
{
inline void writeBenchFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A skeleton file of that many bones in a chain, each 0.1 above its parent.
inline void writeBoneChain(const std::filesystem::path& path, std::uint32_t count)
{
    std::vector<AnimationStreamBytes::BoneSpec> bones(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        bones[i].name = "bone" + std::to_string(i);
        bones[i].parent = static_cast<std::int32_t>(i) - 1;
        bones[i].position[1] = 0.1f * static_cast<float>(i);
    }
    const std::vector<std::uint8_t> skeleton = AnimationStreamBytes::skeletonBytes(1, bones, 0);
    writeBenchFile(path, std::string(skeleton.begin(), skeleton.end()));
}

// A two-key turn of that many bones, 30 frames a second.
inline void writeTurnAnimation(const std::filesystem::path& path, std::uint32_t bones)
{
    std::vector<AnimationStreamBytes::FrameSpec> frames(2);
    for (std::uint32_t f = 0; f < frames.size(); ++f)
    {
        frames[f].bones.resize(bones);
        for (AnimationStreamBytes::BoneKey& key : frames[f].bones)
        {
            key.orientation[0] = std::cos(0.1f * float(f));
            key.orientation[3] = std::sin(0.1f * float(f));
        }
        frames[f].boxMax[0] = frames[f].boxMax[1] = frames[f].boxMax[2] = 1.0f;
    }
    const std::vector<std::uint8_t> animation = AnimationStreamBytes::animationBytes(1, 30, frames, bones);
    writeBenchFile(path, std::string(animation.begin(), animation.end()));
}

// The camera the crowds stand in front of: 10 behind the origin, 1 up, looking along +z.
inline void aimAtCrowd(ZEPH::CameraMain& camera)
{
    camera.setPosition(ZEPH::Vector3(0.0f, 1.0f, -10.0f));
    camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    camera.update();
    camera.setActive();
}

// A live synchronous scene actor prepared with the template, at the origin.
inline ZEPH::ActorObject* makeCrowdActor(ZEPH::ActorManager& manager, ZEPH::ActorTemplateData* data, int tag)
{
    auto* actor = new ZEPH::ActorObject(false, true, tag, false, false);
    manager.insertLiveActor(actor);
    actor->prepare(data, false, false, false, false, true);
    actor->SetPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    return actor;
}

// What an actor benchmark runs in: a scratch folder of game files, the root, the resource roots
// and file lookup over that folder, and the skeleton, animation, mesh and actor managers, torn
// down in reverse and the folder removed.
class ActorBenchWorld
{
public:
    explicit ActorBenchWorld(const char* folderName) : m_folder(folderName) {}
    ~ActorBenchWorld()
    {
        if (m_pManager != nullptr)
        {
            ZEPH::Singleton<ZEPH::ActorManager>::destroy();
            ZEPH::Singleton<ZEPH::MeshManager>::destroy();
            ZEPH::Singleton<ZEPH::AnimManager>::destroy();
            ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
            m_textures.reset();
            m_files.reset();
            m_roots.reset();
            ZEPH::Singleton<ZEPH::Root>::destroy();
        }
    }
    ActorBenchWorld(const ActorBenchWorld&) = delete;
    ActorBenchWorld& operator=(const ActorBenchWorld&) = delete;

    const std::filesystem::path& folder() const { return m_folder.path(); }

    // Once the folder holds the game's files.
    ZEPH::ActorManager& start()
    {
        ZEPH::Singleton<ZEPH::Root>::create();
        m_roots.emplace(m_folder.string().c_str());
        m_files.emplace("benchgame");
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        m_pManager = ZEPH::Singleton<ZEPH::ActorManager>::create();
        return *m_pManager;
    }

    // Once started: the textures the game's meshes name load from the folder without a device
    // (the frames draw nothing).
    void loadTexturesWithoutDevice() { m_textures.emplace(); }
    // Once started: each actor draws its own parts rather than one merged body.
    static void drawActorsApart() { ZEPH::Root::Instance()->getRenderSettings().world().actorMergeRender = false; }

private:
    ScratchFolder m_folder;
    std::optional<BenchRootPaths> m_roots;
    std::optional<ZEPH::FileResourceManager> m_files;
    std::optional<HostFaceTextureManager> m_textures;
    ZEPH::ActorManager* m_pManager = nullptr;
};
}
