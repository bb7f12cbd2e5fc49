#include "engine/memory/AllocatedObject.h"
#include "engine/memory/MallocBinned.h"
#include "engine/memory/EngineMemory.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
class Sample : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    explicit Sample(int value)
        : m_nValue(value)
    {
    }
    int m_nValue;
    char m_padding[200] = {};
};

class alignas(128) AlignedSample : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    char m_bytes[128] = {};
};

std::uint64_t engineBlockSize(const void* pointer)
{
    std::uint64_t blockSize = 0;
    return createGlobalMalloc()->BlockSizeOf(const_cast<void*>(pointer), blockSize) ? blockSize : 0;
}

TEST(AllocatedObject, NewAndDeleteGoThroughTheEngineAllocator)
{
    Sample* sample = new Sample(7);
    EXPECT_EQ(7, sample->m_nValue);
    EXPECT_EQ(224u, engineBlockSize(sample));
    delete sample;

    Sample* samples = new Sample[3]{Sample(1), Sample(2), Sample(3)};
    EXPECT_GE(engineBlockSize(samples), 3 * sizeof(Sample));
    EXPECT_EQ(3, samples[2].m_nValue);
    delete[] samples;
}

class SampleBase : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    virtual ~SampleBase() = default;
};

class LargerSample : public SampleBase
{
public:
    char m_bytes[300] = {};
};

// Delete passes the size of the object's own class, even through a base, and the block goes
// back to that size's class: the next object of the class gets it.
TEST(AllocatedObject, DeleteThroughABaseGivesTheBlockBackToItsClass)
{
    SampleBase* sample = new LargerSample;
    const void* block = sample;
    delete sample;
    auto* next = new LargerSample;
    EXPECT_EQ(block, next);
    delete next;
}

TEST(AllocatedObject, OverAlignedClassGetsItsAlignment)
{
    auto* sample = new AlignedSample;
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(sample) % 128);
    EXPECT_EQ(128u, engineBlockSize(sample));
    delete sample;
}

class alignas(64) LineAlignedSample : public SampleBase
{
public:
    char m_bytes[1000] = {};
};

// The delete of an over-aligned class passes its size and alignment (the debug build checks the
// class they give against the block's), even through a base.
TEST(AllocatedObject, DeleteOfAnOverAlignedClassGivesTheBlockBackToItsClass)
{
    SampleBase* sample = new LineAlignedSample;
    const void* block = sample;
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % 64);
    delete sample;
    auto* next = new LineAlignedSample;
    EXPECT_EQ(block, next);
    delete next;
}

TEST(CategorisedAllocPolicy, IgnoresCategoryAndSourcePosition)
{
    void* block = CategorisedAllocPolicy::allocate(40, 3, "file.cpp", 12);
    EXPECT_EQ(48u, engineBlockSize(block));
    CategorisedAllocPolicy::deallocate(block);
}
}
}
