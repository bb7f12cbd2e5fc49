#pragma once

#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZEPH
{
class Camera;
class CameraMain;

// Owns every named camera and lists the main cameras that the scene manager shakes each frame.
// One instance, created through Singleton<CameraManager>::create. Main thread only.
class CameraManager : public Singleton<CameraManager>
{
public:
    CameraManager() = default;
    virtual ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // The camera already under the name, whatever its kind and settings, or a new one.
    Camera* createCamera(const std::string& name, std::uint8_t projectionMode, bool fixedYaw);
    // Null, with an ERROR line, when the name belongs to a camera that is not a main camera.
    CameraMain* createCameraMain(const std::string& name, std::uint8_t projectionMode, bool fixedYaw);
    Camera* findCamera(const std::string& name) const;
    Camera* getMainCamera() const { return findCamera("mainCamera"); }
    const std::vector<CameraMain*>& getMainCameras() const { return m_mainCameras; }
    // Resizes and updates the cameras that follow the window's aspect.
    void onSize(std::uint32_t width, std::uint32_t height);
    // The charge of a camera a script made: the cameras stand until the manager goes, and their
    // charges with them.
    void keepScriptCharge(LUA_REGISTER::NativeCharge charge) { m_scriptCharges.push_back(std::move(charge)); }

private:
    std::unordered_map<std::string, Camera*> m_cameras;
    std::vector<CameraMain*> m_mainCameras;
    std::vector<LUA_REGISTER::NativeCharge> m_scriptCharges;
};
}
