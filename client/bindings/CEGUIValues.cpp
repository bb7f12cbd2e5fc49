#include "client/bindings/CEGUIValues.h"

#include <array>
#include <cstddef>

namespace LUA_REGISTER
{
namespace
{
// Deep enough for a call's texts and those of a handler or two it runs.
constexpr std::size_t KeptTexts = 8;
// A kept string that grew past this many code points goes back to the inline buffer on release,
// so that one long text does not stay held by the thread.
constexpr std::size_t KeptCapacity = 1024;

struct KeptTextPool
{
    std::array<CEGUI::String, KeptTexts> texts;
    std::array<bool, KeptTexts> held{};
};

thread_local KeptTextPool t_keptTexts;
}

CEGUIScratchText::CEGUIScratchText() : m_pText(nullptr)
{
    KeptTextPool& pool = t_keptTexts;
    for (std::size_t i = 0; i < KeptTexts; ++i)
    {
        if (!pool.held[i])
        {
            pool.held[i] = true;
            m_pText = &pool.texts[i];
            return;
        }
    }
    m_pOwn = std::make_unique<CEGUI::String>();
    m_pText = m_pOwn.get();
}

CEGUIScratchText::~CEGUIScratchText()
{
    if (m_pText == nullptr || m_pOwn != nullptr)
        return;
    if (m_pText->capacity() > KeptCapacity)
        CEGUI::String().swap(*m_pText);
    KeptTextPool& pool = t_keptTexts;
    pool.held[static_cast<std::size_t>(m_pText - pool.texts.data())] = false;
}
}
