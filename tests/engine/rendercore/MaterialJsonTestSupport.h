#pragma once

#include "tests/engine/rendercore/MaterialTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZEPH
{
// The material fixture with the log read in steps, for the readers of material templates and
// material files, which name what they refuse.
class MaterialJsonTest : public MaterialTest
{
protected:
    // The messages logged since the last call.
    std::vector<std::string> newlyLogged()
    {
        std::vector<std::string> all = loggedTexts();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(m_nSeen), all.end());
        m_nSeen = all.size();
        return fresh;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::size_t m_nSeen = 0;
};
}
