// The bodies of the XML, JSON and CSV reader fuzzers, shared with the tests that replay the
// inputs kept from them.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "llib/gen/csv.h"
#include "llib/gen/json.h"
#include "llib/gen/xml.h"

namespace vgfuzz {

inline void FuzzXML(const uint8_t* data, size_t size)
{
    // The loader gets no length, so the bytes are copied into a string that supplies the closing
    // zero; a zero byte inside the input ends the text early.
    const std::string text(reinterpret_cast<const char*>(data), size);
    LProcessInterfaceVoid job;
    LXMLDocument doc;
    char error[260];
    (void)doc.LoadFromText(job, text.c_str(), error);
    if (strlen(error) >= sizeof error) abort();
    // A copy writes what the original writes, with and without line structure.
    LXMLDocument copy;
    // The load result is ignored, so the copy and the checks below also run on whatever a failed
    // load left in the document.
    LListCopy(copy.children, doc.children);
    for (int indent : {0, -1}) {
        LStringLongTemplate<char> a, b;
        for (const LXMLElement* n = doc.children.head; n; n = n->next) (void)n->SaveToBuffer(a, indent);
        for (const LXMLElement* n = copy.children.head; n; n = n->next) (void)n->SaveToBuffer(b, indent);
        // Lengths are compared first, so memcmp never reads past the shorter buffer.
        if (a.length != b.length || memcmp(a.GetBuffer(), b.GetBuffer(), a.length) != 0) abort();
        // What the writer wrote reads again.
        LXMLDocument again;
        (void)again.LoadFromText(job, a.GetBuffer(), error);
    }
    // Elements without an id attribute are keyed by their name, so siblings can share a key and
    // exercise repeated insertion.
    LMap<LStringLongTemplate<char>, LXMLElement> ids;
    for (const LXMLElement* n = doc.children.head; n; n = n->next)
        if (n->name) ids.SetValue(n->attributes.GetString("id", n->name), *n);
}

inline uint64_t FuzzJSONWalk(const LJSONValueTemplate<char>& v, int depth)
{
    // The root is depth 0, so a value at depth 300 passes and one at 301 aborts.
    if (depth > 300) abort();
    uint64_t count = 1 + v.text.length;
    for (uint64_t i = 0; i < v.items.size; ++i) count += FuzzJSONWalk(v.items.data[i], depth + 1);
    for (const LJSONValueNamedTemplate<char>* m = v.members.head; m; m = m->next) {
        if (strlen(m->name) >= LJSONValueNamedTemplate<char>::kNameSize) abort();
        count += FuzzJSONWalk(*m, depth + 1);
    }
    return count;
}

inline void FuzzJSON(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LJSONValueReaderTemplate<char> reader;
    LJSONValueNamedTemplate<char> root;
    LProcessInterfaceVoid job;
    const LProcessResult result = reader.Read(job, root, text.c_str());
    // Malformed input may fail, but any third result aborts. The tree is walked after a failure
    // too, so a partial root must still be traversable.
    if (result != LProcessResultSuccess && result != LProcessResultFailure) abort();
    (void)FuzzJSONWalk(root, 0);
}

// The reader takes a path: the input goes into an anonymous memory file.
inline void FuzzCSV(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("csv", MFD_CLOEXEC);
    if (fd < 0) return;
    size_t done = 0;
    // A write may accept fewer bytes than asked, so it resumes at the offset reached; on an error
    // the reader gets just the prefix.
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    {
        // Opening this path starts at offset 0, although the writes moved fd to the end. The inner
        // scope destroys the reader before fd is closed.
        LCSVFileReader reader(path, 0);
        for (int rows = 0; !reader.IsAtEnd() && rows < 100000; reader.Next(), ++rows) {
            if (strlen(reader.GetRow()) > LCSVFileReader::kMaxLineLength) abort();
            LCSVReaderRow cells(reader.GetRow());
            char column[260];
            // The cap ends the loop even if a read makes no progress.
            for (int c = 0; !cells.IsAtEnd() && c < 100000; ++c) {
                (void)cells.GetCol(column);
                if (strlen(column) > 259) abort();
            }
        }
    }
    close(fd);
}

}  // namespace vgfuzz
