/*
 * Computes SHA-1 digests incrementally and builds HMAC-SHA1 on top of them. Input collects in a
 * 64-byte block, and each full block is folded into five 32-bit state words. Feed data first, then
 * ask for the digest: the first successful request pads and closes the hash, and adding bytes
 * after that marks it corrupted, so later requests fail. The HMAC code runs two such hashes, the
 * second over the first one's result.
 */
#include "llib/gen/sha1.h"

#include <cstring>

static inline uint32_t LSha1Rotate(uint32_t word, unsigned bits)
{
    // Needs bits from 1 to 31, since a count of 0 would shift by 32, which is undefined.
    return (word << bits) | (word >> (32u - bits));
}

LSha1::LSha1()
    : intermediateHash{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u},
      lengthLow(0),
      lengthHigh(0),
      block{},
      blockIndex(0),
      computed(false),
      corrupted(false)
{
}

void LSha1::Update(const void* data, size_t length)
{
    // Tested before the computed flag, so an empty update after the digest does no harm.
    if (length == 0) return;
    if (computed) {
        corrupted = true;
        return;
    }
    if (corrupted) return;

    // The bit count is 64 bits wide; a message longer than that cannot be hashed.
    const uint64_t bitsBefore = (uint64_t(lengthHigh) << 32) | lengthLow;
    const uint64_t maxBytes = UINT64_MAX / 8u;
    // The length is checked first so that multiplying it by 8 cannot wrap in the second test.
    if (uint64_t(length) > maxBytes || bitsBefore > UINT64_MAX - uint64_t(length) * 8u) {
        corrupted = true;
        return;
    }
    const uint64_t bits = bitsBefore + uint64_t(length) * 8u;
    lengthLow = uint32_t(bits);
    lengthHigh = uint32_t(bits >> 32);

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (length > 0) {
        // With 60 bytes buffered and 10 arriving, 4 complete the block and the other 6 start the
        // next one.
        size_t take = 64u - blockIndex;
        if (take > length) take = length;
        memcpy(block + blockIndex, bytes, take);
        blockIndex = uint16_t(blockIndex + take);
        bytes += take;
        length -= take;
        if (blockIndex == 64) ProcessMessageBlock();
    }
}

// Repeated calls return the same digest, as padding runs only once. The words are copied in host
// byte order; LSha1DigestBigEndian gives the byte order HMAC needs.
bool LSha1::GetDigest(void* destination, size_t size)
{
    if (corrupted || size < kDigestSize) return false;
    if (!computed) {
        PadMessage();
        memset(block, 0, sizeof block);  // the message is not kept once hashed
        lengthLow = 0;
        lengthHigh = 0;
        computed = true;
    }
    memcpy(destination, intermediateHash, kDigestSize);
    return true;
}

void LSha1::PadMessage()
{
    // 0x80, zeros, then the 64-bit big-endian bit length in the last 8 bytes of a block;
    // an extra block when fewer than 8 bytes are left after the 0x80.
    block[blockIndex++] = 0x80;
    // A 55-byte message leaves the index at 56 and fits one block; 56 bytes leave it at 57, so
    // this block is zero-filled and hashed, which resets the index to 0 for the next.
    if (blockIndex > 56) {
        while (blockIndex < 64) block[blockIndex++] = 0;
        ProcessMessageBlock();
    }
    while (blockIndex < 56) block[blockIndex++] = 0;
    block[56] = uint8_t(lengthHigh >> 24);
    block[57] = uint8_t(lengthHigh >> 16);
    block[58] = uint8_t(lengthHigh >> 8);
    block[59] = uint8_t(lengthHigh);
    block[60] = uint8_t(lengthLow >> 24);
    block[61] = uint8_t(lengthLow >> 16);
    block[62] = uint8_t(lengthLow >> 8);
    block[63] = uint8_t(lengthLow);
    ProcessMessageBlock();
}

void LSha1::ProcessMessageBlock()
{
    static const uint32_t kConstants[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = uint32_t(block[t * 4]) << 24 | uint32_t(block[t * 4 + 1]) << 16 | uint32_t(block[t * 4 + 2]) << 8 |
               uint32_t(block[t * 4 + 3]);
    }
    for (int t = 16; t < 80; ++t) w[t] = LSha1Rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = intermediateHash[0], b = intermediateHash[1], c = intermediateHash[2], d = intermediateHash[3],
             e = intermediateHash[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20) f = (b & c) | (~b & d);
        else if (t < 40) f = b ^ c ^ d;
        else if (t < 60) f = (b & c) | (b & d) | (c & d);
        else f = b ^ c ^ d;
        // Uses the old a to e, so it must come before the shifts below. Sums wrap modulo 2^32, and
        // t / 20 picks the round constant: t = 45 gives index 2.
        const uint32_t temp = LSha1Rotate(a, 5) + f + e + w[t] + kConstants[t / 20];
        e = d;
        d = c;
        c = LSha1Rotate(b, 30);
        b = a;
        a = temp;
    }
    intermediateHash[0] += a;
    intermediateHash[1] += b;
    intermediateHash[2] += c;
    intermediateHash[3] += d;
    intermediateHash[4] += e;
    blockIndex = 0;
}

// --- HMAC-SHA1 ---

static void LSha1DigestBigEndian(LSha1& hash, uint8_t out[20])
{
    uint32_t words[5];
    if (!hash.GetDigest(words, sizeof words)) {
        memset(out, 0, 20);  // cannot happen for a fresh hash; keeps the output defined
        return;
    }
    for (int i = 0; i < 5; ++i) {
        out[i * 4] = uint8_t(words[i] >> 24);
        out[i * 4 + 1] = uint8_t(words[i] >> 16);
        out[i * 4 + 2] = uint8_t(words[i] >> 8);
        out[i * 4 + 3] = uint8_t(words[i]);
    }
}

// The output buffer must hold 21 bytes: the 20-byte MAC and a closing zero.
void LHMACSHA(const void* message, size_t messageLength, const void* key, size_t keyLength, unsigned char* output)
{
    uint8_t keyBlock[64] = {};
    if (keyLength > 64) {
        LSha1 keyHash;
        keyHash.Update(key, keyLength);
        // Fills the first 20 bytes; the other 44 stay zero, just as a short key is zero-padded.
        LSha1DigestBigEndian(keyHash, keyBlock);
    } else if (keyLength > 0) {
        memcpy(keyBlock, key, keyLength);
    }

    // The message goes through the hash as a stream, so any length is signed in full.
    uint8_t pad[64];
    for (int i = 0; i < 64; ++i) pad[i] = keyBlock[i] ^ 0x36u;
    LSha1 inner;
    inner.Update(pad, sizeof pad);
    inner.Update(message, messageLength);
    uint8_t innerDigest[20];
    LSha1DigestBigEndian(inner, innerDigest);

    for (int i = 0; i < 64; ++i) pad[i] = keyBlock[i] ^ 0x5Cu;
    LSha1 outer;
    outer.Update(pad, sizeof pad);
    outer.Update(innerDigest, sizeof innerDigest);
    LSha1DigestBigEndian(outer, output);
    output[20] = 0;

    memset(keyBlock, 0, sizeof keyBlock);
    memset(pad, 0, sizeof pad);
}
