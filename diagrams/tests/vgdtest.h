// Helpers of the document file tests: a scratch folder, hand-built streams and loading them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "documentfile.h"
#include "documentmanager.h"
#include "documentview.h"
#include "llib/gen/sdf.h"
#include "llib/gen/settings.h"
#include "serialize.h"
#include "symbollib.h"
#include "variant_record.h"

using VgdWriter = LSDFWriter<LOutputStreamByteArray>;
using VgdFill = std::function<void(VgdWriter&)>;

// A complete stream of the given application version whose root children fill writes.
inline std::vector<unsigned char> VgdStream(const VgdFill& fill, uint16_t version = kKDStreamVersion)
{
    LSizedArray<unsigned char> bytes;
    {
        // The inner scope ends the writer and the stream before bytes is copied out, so the copy
        // is taken only after Close has run and both are gone.
        LOutputStreamByteArray stream(bytes);
        VgdWriter writer;
        EXPECT_TRUE(writer.Open(stream, kKDStreamApplicationId, version));
        fill(writer);
        // One check after fill covers the writes it made. It is EXPECT and not ASSERT because
        // ASSERT can only return from a void function; a failed build still hands back its bytes
        // and the test goes on.
        EXPECT_TRUE(writer.IsOk());
        writer.Close();
    }
    return std::vector<unsigned char>(bytes.data, bytes.data + bytes.size);
}

// The nested stream is a complete one with its own header, always at kKDStreamVersion whatever
// version the outer stream was opened with.
inline void VgdBlob(VgdWriter& w, uint16_t id, const VgdFill& fill)
{
    const std::vector<unsigned char> nested = VgdStream(fill);
    w.WriteBlob(id, nested.data(), nested.size());
}

// An object container around a kind chunk.
inline void VgdObject(VgdWriter& w, uint16_t kind, const VgdFill& fill, int32_t id = -1)
{
    w.StartContainer(0x1500);
    w.StartContainer(kind);
    fill(w);
    w.EndContainer(kind);
    // The id follows the closed kind chunk as its sibling inside the object container, so fill
    // must leave every container it started ended.
    w.WriteInt(0x1501, id);
    w.EndContainer(0x1500);
}

// Starts no container: the four values land in whichever one is open, so call it from the fill of
// a kind chunk.
inline void VgdFigure(VgdWriter& w, float x, float y, float hw = 5, float hh = 5)
{
    w.WriteFloat(0x1510, x);
    w.WriteFloat(0x1511, y);
    w.WriteFloat(0x1512, hw);
    w.WriteFloat(0x1513, hh);
}

inline void VgdPlainSymbol(VgdWriter& w, int32_t catalogue, int32_t index, float x, float y, int32_t id = -1)
{
    // The lambda may capture by reference since VgdObject runs it before returning.
    VgdObject(
        w, 0x1520,
        [&](VgdWriter& k) {
            k.WriteInt(0x1521, catalogue);
            k.WriteInt(0x1522, index);
            VgdFigure(k, x, y);
        },
        id);
}

// With points = 3 the entries hold (0, 0), (10, 0) and (20, 0). With no points or no texts the
// list containers are still written, just empty.
inline void VgdConnector(VgdWriter& w, int32_t a, int32_t b, int points, int32_t id = -1,
                         std::vector<int32_t> texts = {})
{
    VgdObject(
        w, 0x1530,
        [&](VgdWriter& k) {
            k.WriteInt(0x1531, 1);
            k.WriteInt(0x1532, a);
            k.WriteInt(0x1533, b);
            k.StartContainer(0x1600);
            for (int i = 0; i < points; ++i) {
                // The list and each entry in it share one id; only the nesting depth tells them
                // apart. The 0x1700 list below is built the same way.
                k.StartContainer(0x1600);
                k.WriteFloat(0x1601, float(i * 10));
                k.WriteFloat(0x1602, 0);
                k.EndContainer(0x1600);
            }
            k.EndContainer(0x1600);
            k.StartContainer(0x1700);
            for (int32_t t : texts) {
                k.StartContainer(0x1700);
                k.WriteInt(0x1701, t);
                k.WriteInt(0x1702, 2);
                k.EndContainer(0x1700);
            }
            k.EndContainer(0x1700);
        },
        id);
}

