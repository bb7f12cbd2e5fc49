/*
 * Shows texts as a stack of rising bubbles, each a static image window with a static text inside.
 * addItem builds both windows, appends an entry to m_bubbles, oldest first, and raises the aims of
 * the older entries. UpdateSelf gathers time in the class-wide timer and, once per step, moves
 * each rise towards its target and lets bubbles go; DrawSelf then turns the rises into window
 * positions. Creating and destroying windows can run scripts, so both paths hold a WalkScope and
 * check the list again afterwards. Alignment and wrap settings are read when a bubble is made, so
 * changing them leaves existing bubbles as they are.
 */
#include "engine/guiwidget/GUIBubbleContain.h"

#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"

#include <algorithm>
#include <cstdio>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// These rows only list and type the properties; the switches in SetPropertyById and GetProperty do
// the reading and writing.
constexpr Row kBubbleRows[] = {
    {"BubbleItemBackImage", KindImage},
    {"TextHorzAlignment", KindHorzAlignment},
    {"TextVertAlignment", KindVertAlignment},
    {"TextWordWrap", KindBool},
};
constexpr std::uint32_t NameCounterWrap = 0x10000000u;
constexpr float TextSideInset = 20.0f;
constexpr float TextLineHeight = 26.0f;
constexpr float TallExtra = 10.0f;
constexpr float TextRaise = -3.0f;

// "%s_<kind>_%d" of the text's first 30 characters.
GUIString bubbleName(const GUIString& text, const char* kind, std::uint32_t number)
{
    // The number keeps two bubbles with the same text apart: "Hello", "Bubb_Text" and 7 give
    // "Hello_Bubb_Text_7". The longest suffix here, "_Bubb_BackEx_" and nine digits, fits the 48
    // bytes.
    const std::string head = text.substr(0, 30).c_str();
    char suffix[48];
    std::snprintf(suffix, sizeof(suffix), "_%s_%u", kind, number);
    return GUIString((head + suffix).c_str());
}
}

GUIBubbleContain::GUIBubbleContain(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
    // A new bubble waits below the bottom edge, outside the container, and must not show there.
    SetClipChild(true);
}

std::uint32_t& GUIBubbleContain::stepTimer() const
{
    static std::uint32_t timer = 0;
    return timer;
}

std::uint32_t& GUIBubbleContainEx::stepTimer() const
{
    static std::uint32_t timer = 0;
    return timer;
}

std::uint32_t GUIBubbleContain::nextBubbleNumber()
{
    static std::uint32_t counter = 0;
    const std::uint32_t number = counter;
    // Numbers run from 0 to 0x0FFFFFFF and then start again at 0.
    counter = counter + 1 >= NameCounterWrap ? 0 : counter + 1;
    return number;
}

void GUIBubbleContain::addItem(const GUIString& text, bool tall)
{
    GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager == nullptr)
        return;
    // Setting the windows up fires their events, which reach scripts: nothing is freed before the
    // bubble is in place, and one whose windows or container a script destroyed meanwhile, or
    // whose background it moved, is given up.
    const GUIWindowManager::WalkScope walk(manager);
    // Label and background share one number; their kinds tell the two names apart.
    const std::uint32_t number = nextBubbleNumber();
    GUIWindow* madeLabel = manager->CreateGUIWindow(GUIWindowTypes::StaticText, bubbleName(text, "Bubb_Text", number));
    GUIWindow* madeBack = manager->CreateGUIWindow(GUIWindowTypes::StaticImage, bubbleName(text, "Bubb_Back", number));
    auto* label = dynamic_cast<GUIStaticText*>(madeLabel);
    auto* back = dynamic_cast<GUIStaticImage*>(madeBack);
    if (label == nullptr || back == nullptr)
    {
        // The manager gave plain windows for types it could not make.
        manager->DestroyGUIWindow(madeLabel);
        manager->DestroyGUIWindow(madeBack);
        return;
    }
    const float width = GetPixelSize().x;
    label->SetWidth(UDim(0.0f, width - TextSideInset));
    label->SetHeight(UDim(0.0f, TextLineHeight));
    label->SetProperty("Text", text);
    label->SetWordWrap(m_bTextWordWrap);
    label->SetSelfAdaptionArea(m_bTextWordWrap);
    label->SetTouchable(false);
    label->SetTextBoader(Color(0.0f, 0.0f, 0.0f, 1.0f));
    // A label that does not wrap takes the full width instead of the inset one: in a container 200
    // wide it gets 200, a wrapping one 180.
    if (!m_bTextWordWrap)
    {
        label->AllShowOneLine(true);
        label->SetWidth(UDim(0.0f, width));
    }
    label->SetTextHorzAlign(m_textHorzAlign);
    label->SetTextVertAlign(m_textVertAlign);
    label->SetHorizontalAlignment(1);
    label->SetVerticalAlignment(1);
    label->SetYPosition(UDim(0.0f, TextRaise));

    back->SetTouchable(false);
    back->SetImage(m_itemBackImage);
    back->SetWidth(UDim(0.0f, width));
    // The label's height is read only now, after its text, wrap and size are set, so that any
    // resizing they cause is counted. A label 26 high gives a background of 26, or 36 when tall.
    back->SetHeight(UDim(0.0f, label->GetPixelSize().y + (tall ? TallExtra : 0.0f)));
    back->AddChild(label, -1);
    AddChild_impl(back);
    const bool backIsChild = std::ranges::find(GetChildren(), back) != GetChildren().end();
    if (IsDestroy() || back->IsDestroy() || label->IsDestroy() || !backIsChild)
    {
        // A window destroyed before it was attached is a child still, which its destruction
        // does not undo: each link goes before the windows are freed.
        if (backIsChild)
            RemoveChildWindow1(back);
        back->RemoveChildWindow1(label);
        manager->DestroyGUIWindow(back);
        manager->DestroyGUIWindow(label);
        return;
    }

    const float height = back->GetPixelSize().y;
    // The new bubble starts at the bottom edge and aims at its own height, so that it ends fully
    // inside.
    m_bubbles.push_back({back, 0.0f, height, 0, ElemInfo::Rising});
    // Every older bubble now rises one bubble higher.
    aimBubblesOlderThan(m_bubbles.size() - 1);
    back->SetYPosition(UDim(0.0f, height + GetPixelSize().y));
}

