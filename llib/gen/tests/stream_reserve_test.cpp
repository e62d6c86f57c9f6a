#include <gtest/gtest.h>

#include <cstring>

#include "llib/gen/stream.h"

// Room made in one piece keeps what was written and takes the writes that follow without
// another block; a room too large to have fails and changes nothing.
TEST(OutputStreamByteArray, ReserveKeepsBytesAndGrowsOnce)
{
    LSizedArray<unsigned char> out;
    {
        LOutputStreamByteArray stream(out);
        LProcessInterfaceVoid quiet;
        ASSERT_EQ(stream.Write(quiet, "head", 4), LProcessResultSuccess);
        ASSERT_TRUE(stream.Reserve(100000));
        EXPECT_EQ(stream.capacity, 100004u);
        const unsigned char* block = out.data;
        unsigned char chunk[1000];
        memset(chunk, 7, sizeof chunk);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(stream.Write(quiet, chunk, sizeof chunk), LProcessResultSuccess);
        EXPECT_EQ(out.data, block);
        ASSERT_TRUE(stream.Reserve(0));  // the block is full, and nothing more is asked
        EXPECT_EQ(out.data, block);
        EXPECT_FALSE(stream.Reserve(UINT64_MAX));
        EXPECT_EQ(out.data, block);
        ASSERT_EQ(stream.Write(quiet, "tail", 4), LProcessResultSuccess);
    }
    ASSERT_EQ(out.size, 4u + 100000u + 4u);
    EXPECT_EQ(memcmp(out.data, "head", 4), 0);
    EXPECT_EQ(out.data[4 + 99999], 7);
    EXPECT_EQ(memcmp(out.data + 100004, "tail", 4), 0);
}
