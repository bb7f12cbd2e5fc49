#pragma once

// A file codec for one kind of value at one path.
template <typename Value>
class DataStreamBase
{
public:
    virtual ~DataStreamBase() = default;
    // False for a missing file or one refused in part.
    virtual bool readData(Value& value) = 0;
    virtual bool writeData(const Value& value) = 0;
};
