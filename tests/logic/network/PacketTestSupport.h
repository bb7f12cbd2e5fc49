/*
 * Gives the packet tests helpers that turn streams to hex text and back, check the text of a
 * thrown logic error and run a shell command.
 */
#pragma once

#include "platform/rudp/BitStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>

namespace PacketTests
{
inline std::string hexOf(const RakNet::BitStream& stream, const char* separator = " ")
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Counts used bytes, so a partly filled last one is printed whole: 17 bits give three pairs.
    for (RakNet::BitSize_t i = 0; i < stream.GetNumberOfBytesUsed(); ++i)
    {
        if (i != 0)
            text += separator;
        text += digits[stream.GetData()[i] >> 4];
        text += digits[stream.GetData()[i] & 15];
    }
    return text;
}

// A received stream of the bytes given in hex, blanks ignored.
inline RakNet::BitStream streamOf(const std::string& hex)
{
    std::string bytes;
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits += c;
    // Takes whole pairs; a lone last digit is left out, and a pair that does not start as a hex
    // number makes stoi throw.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return RakNet::BitStream(reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<std::uint32_t>(bytes.size()));
}

inline void expectLogicError(const std::function<void()>& action, const std::string& text)
{
    try
    {
        action();
        ADD_FAILURE() << "no failure; expected \"" << text << "\"";
    }
    catch (const std::logic_error& error)
    {
        // The whole text must match. Exceptions not derived from std::logic_error pass through to
        // the caller.
        EXPECT_EQ(std::string(error.what()), text);
    }
}

// The command's standard output; true when it exited with 0.
inline bool runCommand(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, read);
    // Reading to the end comes first: a child still writing when pclose closes the pipe could be
    // ended by a signal, which counts as failure below.
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}
