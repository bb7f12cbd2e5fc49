#include "client/shell/RunParam.h"

namespace Pelorin
{
void RunParam::parse(const std::vector<std::string>& arguments)
{
    m_options.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument.empty() || argument.front() != '-')
            continue;
        std::string value;
        if (i + 1 < arguments.size())
            value = arguments[++i];
        m_options.emplace(argument, std::move(value));
    }
}

std::string RunParam::get(const std::string& key) const
{
    const auto option = m_options.find(key);
    return option == m_options.end() ? std::string() : option->second;
}
}
