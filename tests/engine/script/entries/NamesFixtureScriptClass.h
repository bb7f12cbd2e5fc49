#pragma once

struct lua_State;

// A class registered on the pattern of every script class: one registration function that
// writes its parent links, constructors, members, statics, class variables and raw functions,
// run by a registration entry of a whole-linked library.
namespace EntryTest
{
class NamesFixtureBase
{
public:
    virtual ~NamesFixtureBase() = default;
};

class NamesFixture : public NamesFixtureBase
{
public:
    NamesFixture(float alpha, bool visible) : m_fAlpha(alpha), m_bVisible(visible) {}
    void show() { m_bVisible = true; }
    bool isVisible() const { return m_bVisible; }
    static NamesFixture* Instance();

    float m_fAlpha;
    bool m_bVisible;
};

// The script class "NamesFixture", linked to "NamesFixtureBase".
void openNamesFixtureScriptClass(lua_State* L);
}
