/*
 * Supplies the doubles and helpers with which the scene tests run a Scene without real meshes,
 * grass or, unless asked for, terrain. A test writes its files through SceneFiles, loads a
 * TestScene from them, makes a camera current with cameraAt and then updates the render queue.
 * TestScene overrides the scene's factory methods, so the objects and grass the scene makes are
 * recorders whose counters and lists the test reads afterwards.
 */
#pragma once

#include "tests/engine/log/MessageRecorder.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/GrassBatch.h"
#include "engine/enginescene/Scene.h"
#include "engine/enginescene/Zoom.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
// A game object whose box, preparation and drawing the test sets; it records its calls.
class TestGameObject : public GameObject
{
public:
    using GameObject::GameObject;
    using GameObject::m_nKind;

    bool _load_obj() override
    {
        ++loads;
        return true;
    }
    bool _prepare_obj() override
    {
        // Counted before the failure check, so refused attempts count as well.
        ++prepares;
        if (!prepareSucceeds)
            return false;
        // A node is made only when there is none, so preparing twice does not leave a second child
        // under root.
        if (withNode && m_pNode == nullptr)
        {
            m_pParentNode = &root;
            m_pNode = root.createChild();
        }
        return true;
    }
    void _unprepare_obj() override
    {
        ++unprepares;
        // The node goes back to the root that made it, and the null below lets the next
        // preparation create a new one.
        if (m_pNode != nullptr)
            root.destroyChild(m_pNode);
        m_pNode = nullptr;
    }
    // Left empty so that the box given to setBox is not replaced by a computed one.
    void updateWorldBox() override {}
    bool render() override
    {
        if (drawn != nullptr)
            drawn->push_back(this);
        return true;
    }
    std::int32_t getTriangleCount() const override { return triangles; }

    void setBox(const Box& box) { m_worldBox = box; }
    // Sets the state directly, without _prepare_obj: the prepares counter does not move and no
    // node is made.
    void forcePrepared() { m_nPrepareState = Prepared; }
    // Only stores the pointer, so a test whose mesh lives on its stack sets this back to null
    // before the mesh goes.
    void setMesh(Mesh* mesh) { m_pMesh = mesh; }

    int loads = 0;
    int prepares = 0;
    int unprepares = 0;
    bool prepareSucceeds = true;
    bool withNode = false;
    std::int32_t triangles = 0;
    // A list owned by the test and shared by several objects, which therefore shows the order of
    // drawing; null records nothing.
    std::vector<GameObject*>* drawn = nullptr;
    SceneNode root;
};

// Grass that records the levels it is given and how often it draws.
class RecordingGrass : public GrassBatch
{
public:
    void setLOD(std::int32_t level) override { levels.push_back(level); }
    void render() override { ++renders; }
    void releaseBuffers() override { ++releases; }

    std::vector<std::int32_t> levels;
    int renders = 0;
    int releases = 0;
};

// A scene whose factory the test chooses (type 1 by default makes test objects), with
// recording grass and a recorded terrain factory.
class TestScene : public Scene
{
public:
    using Factory = std::function<GameObject*(Scene*, std::uint32_t)>;
    using Scene::Scene;

    // A factory set by the test takes over all types. Without one, type 1 becomes a TestGameObject
    // and the other types go to the scene's own factory.
    GameObject* createGameObject(std::uint32_t type) override
    {
        if (factory)
            return adoptGameObject(factory(this, type));
        if (type != 1)
            return Scene::createGameObject(type);
        auto* object = new TestGameObject(this);
        object->m_nKind = GameObject::KindStaticMesh;
        return adoptGameObject(object);
    }
    GrassBatch* createGrassBatch(Zoom& zone) override
    {
        (void)zone;
        return new RecordingGrass();
    }
    Terrain* createTerrain(const TerrainSettings& settings, rapidxml::xml_node<char>* layerScale) override
    {
        if (realTerrain)
            return Scene::createTerrain(settings, layerScale);
        terrainSettings = settings;
        sawLayerScale = layerScale != nullptr;
        ++terrainsMade;
        // No terrain results, so a test reads terrainSettings and sawLayerScale instead.
        return nullptr;
    }
    TestGameObject* add(const std::string& name, const Box& box)
    {
        // Name, box and prepared state are set before the scene adopts the object; putting it into
        // zones is left to the caller.
        auto* object = new TestGameObject(this);
        object->m_nKind = GameObject::KindStaticMesh;
        object->setName(name.c_str());
        object->setBox(box);
        object->forcePrepared();
        adoptGameObject(object);
        return object;
    }
    RecordingGrass& grassOf(std::int32_t x, std::int32_t z)
    {
        // The cast is unchecked and holds because createGrassBatch makes nothing but
        // RecordingGrass. Zone coordinates may be negative, but must lie in the grid.
        return static_cast<RecordingGrass&>(*getZones()[std::size_t(zoneIndex(x, z))]->getGrass());
    }

    Factory factory;
    // The scene's own terrain factory instead of the recording one.
    bool realTerrain = false;
    TerrainSettings terrainSettings;
    bool sawLayerScale = false;
    int terrainsMade = 0;
};

// A game folder the file resources read, with the scene files the test writes.
struct SceneFiles
{
    // Declared first because the root paths below are built from it; it is also destroyed last.
    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"scenegame"};

    void write(const std::string& name, const std::string& content) { tree.write("game/" + name, content); }
};

inline int countMessages(MessageRecorder& recorder, const std::string& text)
{
    // Counts messages, not occurrences: a message that holds the text twice adds one.
    int count = 0;
    for (const Platform::LogMessage& message : recorder.messages())
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// A camera at a position looking down the negative z axis, made current.
inline std::unique_ptr<Camera> cameraAt(const Vector3& position, const Vector3& direction = Vector3(0.0f, 0.0f, -1.0f),
                                        float farClip = 1000.0f)
{
    auto camera = std::make_unique<Camera>(0, false);
    camera->setPosition(position);
    camera->setDirection(direction);
    camera->setNearClip(0.1f);
    camera->setFarClip(farClip);
    camera->setAspectRatio(1.0f);
    // Runs after all the setters, so that the camera is up to date when it becomes current. The
    // caller keeps the returned pointer for as long as frames are drawn.
    camera->update();
    camera->setActive();
    return camera;
}
}
