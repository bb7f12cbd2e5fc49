#pragma once

// The sample player as an actor window shows it, for the tests and the benchmark: its files in a
// game folder, its skins painted over in one light grey texel (pictures that do not follow the
// sample's skin texture), and the main camera on a window's pixels as the UI camera looks at
// them (y down).

#include "engine/actor/ActorObject.h"
#include "engine/math/Vector3.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scene/CameraMain.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace GUITest
{
// The build's mesh files of the player, and its template and skin texture from the sample's sources.
inline void copySamplePlayer(const std::string& builtFolder, const std::string& sourceFolder,
                             const std::string& gameFolder)
{
    for (const char* file : {"player.skel", "player.skin", "player_idle.anim", "player_walk.anim"})
        std::filesystem::copy_file(std::filesystem::path(builtFolder) / file, std::filesystem::path(gameFolder) / file,
                                   std::filesystem::copy_options::overwrite_existing);
    for (const char* file : {"player.actor", "player.png"})
        std::filesystem::copy_file(std::filesystem::path(sourceFolder) / file, std::filesystem::path(gameFolder) / file,
                                   std::filesystem::copy_options::overwrite_existing);
}

// Every sub-mesh of the actor's skins, and the materials built from them, take the texture named
// so, made once; false when it cannot be made.
inline bool paintSkinsGrey(ZEPH::ActorObject& actor, const char* textureName)
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        return false;
    ZEPH::Buffer texel(4);
    std::memset(texel.getData(), 204, 4);
    ZEPH::Texture* grey = textures->createManual(textureName, ZEPH::Texture::TT_2D, ZEPH::PF_RGBA8_UNORM, 6, 1, 1,
                                                 1, 1, texel, true);
    if (grey == nullptr)
        return false;
    for (ZEPH::SkinedEntity* skin : actor.m_skinnedEntities)
    {
        for (std::int32_t i = 0; i < skin->getSubMeshCount(); ++i)
            if (ZEPH::Mesh* mesh = skin->getMesh(0); mesh != nullptr && std::size_t(i) < mesh->getSubMeshCount())
                mesh->getSubMesh(i)->setTexture(0, grey);
        for (ZEPH::Renderable* renderable : skin->getRenderables())
            renderable->getMaterial()->setTexture(0, grey);
    }
    return true;
}

// Vertical field 30 degrees, from the middle of the pixels at the distance where their height
// fills it, towards +z with y down; made the current camera.
inline void aimAtWindowPixels(ZEPH::CameraMain& camera, float width, float height)
{
    const float fov = 30.0f * 0.01745329f;
    camera.setProjectionMode(ZEPH::Camera::Perspective);
    camera.setFov(fov);
    camera.setAspectRatio(width / height);
    camera.setNearClip(1.0f);
    camera.setFarClip(1000.0f);
    camera.setPosition(ZEPH::Vector3(width * 0.5f, height * 0.5f, -height * 0.5f / std::tan(fov * 0.5f)));
    camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    camera.setUp(ZEPH::Vector3(0.0f, -1.0f, 0.0f));
    camera.update();
    camera.setActive();
}
}
