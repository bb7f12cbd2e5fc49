#pragma once

#include "client/part/EditorCollider.h"
#include "client/scene/RenderableBase.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/RegionPart.h"

#include <cstdint>

namespace QUADRON
{
// The client's region part: filed in the client scene by its box and, while the world runs in
// the editor, shown as a translucent box and given an axis-aligned box collider of its size at
// its position (its rotation is not applied), so that the editor picks it and tests its moves.
// Outside the editor it is invisible, has no collider and nothing stops it.
class RegionPartClient : public RegionPart, public RenderableBase
{
public:
    // Colours of the editor box, 0xRRGGBBAA.
    static constexpr std::uint32_t OutlineColour = 0xFF7198FF;
    static constexpr std::uint32_t HiddenOutlineColour = 0xFF719866;
    static constexpr std::uint32_t SelectedFillColour = 0xFF719833;
    static constexpr std::uint32_t FillColour = 0xFF719819;
    // The editor collider's filter group; its mask is the collision matrix's row of that group.
    static constexpr std::int32_t ColliderGroup = 1;

    ~RegionPartClient() override;

    // Declares "RegionPartClient", made by the name "RegionPart", once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    const ZEPH::StringName& getClassName() const override { return staticTypeName(); }

    void notification(std::int32_t code, bool reversed) override;
    // Its box, outlined and filled, in the editor only.
    void render(ZEPH::Camera* camera, float partialTick) override;
    void renderShadow() override {}
    void renderBake() override {}
    // A sweep of the editor collider past blocks and everything but region parts.
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;

    InstanceCollider* getEditorCollider() const { return m_collider.get(); }

private:
    void handleNotification(std::int32_t code);
    void createCollider();
    void updateCollider();

    EditorCollider m_collider;
};
}