// Answers the later-version question and counts it.
struct VgdQuestion : KDLoadVersionQuestion {
    explicit VgdQuestion(bool answer_) : answer(answer_) {}
    bool ContinueLaterVersion(const char*, int version_) override
    {
        // Both fields keep their initial 0 if the question is never put; after several, version
        // holds the last one.
        ++asked;
        version = version_;
        return answer;
    }
    bool answer;
    int asked = 0;
    int version = 0;
};

class VgdFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        KDSymbolLibrary::Init();
        char templ[] = "/tmp/vgdtestXXXXXX";
        // mkdtemp replaces the X's in place, so templ must be a writable array, and dir is copied
        // from it only afterwards.
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override
    {
        KDSymbolLibrary::Shutdown();
        const std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    std::string Path(const char* name) const { return dir + "/" + name; }

    // The path comes back even when the write failed; the failure is recorded on the running test.
    // A name used again replaces the earlier file.
    std::string WriteFile(const char* name, const std::vector<unsigned char>& bytes) const
    {
        const std::string p = Path(name);
        FILE* f = fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            // An empty vector may give a null data pointer, so nothing is written and the file
            // stays at zero length.
            if (!bytes.empty()) {
                EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
            }
            fclose(f);
        }
        return p;
    }

    static std::vector<unsigned char> ReadFile(const std::string& p)
    {
        std::vector<unsigned char> out;
        FILE* f = fopen(p.c_str(), "rb");
        // A file that cannot be opened reads the same as an empty one.
        if (!f) return out;
        unsigned char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) out.insert(out.end(), buffer, buffer + n);
        fclose(f);
        return out;
    }

    // Loads a hand-built stream; the later-version question is answered yes.
    bool Load(const std::vector<unsigned char>& bytes, KDDocumentManager& doc, KDDocumentView* view = nullptr,
              const char* name = "doc.vgd")
    {
        const std::string p = WriteFile(name, bytes);
        VgdQuestion yes(true);
        // The question object is local, so a test that needs its count or version calls
        // KDLoadDocumentFile with its own.
        return KDLoadDocumentFile(p.c_str(), &doc, view, &yes);
    }

    // Saves doc, opens the file into again and saves that: the two files' bytes in first and second.
    void SaveOpenSave(KDDocumentManager& doc, KDDocumentView& view, KDDocumentManager& again, KDDocumentView& againView,
                      std::vector<unsigned char>& first, std::vector<unsigned char>& second)
    {
        const std::string firstPath = Path("first.vgd"), secondPath = Path("second.vgd");
        // A failed step returns from this function only, leaving first and second as the caller
        // passed them.
        ASSERT_TRUE(KDSaveDocumentFile(firstPath.c_str(), &doc, &view));
        VgdQuestion yes(true);
        ASSERT_TRUE(KDLoadDocumentFile(firstPath.c_str(), &again, &againView, &yes));
        ASSERT_TRUE(KDSaveDocumentFile(secondPath.c_str(), &again, &againView));
        first = ReadFile(firstPath);
        second = ReadFile(secondPath);
    }

    // Set by SetUp without a trailing slash; Path adds the separator.
    std::string dir;
};

// The objects of a document in walk order.
inline std::vector<KDObject*> VgdWalk(KDObject* root)
{
    std::vector<KDObject*> out;
    // The comma runs Next before each look at current, the first included, and the walk ends at a
    // null current.
    for (ObjectChildIterator it(root); it.Next(), it.current;) out.push_back(it.current);
    return out;
}

