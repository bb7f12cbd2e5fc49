#pragma once

#include <map>
#include <string>
#include <vector>

namespace Pelorin
{
// The options of the command line: every argument that begins with '-' is a key whose value is
// the next argument, whatever that looks like (it is then no key of its own); a key at the end
// has the empty value. A repeated key keeps its first value.
class RunParam
{
public:
    virtual ~RunParam() = default;

    // arguments: the whole argument vector, the program path first.
    void parse(const std::vector<std::string>& arguments);
    // The empty text for a key that is absent.
    std::string get(const std::string& key) const;
    // The key was given, with a value or at the end.
    bool has(const std::string& key) const { return m_options.count(key) != 0; }

private:
    std::map<std::string, std::string> m_options;
};
}
