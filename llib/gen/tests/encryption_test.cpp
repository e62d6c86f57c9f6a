/*
 * Checks LBlowFish against published answers and against itself. Key and block text goes through
 * Bytes into raw bytes, Word packs those into the two 32-bit halves the cipher works on in place,
 * and Hex turns the halves back into text, so a failed comparison prints readable blocks. SetKey
 * has to come before the first block, because both directions work from the tables it fills.
 */
#include "llib/gen/encryption.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The first byte becomes the highest: 01 23 45 67 gives 0x01234567 on a host of either byte order.
// The casts come before the shifts because a byte promotes to signed int, where 0xFF << 24 does
// not fit.
uint32_t Word(const unsigned char* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// Hex text to bytes; returns the count.
size_t Bytes(const char* hex, unsigned char* out)
{
    size_t n = 0;
    // Takes whole pairs, so an odd last digit is dropped. The output gets no terminator and must
    // have room for half the text length.
    for (; hex[0] && hex[1]; hex += 2) {
        unsigned v = 0;
        // The width of 2 keeps sscanf from running on into the next pair.
        sscanf(hex, "%2x", &v);
        out[n++] = (unsigned char)v;
    }
    return n;
}

std::string Hex(uint32_t left, uint32_t right)
{
    // Sixteen digits and the terminator. The padding keeps leading zeros and the digits are upper
    // case, as in the tables, because blocks are compared as text.
    char text[17];
    snprintf(text, sizeof text, "%08X%08X", unsigned(left), unsigned(right));
    return text;
}

std::string Encipher(const LBlowFish& cipher, const char* plainHex)
{
    // Needs exactly 16 hex digits: fewer would leave bytes of the block unset, more would run past
    // it.
    unsigned char plain[8];
    Bytes(plainHex, plain);
    uint32_t left = Word(plain), right = Word(plain + 4);
    cipher.Blowfish_encipher(&left, &right);
    return Hex(left, right);
}

}  // namespace

TEST(BlowFish, MatchesEcbVectors)
{
    // The published ECB vectors, less the two whose keys hold a zero byte (a key is a C string).
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    static const Case kCases[] = {
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
        {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
        {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
        {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
        {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
        {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
        {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
        {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
        {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
        {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
        {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
        {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
        {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
        {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
        {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
        {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
        {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
        {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
        {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
        {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
        {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        // Eight key bytes and a zero to end them, since SetKey is given no length.
        char key[9] = {};
        Bytes(c.key, reinterpret_cast<unsigned char*>(key));
        LBlowFish cipher;
        cipher.SetKey(key);
        EXPECT_EQ(Encipher(cipher, c.plain), c.cipher);

        unsigned char block[8];
        Bytes(c.cipher, block);
        uint32_t left = Word(block), right = Word(block + 4);
        // Starts from the table's cipher text and not from the result above, so deciphering is
        // checked independently of enciphering.
        cipher.Blowfish_decipher(&left, &right);
        EXPECT_EQ(Hex(left, right), c.plain);
    }
}

TEST(BlowFish, CyclesKeysOfAnyLength)
{
    // The published variable-key vectors: prefixes of one key, plaintext FEDCBA9876543210.
    // Prefixes up to 16 bytes; the 17th byte of that key is zero.
    static const char* const kCiphers[16] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
        "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
        "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
        "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
    };
    // Holds no terminator, so it can't be passed as a key itself; the loop copies each prefix into
    // a zeroed buffer.
    unsigned char full[16];
    Bytes("F0E1D2C3B4A5968778695A4B3C2D1E0F", full);
    for (size_t n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        // One byte more than the longest prefix, so a zero still follows the key at n = 16.
        char key[17] = {};
        memcpy(key, full, n);
        LBlowFish cipher;
        cipher.SetKey(key);
        EXPECT_EQ(Encipher(cipher, "FEDCBA9876543210"), kCiphers[n - 1]);
    }
}

TEST(BlowFish, DecipherUndoesEncipher)
{
    const char* const keys[] = {"k", "mintycloverfox847", "a key much longer than the seventy-two bytes the schedule can use, "
                                                          "so its tail is never read"};
    // Includes a block with just the top bit of one half and the low bit of the other, where
    // swapped halves would show.
    const uint32_t blocks[][2] = {{0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0x01234567u, 0x89ABCDEFu}, {0x80000000u, 1}};
    for (const char* key : keys) {
        LBlowFish cipher;
        cipher.SetKey(key);
        for (const auto& block : blocks) {
            SCOPED_TRACE(std::string(key) + " " + Hex(block[0], block[1]));
            uint32_t left = block[0], right = block[1];
            cipher.Blowfish_encipher(&left, &right);
            // Without this check, two functions that do nothing would pass the round trip.
            EXPECT_NE(Hex(left, right), Hex(block[0], block[1]));
            cipher.Blowfish_decipher(&left, &right);
            EXPECT_EQ(Hex(left, right), Hex(block[0], block[1]));
        }
    }
}

TEST(BlowFish, EmptyKeyLeavesTheScheduleAndANewKeyStartsAfresh)
{
    // The expected block comes from an object keyed once, so traces of an earlier key in the
    // second object would show as a difference.
    LBlowFish reference;
    reference.SetKey("secret");
    const std::string expected = Encipher(reference, "0123456789ABCDEF");

    LBlowFish cipher;
    cipher.SetKey("something else first");
    cipher.SetKey("secret");  // the tables are reset before the key goes in
    EXPECT_EQ(Encipher(cipher, "0123456789ABCDEF"), expected);

    // Empty and null keys are ignored, not treated as errors: the tables of "secret" stay in use
    // and give the same block.
    cipher.SetKey("");
    EXPECT_EQ(Encipher(cipher, "0123456789ABCDEF"), expected);
    cipher.SetKey(nullptr);
    EXPECT_EQ(Encipher(cipher, "0123456789ABCDEF"), expected);
}