// Walks from the newer end to the oldest, adding up heights. With heights of 26, 26 and a new 36,
// the new bubble aims at 36, the middle one at 62 and the oldest at 88. An index past the end
// starts from 0, so the newest aims at just its own height.
void GUIBubbleContain::aimBubblesOlderThan(std::size_t index)
{
    float below = index < m_bubbles.size() ? m_bubbles[index].target : 0.0f;
    for (std::size_t k = index; k-- > 0;)
    {
        below += m_bubbles[k].background->GetPixelSize().y;
        m_bubbles[k].target = below;
    }
}

// This overload hides the base's addItem for calls made through this class. It returns null when
// there is no manager or the template name is refused, and a refused name uses up no bubble
// number.
GUIWindow* GUIBubbleContainEx::addItem(const GUIString& text, const String& templateName)
{
    GUIWindowManager* manager = GUIWindowManager::Instance();
    // A script names templates of the game's own folders.
    if (manager == nullptr || !ResourcePath::isContainedName(templateName, "GUIBubbleContainEx:addItem"))
        return nullptr;
    return manager->CreateWindowFromTemplate(bubbleName(text, "Bubb_BackEx", nextBubbleNumber()), templateName);
}

// The index must be valid. The entry is erased before the window is detached, so a RemoveChild
// reached from the detaching finds no bubble and leaves the aims of the others alone.
void GUIBubbleContain::removeBubble(std::size_t index)
{
    GUIWindow* back = m_bubbles[index].background;
    m_bubbles.erase(m_bubbles.begin() + static_cast<std::ptrdiff_t>(index));
    RemoveChildWindow1(back);
    if (GUIWindowManager* manager = GUIWindowManager::Instance())
        manager->DestroyGUIWindow(back);
}

void GUIBubbleContain::RemoveChild(GUIWindow* child)
{
    const auto found =
        std::ranges::find_if(m_bubbles, [child](const ElemInfo& bubble) { return bubble.background == child; });
    if (found != m_bubbles.end())
    {
        // A bubble that goes out of turn (the step lets its own go first) no longer raises the
        // older ones. The container's end takes the oldest first, which leaves none to aim.
        const auto index = static_cast<std::size_t>(found - m_bubbles.begin());
        m_bubbles.erase(found);
        // After the erase, this index is the next newer bubble or the end. With aims of 78, 52 and
        // 26, losing the middle one leaves 26 at index 1, and the oldest is aimed at 52.
        aimBubblesOlderThan(index);
    }
    GUIWindow::RemoveChild(child);
}

