// A full walk over a container stream, shared by the fuzz harness and its regression test: every
// chunk is read as its type says, skipped, or read as another type, and blobs that hold a stream
// of their own are walked in turn.
#pragma once

#include <cstdint>

#include "llib/gen/sdf.h"

namespace vgfuzz {

// Nested streams inside blobs are followed this deep.
constexpr int kSDFNestedStreams = 8;

template <class Stream>
inline uint64_t WalkSDFChildren(LSDFReader<Stream>& reader, LSDFReaderChunkIterator<Stream>& it, int streams);

inline uint64_t WalkSDFBuffer(const uint8_t* data, size_t size, int streams)
{
    LInputStreamBuffer input(data, size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(input, 10)) return 0;
    LSDFReaderChunkIterator<LInputStreamBuffer> it(reader);
    const uint64_t seen = WalkSDFChildren(reader, it, streams);
    reader.Close();
    return seen;
}

template <class Stream>
inline uint64_t WalkSDFChildren(LSDFReader<Stream>& reader, LSDFReaderChunkIterator<Stream>& it, int streams)
{
    uint64_t seen = 0;
    for (; it.IsValid(); it.Next()) {
        ++seen;
        LSDFReaderChunk<Stream>& c = it.chunk;
        // The id decides between the read the type asks for, a skip and a mismatched read.
        switch (c.id % 3) {
        case 1:
            c.Skip();
            continue;
        case 2: {
            int32_t value = 0;
            (void)c.ReadInt(value);
            continue;
        }
        default:
            break;
        }
        switch (c.type) {
        case kLSDFTypeContainer: {
            LSDFReaderChunkIterator<Stream> inner(reader, c);
            seen += WalkSDFChildren(reader, inner, streams);
            break;
        }
        case kLSDFTypeBool: {
            bool value = false;
            (void)c.ReadBool(value);
            break;
        }
        case kLSDFTypeFloat: {
            float value = 0;
            (void)c.ReadFloat(value);
            break;
        }
        case kLSDFTypeString:
            if (c.id & 4) {
                char text[260];
                if (c.ReadString(text)) seen += text[0] != 0;
            } else {
                LStringLongTemplate<char> text;
                if (c.ReadString(text)) seen += text.GetLength();
            }
            break;
        case kLSDFTypeBlob: {
            LSizedArray<unsigned char> bytes;
            if (c.ReadData(bytes) && streams > 0) seen += WalkSDFBuffer(bytes.data, size_t(bytes.size), streams - 1);
            break;
        }
        default: {
            int32_t value = 0;
            (void)c.ReadInt(value);
            break;
        }
        }
    }
    return seen;
}

}  // namespace vgfuzz
