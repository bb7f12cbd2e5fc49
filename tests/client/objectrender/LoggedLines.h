#pragma once

#include "tests/engine/log/MessageRecorder.h"

#include <string>

// How many of the messages logged so far hold the text.
inline int countLogged(ZEPH::MessageRecorder& recorder, const std::string& text)
{
    int count = 0;
    for (const auto& message : recorder.messages())
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}