void GUIBubbleContain::UpdateSelf(std::uint32_t elapsed)
{
    // A going bubble's destruction reaches scripts, which may destroy bubbles or this container
    // and clean the dead pool: nothing is freed before the step is done.
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    GUIWindow::UpdateSelf(elapsed);
    std::uint32_t& timer = stepTimer();
    timer += elapsed;
    // The step needs more than 50 ms: updates of 16 ms give 16, 32, 48 and 64, so the fourth one
    // steps. The excess is not carried over, as the timer goes back to 0.
    if (timer <= StepMilliseconds)
        return;
    const float height = GetPixelSize().y;
    // Going from newest to oldest keeps the indices still to be visited valid when entry k is
    // erased.
    for (std::size_t k = m_bubbles.size(); k-- > 0;)
    {
        ElemInfo& bubble = m_bubbles[k];
        const float backHeight = bubble.background->GetPixelSize().y;
        // A bubble goes when its top edge is within its own height of the container's top: 26 high
        // in a container of 200, it goes at a rise of 174. A container no taller than the bubble
        // lets it go on its first step.
        if (bubble.rise >= height - backHeight)
        {
            removeBubble(k);
            // Scripts run by the removal may have taken more bubbles away, so k must not stay past
            // the end.
            k = std::min(k, m_bubbles.size());
            continue;
        }
        if (bubble.rise < bubble.target)
        {
            // The last move is cut to end exactly on the aim: at speed 7 an aim of 26 is reached
            // through 7, 14, 21 and 26.
            bubble.rise = bubble.target <= bubble.rise + m_speed ? bubble.target : bubble.rise + m_speed;
            // The state stays Rising even when the aim was just reached, because DrawSelf skips
            // arrived bubbles and still has to place this one. The next step marks it Arrived.
            bubble.state = ElemInfo::Rising;
            continue;
        }
        if (bubble.rise > bubble.target)
        {
            // Its aim was lowered: it drops there, placed by the next draw as a rising one is.
            bubble.rise = bubble.target;
            bubble.state = ElemInfo::Rising;
            continue;
        }
        bubble.state = ElemInfo::Arrived;
        bubble.rise = bubble.target;
        // Waiting bubbles gather only a sixteenth of the time: a step of 64 ms adds 4 to them and
        // 64 to the oldest.
        if (k != 0)
        {
            bubble.time += static_cast<std::int32_t>(timer >> 4);
            continue;
        }
        // A stay time of 0 sets no limit.
        const bool stayed = m_stayTime != 0 && bubble.time >= m_stayTime;
        // The sum is compared with the oldest bubble's top edge. Two bubbles of 26 at rest give 26
        // + 26 = 52 against a rise of 52, so the oldest stays.
        const bool overtaken = m_bubbles.size() > 1 &&
                               m_bubbles[1].rise + m_bubbles[1].background->GetPixelSize().y > bubble.rise;
        if (stayed || overtaken)
            removeBubble(0);
        else
            bubble.time += static_cast<std::int32_t>(timer);
    }
    timer = 0;
    Invalidate();
}

void GUIBubbleContain::DrawSelf()
{
    const float height = GetPixelSize().y;
    for (const ElemInfo& bubble : m_bubbles)
    {
        if (bubble.state == ElemInfo::Arrived)
            continue;
        bubble.background->SetXPosition(UDim(0.0f, 0.0f));
        // Rise counts up from the bottom while y counts down from the top: a rise of 33 in a
        // container of 200 gives y 167.
        bubble.background->SetYPosition(UDim(0.0f, std::max(0.0f, height - bubble.rise)));
    }
}

// The caller's force flag is not used; the base is forced exactly when the text does not wrap.
void GUIBubbleContain::AutoFitFont(float scale, bool /*force*/) { GUIWindow::AutoFitFont(scale, !m_bTextWordWrap); }

void GUIBubbleContain::setItemBackImageName(const GUIString& name)
{
    if (name == m_itemBackImage)
        return;
    if (name.length() > MaxItemBackImageUnits)
    {
        ZEPH_LOG_ERROR("GUIBubbleContain %s: a bubble image name of %zu characters is refused, at most %zu",
                       GetName().c_str(), name.length(), MaxItemBackImageUnits);
        return;
    }
    // Stored for bubbles still to come; the loop then updates the ones present. The type test
    // leaves out image classes made under another window type.
    m_itemBackImage = name;
    for (GUIWindow* child : GetChildren())
        if (auto* image = dynamic_cast<GUIStaticImage*>(child); image != nullptr && child->GetType() == GUIWindowTypes::StaticImage)
            image->SetImage(name);
}

// Speed is the distance per step, not per millisecond; the stay time is compared with the
// milliseconds the oldest bubble gathers.
void GUIBubbleContain::setSpeedAndStayTime(float speed, std::int32_t stayTime)
{
    m_speed = speed;
    m_stayTime = stayTime;
}

bool GUIBubbleContain::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::BubbleItemBackImage: setItemBackImageName(value); return true;
    case P::TextHorzAlignment:
        m_textHorzAlign = readAlignment(value, "Left", "Right", 0);
        // A non-zero alignment turns wrapping off, but going back to 0 does not turn it on again.
        // Order therefore matters: TextWordWrap set after the alignment wins.
        if (m_textHorzAlign != 0)
            m_bTextWordWrap = false;
        return true;
    case P::TextVertAlignment:
        m_textVertAlign = readAlignment(value, "Top", "Bottom", 0);
        if (m_textVertAlign != 0)
            m_bTextWordWrap = false;
        return true;
    case P::TextWordWrap: m_bTextWordWrap = readBool(value); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIBubbleContain::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::BubbleItemBackImage: value = m_itemBackImage; return true;
    case P::TextHorzAlignment: value = alignmentName(m_textHorzAlign, "Left", "Right"); return true;
    case P::TextVertAlignment: value = alignmentName(m_textVertAlign, "Top", "Bottom"); return true;
    case P::TextWordWrap: value = writeBool(m_bTextWordWrap); return true;
    default: return false;
    }
}

void GUIBubbleContain::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kBubbleRows);
}

bool GUIBubbleContain::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kBubbleRows, name, code);
}
}
