#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <set>
#include <vector>

namespace ZEPH
{
class GameObject;
class GrassBatch;
class Scene;
struct SceneFrame;

// One square zone of the scene grid: the objects it holds (names from the scene file until
// first collected), and its grass. A frame visits only the zones around the camera.
class Zoom : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // Kinds never collected from a zone.
    static constexpr std::int32_t SkippedKinds = 0x1000CD0;

    Zoom(Scene* scene, std::int16_t x, std::int16_t z);
    virtual ~Zoom();
    Zoom(const Zoom&) = delete;
    Zoom& operator=(const Zoom&) = delete;

    void addGameObjectName(const String& name) { m_pendingNames.push_back(name); }
    void addGameObject(GameObject* object) { m_objects.insert(object); }
    void removeGameObject(GameObject* object) { m_objects.erase(object); }
    // Resolves pending names, asks unprepared objects to prepare, and culls each prepared
    // object not yet collected this frame into the frame.
    void collectGameObject(SceneFrame& frame, std::int32_t kindMask, bool isCameraZone);
    void frustumCullObject(GameObject* object, SceneFrame& frame, bool isCameraZone);
    void renderGrass(std::int32_t frameTime);

    std::int16_t getX() const { return m_nX; }
    std::int16_t getZ() const { return m_nZ; }
    GrassBatch* getGrass() const { return m_pGrass; }
    Scene* getScene() const { return m_pScene; }
    const std::set<GameObject*>& getObjects() const { return m_objects; }
    const std::vector<String>& getPendingNames() const { return m_pendingNames; }

private:
    std::set<GameObject*> m_objects;
    Scene* m_pScene;
    std::int16_t m_nX;
    std::int16_t m_nZ;
    GrassBatch* m_pGrass;
    std::vector<String> m_pendingNames;
};
}
