/*
 * Checks the Base64 encoder and decoder against published vectors, the line layout, the length
 * estimate and input with foreign characters. Two helpers turn the library's buffers into
 * std::string, so most tests compare plain strings or send data through both directions. A few
 * cases call the library directly, where the given length, a null pointer or the capacity of the
 * output is the point.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "llib/gen/list.h"
#include "llib/net/base64.h"

namespace {

std::string Encode(const std::string& data, unsigned flags)
{
    LStringLongTemplate<char> s;
    LBase64Encode<char>((const unsigned char*)data.data(), data.size(), s, flags);
    return std::string(s.GetBuffer(), s.length);
}

std::string Decode(const std::string& text)
{
    LSizedArray<unsigned char> bytes;
    // A refused decode is recorded as a failure without ending the test, so the comparison in the
    // caller still runs and shows what came out.
    EXPECT_TRUE(LBase64Decode(text.c_str(), text.size(), bytes));
    return std::string((const char*)bytes.data, bytes.size);
}

struct Vector {
    const char* data;
    const char* padded;
    const char* unpadded;
};
// RFC 4648, section 10.
const Vector kRfcVectors[] = {
    {"", "", ""},
    {"f", "Zg==", "Zg"},
    {"fo", "Zm8=", "Zm8"},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg"},
    {"fooba", "Zm9vYmE=", "Zm9vYmE"},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
};

TEST(Base64, EncodesRfcVectors)
{
    for (const Vector& v : kRfcVectors) {
        SCOPED_TRACE(v.data);
        EXPECT_EQ(Encode(v.data, 0), v.padded);
        EXPECT_EQ(Encode(v.data, kLBase64NoPadding), v.unpadded);
        // Turning off line breaks must not affect the padding; these texts encode to at most 8
        // characters, too short for a break anyway.
        EXPECT_EQ(Encode(v.data, kLBase64NoLineBreaks), v.padded);
    }
    EXPECT_EQ(Encode("abc", 0), "YWJj");
    EXPECT_EQ(Encode("ab", 0), "YWI=");
    EXPECT_EQ(Encode("ab", kLBase64NoPadding), "YWI");
}

TEST(Base64, DecodesRfcVectors)
{
    for (const Vector& v : kRfcVectors) {
        SCOPED_TRACE(v.data);
        EXPECT_EQ(Decode(v.padded), v.data);
        EXPECT_EQ(Decode(v.unpadded), v.data);
    }
}

TEST(Base64, MimeLineLayout)
{
    // 57 bytes are 19 groups of three and so fill a line of 76 characters. A full line gets its CR
    // LF even when nothing follows, hence 78.
    const std::string line57(57, 'x');
    const std::string one = Encode(line57, 0);
    ASSERT_EQ(one.size(), 78u);
    EXPECT_EQ(one.substr(76), "\r\n");
    EXPECT_EQ(one.find('\r'), 76u);

    const std::string two = Encode(line57 + "y", 0);
    // One full line of 78 and the 4 characters for "y"; the short last line has no break after it.
    ASSERT_EQ(two.size(), 82u);
    EXPECT_EQ(two.substr(76, 2), "\r\n");
    EXPECT_EQ(two.substr(78), "eQ==");

    const std::string full = Encode(line57 + line57, 0);
    ASSERT_EQ(full.size(), 156u);
    EXPECT_EQ(full.substr(76, 2), "\r\n");
    EXPECT_EQ(full.substr(154), "\r\n");

    EXPECT_EQ(Encode(line57 + line57, kLBase64NoLineBreaks).find('\r'), std::string::npos);
    EXPECT_EQ(Decode(two), line57 + "y");
}

TEST(Base64, RequiredLengthIsEnoughForEveryLength)
{
    for (unsigned flags = 0; flags < 4; ++flags) {
        for (uint64_t n = 0; n < 300; ++n) {
            SCOPED_TRACE(std::to_string(flags) + " / " + std::to_string(n));
            const std::string data(n, '\xA5');
            LStringLongTemplate<char> s;
            LBase64Encode<char>((const unsigned char*)data.data(), n, s, flags);
            EXPECT_LE(s.length, Base64EncodeGetRequiredLength(n, flags));
            const uint64_t reserved = Base64EncodeGetRequiredLength(n, flags) + 1;
            // Encoding must not have outgrown the first reservation, which is never below 260. A
            // required length of 99 expects a capacity of 260, one of 400 expects 401.
            EXPECT_EQ(s.capacity, reserved < 260 ? 260 : reserved);  // no growth while encoding
            EXPECT_EQ(Decode(std::string(s.GetBuffer(), s.length)), data);
        }
    }
}

TEST(Base64, DecodingSkipsOtherCharacters)
{
    EXPECT_EQ(Decode("YW Jj\r\n"), "abc");
    EXPECT_EQ(Decode("YWI="), "ab");
    // One character carries 6 bits, too few for a byte.
    EXPECT_EQ(Decode("Y"), "");
    EXPECT_EQ(Decode("Zm9vY"), "foo");  // a lone last character gives nothing
    EXPECT_EQ(Decode("Zm9vYm"), "foob");
    // Padding at the front is skipped like any foreign character and does not end the decoding.
    EXPECT_EQ(Decode("=\t*Zm9v"), "foo");
    LSizedArray<unsigned char> bytes;
    EXPECT_TRUE(LBase64Decode("Zm9vYmFy", 4, bytes));  // stops at the given length
    EXPECT_EQ(bytes.size, 3u);
    EXPECT_TRUE(LBase64Decode("Zm9v\0YmFy", 9, bytes));  // and at a NUL
    EXPECT_EQ(bytes.size, 3u);
    // The cast picks the char version of the template. A null text is accepted as empty, whatever
    // length is given.
    EXPECT_TRUE(LBase64Decode(static_cast<const char*>(nullptr), 5, bytes));
    EXPECT_EQ(bytes.size, 0u);
}

TEST(Base64, AllBytesRoundTrip)
{
    std::string data;
    // Covers the bytes from 128 up, which go wrong if a signed char is widened along the way. At
    // 256 bytes the default encoding also spans several lines.
    for (int i = 0; i < 256; ++i) data.push_back(char(i));
    EXPECT_EQ(Decode(Encode(data, 0)), data);
    EXPECT_EQ(Decode(Encode(data, kLBase64NoPadding | kLBase64NoLineBreaks)), data);
}

TEST(Base64, DecodeCharMatchesTheAlphabet)
{
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int c = -1; c < 256; ++c) {
        // strchr would find the terminator for 0 and yield 64, so 0 and -1 are sent to the
        // expected -1 without a search.
        const char* at = c > 0 ? std::strchr(alphabet, c) : nullptr;
        EXPECT_EQ(DecodeBase64Char(c), at ? int(at - alphabet) : -1) << c;
    }
}

TEST(Base64, FixedWriterKeepsWhatFits)
{
    char out[6];
    {
        // The limit of 5 leaves the NUL out, so the array needs 6. Of "Zm9vYmFy" the first five
        // characters remain, and the cut may fall inside a group of four.
        LFixedLengthStringWriterTemplate<char> writer(out, 5);
        LBase64Encode<char>((const unsigned char*)"foobar", 6, writer, 0);
    }
    EXPECT_STREQ(out, "Zm9vY");
}

}  // namespace
