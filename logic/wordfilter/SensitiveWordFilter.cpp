#include "logic/wordfilter/SensitiveWordFilter.h"

#include "engine/resource/FileResourceManager.h"

#include <algorithm>
#include <cctype>

namespace QUADRON
{
namespace
{
const char* const SensitiveWordListPath = "Media/Setting/words.txt";

char lowerByte(char byte) { return static_cast<char>(std::tolower(static_cast<unsigned char>(byte))); }

ZEPH::String lowerCasedWord(const ZEPH::String& text, std::size_t from)
{
    ZEPH::String lowered = text.substr(from);
    for (char& byte : lowered)
        byte = lowerByte(byte);
    return lowered;
}

bool isWordBoundary(char byte)
{
    const unsigned char value = static_cast<unsigned char>(byte);
    return value < 0x80 && (std::ispunct(value) != 0 || value == ' ');
}

// The text being filtered, split a little past the scan: the part before the split in order
// with its lower-cased copy, the rest reversed. A change near the scan moves only the few
// characters between it and the split, not the whole rest of the text.
class SplitText
{
public:
    explicit SplitText(const ZEPH::String& text) : m_back(text.rbegin(), text.rend()) {}

    std::size_t size() const { return m_front.size() + m_back.size(); }
    // Moves the split to end, or to the text's end when it is shorter.
    void splitAt(std::size_t end)
    {
        while (m_front.size() < end && !m_back.empty())
        {
            m_front.push_back(m_back.back());
            m_frontLowered.push_back(lowerByte(m_back.back()));
            m_back.pop_back();
        }
    }
    std::size_t frontSize() const { return m_front.size(); }
    const char* frontLowered() const { return m_frontLowered.data(); }
    char at(std::size_t index) const { return m_front[index]; }
    // A change inside the front part.
    void replace(std::size_t at, std::size_t length, const char* with)
    {
        for (std::size_t index = m_front.size(); index > at + length; --index)
            m_back.push_back(m_front[index - 1]);
        m_front.resize(at);
        m_frontLowered.resize(at);
        m_front += with;
        m_frontLowered += with;
    }
    ZEPH::String joined()
    {
        splitAt(size());
        return m_front;
    }

private:
    ZEPH::String m_front;
    ZEPH::String m_frontLowered;
    ZEPH::String m_back;
};
}

SensitiveWordFilter::SensitiveWordFilter()
{
    loadWordList();
}

bool SensitiveWordFilter::loadWordList()
{
    ZEPH::String text;
    if (ZEPH::FileResourceManager* resources = ZEPH::FileResourceManager::Instance())
        resources->readFileInGame(SensitiveWordListPath, text);
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == ZEPH::String::npos)
            end = text.size();
        addWord(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

void SensitiveWordFilter::addWord(const ZEPH::String& word)
{
    if (word.empty())
        return;
    ZEPH::String prepared = word;
    const std::size_t carriageReturn = prepared.rfind('\r');
    if (carriageReturn != ZEPH::String::npos)
        prepared.erase(carriageReturn, 1);
    prepared = lowerCasedWord(prepared, 0);
    if (prepared.empty())
        return;
    if (prepared.front() == '*')
        m_leftBoundWords.insert(prepared.substr(1));
    else if (prepared.back() == '*')
        m_rightBoundWords.insert(prepared.substr(0, prepared.size() - 1));
    else
        m_plainWords.insert(prepared);
}

bool SensitiveWordFilter::filter(ZEPH::String& text)
{
    // No search reads past the longest word, nor a boundary test past the character after it.
    const std::size_t reach =
        std::max({m_plainWords.longestWord(), m_rightBoundWords.longestWord(), m_leftBoundWords.longestWord()});
    SplitText work(text);
    bool replaced = false;
    std::size_t position = 0;
    while (position < work.size())
    {
        work.splitAt(position + reach + 1);
        const char* rest = work.frontLowered() + position;
        const std::size_t restLength = work.frontSize() - position;
        if (m_plainWords.search(rest, restLength) == nullptr)
        {
            ++position;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(m_plainWords.getMatchCount()) + 1;
        const bool rightBound = m_rightBoundWords.search(rest, restLength) != nullptr;
        const bool leftBound = m_leftBoundWords.search(rest, restLength) != nullptr;
        const std::size_t end = position + length;
        const bool endsAtBoundary = end >= work.size() || isWordBoundary(work.at(end));
        const bool startsAtBoundary = position == 0 || isWordBoundary(work.at(position - 1));
        if ((!rightBound || endsAtBoundary) && (!leftBound || startsAtBoundary))
        {
            work.replace(position, length, "**");
            replaced = true;
            // The scan starts again from position 1 after each change, as it always has; but
            // before the positions whose reads reach the change every answer stays as it was,
            // so it goes back only that far. A long text of many matches takes linear time.
            position = std::max<std::size_t>(1, position > reach ? position - reach : 0);
            continue;
        }
        ++position;
    }
    m_plainWords.resetMatchCount();
    if (replaced)
        text = work.joined();
    return replaced;
}

void SensitiveWordFilter::clear()
{
    m_plainWords = WordTrie();
    m_rightBoundWords = WordTrie();
    m_leftBoundWords = WordTrie();
}

ZEPH::String SensitiveWordFilter::filterCopy(const ZEPH::String& text)
{
    ZEPH::String copy = text;
    filter(copy);
    return copy;
}

bool SensitiveWordFilter::containsSensitiveWord(const ZEPH::String& text)
{
    ZEPH::String copy = text;
    return filter(copy);
}
}
