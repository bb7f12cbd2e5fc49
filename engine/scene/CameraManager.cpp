/*
 * Creates cameras by name and owns them through one map from name to pointer. Both creators look
 * the name up first, so a repeated call gets the existing camera and its arguments go unused. Main
 * cameras are also listed in a second vector, which shares the map's pointers.
 */
#include "engine/scene/CameraManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"

namespace ZEPH
{
CameraManager::~CameraManager()
{
    // Deletes through the map alone, since main cameras appear in both containers and a second
    // delete would free them twice.
    for (auto& entry : m_cameras)
        delete entry.second;
    m_cameras.clear();
    m_mainCameras.clear();
}

Camera* CameraManager::createCamera(const std::string& name, std::uint8_t projectionMode, bool fixedYaw)
{
    if (Camera* existing = findCamera(name))
        return existing;
    Camera* camera = new Camera(projectionMode, fixedYaw);
    camera->setName(name);
    m_cameras.emplace(name, camera);
    return camera;
}

CameraMain* CameraManager::createCameraMain(const std::string& name, std::uint8_t projectionMode, bool fixedYaw)
{
    if (Camera* existing = findCamera(name))
    {
        // The map stores base pointers, so the cast tells at run time which kind holds the name.
        CameraMain* main = dynamic_cast<CameraMain*>(existing);
        if (main == nullptr)
            ZEPH_LOG_ERROR("camera %s exists and is not a main camera", name.c_str());
        return main;
    }
    CameraMain* camera = new CameraMain(projectionMode, fixedYaw);
    camera->setName(name);
    m_cameras.emplace(name, camera);
    m_mainCameras.push_back(camera);
    return camera;
}

Camera* CameraManager::findCamera(const std::string& name) const
{
    // Uses find because operator[] would insert a null camera, which onSize would then
    // dereference.
    const auto it = m_cameras.find(name);
    return it != m_cameras.end() ? it->second : nullptr;
}

void CameraManager::onSize(std::uint32_t width, std::uint32_t height)
{
    for (auto& entry : m_cameras)
    {
        Camera* camera = entry.second;
        if (!camera->isAutoAspect())
            continue;
        camera->setWidth(width);
        camera->setHeight(height);
        camera->update();
    }
}
}
