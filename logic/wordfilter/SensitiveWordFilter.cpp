#include "logic/wordfilter/SensitiveWordFilter.h"

#include "engine/resource/FileResourceManager.h"

#include <cctype>

namespace QUADRON
{
namespace
{
const char* const SensitiveWordListPath = "Media/Setting/words.txt";

ZEPH::String lowerCasedWord(const ZEPH::String& text, std::size_t from)
{
    ZEPH::String lowered = text.substr(from);
    for (char& byte : lowered)
        byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
    return lowered;
}

bool isWordBoundary(char byte)
{
    const unsigned char value = static_cast<unsigned char>(byte);
    return value < 0x80 && (std::ispunct(value) != 0 || value == ' ');
}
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
    bool replaced = false;
    ZEPH::String lowered = lowerCasedWord(text, 0);
    std::size_t position = 0;
    while (position < text.size())
    {
        const char* rest = lowered.data() + position;
        const std::size_t restLength = lowered.size() - position;
        if (m_plainWords.search(rest, restLength) == nullptr)
        {
            ++position;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(m_plainWords.getMatchCount()) + 1;
        const bool rightBound = m_rightBoundWords.search(rest, restLength) != nullptr;
        const bool leftBound = m_leftBoundWords.search(rest, restLength) != nullptr;
        const std::size_t end = position + length;
        const bool endsAtBoundary = end >= text.size() || isWordBoundary(text[end]);
        const bool startsAtBoundary = position == 0 || isWordBoundary(text[position - 1]);
        if ((!rightBound || endsAtBoundary) && (!leftBound || startsAtBoundary))
        {
            text.replace(position, length, "**");
            lowered.replace(position, length, "**");
            replaced = true;
            position = 1;
            continue;
        }
        ++position;
    }
    m_plainWords.resetMatchCount();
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
