#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <string>

namespace Platform::Desktop
{
class FileDialog;
}

namespace QUADRON
{
class Quadron;

// The developer window "IMGUI_LIGHT": live tuning of the scene manager's lights, tone mapping,
// virtual lights and sky, the root's shadow and bloom values and the world's fog, all read
// from the engine as each control is drawn and written back in the same frame; "Save Light"
// and "Load Light" go through the file dialog to LightParamsFile. Drawn between the immediate-
// mode GUI's frame begin and end while the game's "imguiLighting" switch is on. What the window
// keeps between frames (the virtual light slots, the fog kind, whether the virtual lights were
// set up) lives in the object, which the application keeps for the process. Main thread only.
class LightingWindow
{
public:
    static constexpr std::int32_t PointSlotCount = 4;

    explicit LightingWindow(Platform::Desktop::FileDialog& dialog) : m_dialog(dialog) {}
    LightingWindow(const LightingWindow&) = delete;
    LightingWindow& operator=(const LightingWindow&) = delete;

    // The window for this frame. The world object gives the player and the game settings; the
    // nodes that need one draw nothing of it without it.
    void showLightingWindow(Quadron* quadron);
    // Whether the pointer was over the window in the last frame (false while it is collapsed).
    bool isPointerOverWindow() const { return m_bPointerOver; }

    // Ask for a file, then write or run it (LightParamsFile); a name with a byte of 0x80 or
    // above is refused with a message box.
    void saveLightParams();
    void loadLightParams();
    // What saveLightParams does with the dialog's answer.
    static bool saveToChosenName(const std::string& name);

    // The yaw and pitch sliders "<label> Dir" and "<label> Pitch" over a direction; the output
    // is the direction rebuilt from them; true when it lies 1e-4 or more from the input.
    static bool editLightDirection(const char* label, const ZEPH::Vector3& in, ZEPH::Vector3& out);
    // Degrees: yaw 0 to 360 about the up axis from +x towards -z, pitch -90 to 90.
    static void anglesOfDirection(const ZEPH::Vector3& direction, float& yaw, float& pitch);
    static ZEPH::Vector3 directionOfAngles(float yaw, float pitch);

    // Default records for the virtual point ids 0 to 500 and spot ids 0 to 300 that have none,
    // and the slots back to 0, 1, 2, 3 and 0. Once for the object, the first time the Virtual
    // Lighting node is drawn.
    void resetVirtualLights();

    const std::int32_t* pointSlots() const { return m_pointSlots; }
    std::int32_t spotSlot() const { return m_nSpotSlot; }

private:
    void drawLightingNode(Quadron* quadron);
    void drawShadowNode(Quadron* quadron);
    void drawBloomNode(Quadron* quadron);
    void drawFogNode(Quadron* quadron);
    void drawVirtualLightingNode(Quadron* quadron);
    void drawOthersNode(Quadron* quadron);
    void drawLoadAndSave();

    Platform::Desktop::FileDialog& m_dialog;
    bool m_bPointerOver = false;
    bool m_bVirtualLightsReset = false;
    bool m_bFogKindRead = false;
    std::int32_t m_nFogKind = 0;
    std::int32_t m_pointSlots[PointSlotCount] = {0, 1, 2, 3};
    std::int32_t m_nSpotSlot = 0;
};
}
