// SHA-1 (FIPS 180-1) and HMAC-SHA1 (RFC 2104).
#pragma once

#include <cstddef>
#include <cstdint>

class LSha1 {
public:
    LSha1();

    // Adds bytes. Adding after the digest was taken marks the hash corrupted and adds nothing.
    void Update(const void* data, size_t length);

    // Pads the message on first use, then writes the five hash words to destination as
    // host-order 32-bit integers (byte-swap them for the usual big-endian digest). Writes
    // nothing and returns false when the hash is corrupted or size is below 20 bytes.
    [[nodiscard]] bool GetDigest(void* destination, size_t size);

    static constexpr size_t kDigestSize = 20;

private:
    void PadMessage();
    void ProcessMessageBlock();

    uint32_t intermediateHash[5];
    uint32_t lengthLow;   // message length in bits
    uint32_t lengthHigh;
    uint8_t block[64];
    uint16_t blockIndex;  // next free byte of block
    bool computed;
    bool corrupted;
};

// HMAC-SHA1 of message under key. Writes the 20 digest bytes in big-endian order followed by
// one 0 byte: output must hold at least 21 bytes. A key longer than 64 bytes is hashed first.
void LHMACSHA(const void* message, size_t messageLength, const void* key, size_t keyLength, unsigned char* output);
