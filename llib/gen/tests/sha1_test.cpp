/*
 * Checks SHA-1 and HMAC-SHA-1 against fixed digests: input given whole and in pieces, lengths
 * around the 64-byte block edge, and calls made after the digest was taken. DigestHex and BytesHex
 * turn results into lowercase hex so that a failed comparison prints something readable. Taking a
 * digest does not use the hash up, and the tests rely on this: they ask the same object again to
 * show that an empty or refused call left it intact.
 */
#include "llib/gen/sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The conventional big-endian hex form of a digest taken as host-order words.
std::string DigestHex(LSha1& hash)
{
    uint32_t words[5] = {};
    // A refusal becomes a text that no 40-digit hex string can equal, so the comparison in the
    // test fails instead of comparing zeros.
    if (!hash.GetDigest(words, sizeof words)) return "corrupted";
    char text[41];
    // Each word takes eight digits and a terminator, hence 9. The next word overwrites that
    // terminator, and the last one lands on text[40], the end of the array.
    for (int i = 0; i < 5; ++i) snprintf(text + i * 8, 9, "%08x", unsigned(words[i]));
    return text;
}

std::string BytesHex(const unsigned char* bytes, size_t n)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// Makes input by formula: byte i is i * mul + add, cut to eight bits. With 7 and 3 it starts 3,
// 10, 17. The expected digests belong to these exact factors, so changing the formula invalidates
// them.
std::vector<unsigned char> Pattern(size_t n, unsigned mul, unsigned add)
{
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = (unsigned char)((i * mul + add) & 0xFF);
    return bytes;
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace

TEST(Sha1, MatchesFipsAndRfcVectors)
{
    struct Case {
        const char* what;
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"01234567 x 80", Repeat("01234567", 80), "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LSha1 whole;
        whole.Update(c.input.data(), c.input.size());
        EXPECT_EQ(DigestHex(whole), c.digest);

        // The same bytes in uneven pieces that straddle the block edges.
        LSha1 pieces;
        // Piece sizes run 1, 4, 13, 40, 121, 364, 84 and so on. The final + 1 keeps the step from
        // becoming zero, which would loop forever. Empty input skips the loop, so there the digest
        // of a hash that was never fed is checked.
        size_t at = 0, step = 1;
        while (at < c.input.size()) {
            const size_t n = std::min(step, c.input.size() - at);
            pieces.Update(c.input.data() + at, n);
            at += n;
            step = step * 3 % 1009 + 1;
        }
        EXPECT_EQ(DigestHex(pieces), c.digest);
    }
}

TEST(Sha1, PadsAtBlockBoundaries)
{
    // Around 56 bytes the length no longer fits the last block and an extra block is needed.
    struct Case {
        size_t length;
        const char* digest;
    };
    // The padding takes one marker byte and eight length bytes: 55 + 1 + 8 = 64 just fills one
    // block, while 56 needs a second. In the same way 119 fills two blocks and 120 needs a third.
    const Case cases[] = {
        {55, "ddf57317ef34bfee3b6df83d359098930eb278bc"},  {56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369"},
        {57, "11a02dcf95859677a62e75024067c22b165d890f"},  {63, "c55856749bef509bdfe6bfebfc7bf4e793e82132"},
        {64, "bede92be29c3874e1b54ddc77988d606fc857a8e"},  {65, "b05a80522b053d6dc7e0a517d0e70212c7dad11f"},
        {119, "504e27376a6e0f0dba8295b85cb25dc4dfa17d23"}, {120, "82134b02fb3f702491be9bed581eeab59334acb2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::vector<unsigned char> bytes = Pattern(c.length, 7, 3);
        LSha1 hash;
        hash.Update(bytes.data(), bytes.size());
        EXPECT_EQ(DigestHex(hash), c.digest);
    }
}

TEST(Sha1, DataAfterDigestCorruptsTheHash)
{
    LSha1 hash;
    hash.Update("abc", 3);
    EXPECT_EQ(DigestHex(hash), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Taking it again gives the same digest: the padding is applied once.
    EXPECT_EQ(DigestHex(hash), "a9993e364706816aba3e25717850c26c9cd0d89d");

    hash.Update("", 0);  // nothing added, nothing spoilt
    EXPECT_EQ(DigestHex(hash), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // Once the padding is in, a further byte cannot continue the message, so the next GetDigest
    // has to refuse. The words start as 1 to 5 to show that a refusal leaves the destination
    // alone.
    hash.Update("d", 1);
    uint32_t words[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(hash.GetDigest(words, sizeof words));
    EXPECT_EQ(words[0], 1u);  // nothing written
    EXPECT_EQ(words[4], 5u);
}

TEST(Sha1, RefusesADestinationTooSmall)
{
    LSha1 hash;
    hash.Update("abc", 3);
    // One byte less than the 20 a digest needs. The refusal may neither write a part of the digest
    // nor spoil the hash, which still gives the right digest afterwards.
    unsigned char small[19] = {};
    EXPECT_FALSE(hash.GetDigest(small, sizeof small));
    EXPECT_EQ(BytesHex(small, sizeof small), std::string(38, '0'));
    EXPECT_EQ(DigestHex(hash), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(HmacSha1, MatchesRfc2202Vectors)
{
    struct Case {
        const char* what;
        std::string key;
        std::string data;
        const char* digest;
    };
    std::string key25;
    for (int i = 1; i <= 25; ++i) key25 += char(i);
    // The 80-byte keys are longer than the 64-byte block, so HMAC hashes them first; the shorter
    // keys are padded with zeros instead.
    const Case cases[] = {
        {"1", std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"2", "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"3", std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"4", key25, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {"5", std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {"6: 80-byte key", std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {"7: 80-byte key, long data", std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Room for 20 digest bytes, the terminating zero and one guard byte. The 0xEE fill makes a
        // zero at out[20] proof that it was written.
        unsigned char out[22];
        memset(out, 0xEE, sizeof out);
        LHMACSHA(c.data.data(), c.data.size(), c.key.data(), c.key.size(), out);
        EXPECT_EQ(BytesHex(out, 20), c.digest);
        EXPECT_EQ(out[20], 0);     // the terminating byte
        EXPECT_EQ(out[21], 0xEE);  // and nothing past it
    }
}

TEST(HmacSha1, SignsLongMessagesInFull)
{
    // Reference digests from: openssl dgst -sha1 -hmac "vellumgraph-key"
    struct Case {
        size_t length;
        const char* digest;
    };
    const Case cases[] = {
        {4032, "610bd85b92c88fc0639f84505e9499a32f93e083"},
        {5000, "7d1a46988d48ba7cbd26ac33a362ac9a54459ca8"},
        {100000, "1475eaa58024a1db63f3149abedea034e3be1e50"},
    };
    const std::string key = "vellumgraph-key";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::vector<unsigned char> message = Pattern(c.length, 31, 7);
        // The least LHMACSHA may be given: 20 digest bytes and the terminating zero.
        unsigned char out[21];
        LHMACSHA(message.data(), message.size(), key.data(), key.size(), out);
        EXPECT_EQ(BytesHex(out, 20), c.digest);
    }
}
