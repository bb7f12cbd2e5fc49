#pragma once

#include <string>
#include <vector>

// Registration entries that live in a library of their own, linked whole like a binding
// library, so the tests see that static linking keeps them. Nothing outside the library refers
// to its object file: only whole linking brings the entries in.
namespace EntryTest
{
// The names of the entries in the order they ran, over every state; defined by the tests.
std::vector<std::string>& runLog();

class EntryWidget
{
public:
    int m_nValue = 7;
};
}

namespace testgame
{
class SceneManager
{
};
}

namespace testengine
{
class SceneManager
{
};
}
