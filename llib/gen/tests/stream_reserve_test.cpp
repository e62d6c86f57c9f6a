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

// Room filled in place grows the block as writes grow it and keeps what was written; only what
// Advance passes counts; a room too large to have is null and changes nothing.
TEST(OutputStreamByteArray, RoomIsFilledInPlace)
{
    LSizedArray<unsigned char> out;
    {
        LOutputStreamByteArray stream(out);
        LProcessInterfaceVoid quiet;
        ASSERT_EQ(stream.Write(quiet, "head", 4), LProcessResultSuccess);
        unsigned char* room = stream.Room(10);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room, out.data + 4);
        EXPECT_EQ(stream.capacity, 14u);
        memcpy(room, "0123456789", 10);
        stream.Advance(6);  // four bytes of the room left unused
        EXPECT_EQ(out.size, 10u);
        EXPECT_EQ(stream.Tell64(), 10u);
        room = stream.Room(100);  // beyond the block: it grows, by half again at least
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(stream.capacity, 110u);
        EXPECT_EQ(memcmp(out.data, "head012345", 10), 0);
        memset(room, 7, 100);
        stream.Advance(100);
        room = stream.Room(1);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(stream.capacity, 165u);
        EXPECT_EQ(stream.Room(UINT64_MAX), nullptr);
        EXPECT_EQ(stream.capacity, 165u);
        ASSERT_EQ(stream.Write(quiet, "tail", 4), LProcessResultSuccess);
    }
    ASSERT_EQ(out.size, 114u);
    EXPECT_EQ(memcmp(out.data, "head012345", 10), 0);
    EXPECT_EQ(out.data[109], 7);
    EXPECT_EQ(memcmp(out.data + 110, "tail", 4), 0);
}
