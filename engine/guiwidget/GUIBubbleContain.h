#pragma once

#include "engine/guiwindow/GUIWindow.h"

#include <cstddef>
#include <vector>

namespace ZEPH
{
// One bubble: its background window (a child of the container, holding the text) and how far
// above the bottom edge it has risen.
struct ElemInfo
{
    enum State : std::int32_t { Rising = 0, Arrived = 2 };

    GUIWindow* background = nullptr;
    float rise = 0.0f;
    float target = 0.0f;
    std::int32_t time = 0;
    std::int32_t state = Rising;
};

// Short texts shown as bubbles rising from the bottom edge: each new one pushes the older ones a
// bubble higher; the oldest goes after its stay time, when the next overtakes it or at the top.
// All containers of one class step together on one 50 ms timer.
class GUIBubbleContain : public GUIWindow
{
public:
    static constexpr std::uint32_t StepMilliseconds = 50;
    // Every background takes a copy of the image name, and its image one more: a longer name,
    // which names no image or file, would be copied once a bubble.
    static constexpr std::size_t MaxItemBackImageUnits = 256;
    static constexpr std::size_t ItemBackImageBytesHeld = 2 * MaxItemBackImageUnits * sizeof(GUIString::value_type);

    GUIBubbleContain(const GUIWindowType& type, const GUIString& name);
    ~GUIBubbleContain() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    void UpdateSelf(std::uint32_t elapsed) override;
    void AutoFitFont(float scale, bool force) override;
    // A background that leaves the container, destroyed by a script too, takes its bubble along.
    void RemoveChild(GUIWindow* child) override;

    // A background image holding the text, one line or 10 pixels taller when tall.
    void addItem(const GUIString& text, bool tall);
    // Every background child gets the image when it differs from the stored one. A name past
    // MaxItemBackImageUnits is refused, logged, and the stored one kept.
    void setItemBackImageName(const GUIString& name);
    void setSpeedAndStayTime(float speed, std::int32_t stayTime);
    void AddChild_impl(GUIWindow* window) { AddChild(window, -1); }

    const std::vector<ElemInfo>& GetBubbles() const { return m_bubbles; }
    bool IsTextWordWrap() const { return m_bTextWordWrap; }
    // Stored for the scripts that set it; the bubbles do not read it.
    void setOverlap(bool overlap) { m_bOverlap = overlap; }
    bool isOverlap() const { return m_bOverlap; }

protected:
    // The class-wide step timer: one for this class, one for the extended container.
    virtual std::uint32_t& stepTimer() const;
    // The name counter shared by every bubble container.
    static std::uint32_t nextBubbleNumber();

private:
    // Each bubble older than the one at index (or than all, past the end) aims at its own height
    // above that one's aim.
    void aimBubblesOlderThan(std::size_t index);
    void removeBubble(std::size_t index);

    std::vector<ElemInfo> m_bubbles;
    GUIString m_itemBackImage;
    std::int32_t m_stayTime = 500;
    float m_speed = 7.0f;
    std::int32_t m_textHorzAlign = 0;
    std::int32_t m_textVertAlign = 0;
    bool m_bTextWordWrap = true;
    bool m_bOverlap = false;
};

// The container whose items come from a layout template. Its addItem only makes the template's
// window tree, its windows named after the text: the tree is handed back, not attached, and no
// bubble is recorded.
class GUIBubbleContainEx : public GUIBubbleContain
{
public:
    using GUIBubbleContain::GUIBubbleContain;

    GUIWindow* addItem(const GUIString& text, const String& templateName);

protected:
    std::uint32_t& stepTimer() const override;
};
}
