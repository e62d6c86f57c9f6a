/*
 * Tests the file and memory streams: reading by line and by block, buffered writing, and the
 * atomic write that replaces a file only on Commit. Most tests work in a scratch folder, write
 * through a stream, then read the result back and compare both the content and the names left in
 * the folder. Failures are provoked with /dev/full, closed descriptors, locks, a write hook and
 * killed child processes. The write hook and the switch that refuses unnamed files outlive the
 * stream they were set for, so a test that sets one has to reset it before other writes follow.
 */
#include "llib/gen/stream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "scratchfolder.h"

namespace fs = std::filesystem;

namespace {

class StreamScratch : public ScratchFolderTest {
protected:
    // Lists hidden names too, so a temporary file left behind by a write shows up in the
    // comparison.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(root)) names.insert(e.path().filename().string());
        return names;
    }
};

// Records each progress report and asks to stop once the question has been put more than stopAfter
// times; with 0 the first question already stops the work.
class ProgressJob : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return ++stopTests > stopAfter; }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    int stopTests = 0;
    int stopAfter = 1 << 30;
    std::vector<double> progress;
};

// The capacity counts the terminator: 5 leaves room for four characters, as the first case of
// ReadLineEndsAndCapacity expects. The buffer has one byte more than the reader is told of.
std::vector<std::string> ReadLines(LReadFileBuffered& file, uint64_t capacity)
{
    std::vector<std::string> lines;
    std::vector<char> line(size_t(capacity) + 1);
    while (file.ReadLine(line.data(), capacity)) lines.push_back(line.data());
    return lines;
}

// i * 7 alone repeats every 256 bytes, and a block taken from the wrong place could look right.
// The added i / 251 shifts each repeat: byte 0 is 0, but byte 8192 is 32.
std::string Pattern(size_t n)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 251) & 0xFF);
    return s;
}

unsigned int Mode(const std::string& path)
{
    struct stat st;
    // A failed stat gives a value outside the 07777 mask, so it can never equal an expected mode.
    return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFFFFFu;
}

}  // namespace

// --- Reading ---

TEST_F(StreamScratch, ReadLineEndsAndCapacity)
{
    struct Case {
        const char* what;
        std::string content;
        uint64_t capacity;
        std::vector<std::string> lines;
    };
    // The buffered reader joins CR LF but not LF CR: "\n\r\n\r" is LF, CR LF, CR and so three
    // empty lines. In the last case CR is byte 8191, the final one of the first buffer, and LF is
    // the first of the next.
    const Case cases[] = {
        {"cut to capacity, rest of the line dropped", "abcdefgh\r\nnext", 5, {"abcd", "next"}},
        {"CR, LF and a last line without end", std::string("a\rb\nc"), 100, {"a", "b", "c"}},
        {"empty lines", "\n\r\n\r", 100, {"", "", ""}},
        {"empty file", "", 100, {}},
        // The CR LF pair straddles the refill of the 8,192-byte buffer.
        {"CR LF across the buffer end", std::string(8191, 'x') + "\r\ny", 9000, {std::string(8191, 'x'), "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LReadFileBuffered file;
        ASSERT_TRUE(file.Open(Write("lines", c.content).c_str(), 100));
        EXPECT_EQ(ReadLines(file, c.capacity), c.lines);
    }
}

TEST_F(StreamScratch, UnbufferedReadLinePairsLineEnds)
{
    struct Case {
        const char* content;
        std::vector<std::string> lines;
    };
    // Unlike the buffered reader, this one joins two different end characters in either order, so
    // LF CR is one end. Two equal ones are two ends with an empty line between. An end at the very
    // end of the file starts no further line.
    const Case cases[] = {
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"last\n", {"last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const int fd = open(Write("lines", c.content).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        LReadFileRef ref(fd);
        std::vector<std::string> lines;
        char line[16];
        while (ref.ReadLine(line, sizeof line)) lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        close(fd);
    }
    LReadFileRef none;
    // Starts non-empty to show that a failed read still leaves an empty string and not the old
    // text.
    char line[4] = "x";
    EXPECT_FALSE(none.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "");
}

TEST_F(StreamScratch, BufferedReadsSeeksAndPeeks)
{
    const std::string data = Pattern(100000);
    LInputStreamFile file;
    ASSERT_TRUE(file.Open(Write("data", data).c_str(), 100));
    uint64_t size = 0;
    ASSERT_TRUE(file.GetSize(size));
    EXPECT_EQ(size, data.size());

    std::string got(100000, 0);
    EXPECT_EQ(file.Read(&got[0], 10), 10u);  // through the buffer
    EXPECT_EQ(file.Tell(), 10u);
    unsigned char byte = 0;
    ASSERT_TRUE(file.Peek(byte));
    EXPECT_EQ(byte, (unsigned char)data[10]);
    EXPECT_EQ(file.Tell(), 10u);
    // This read crosses from buffered bytes to direct reading, so the position must count both
    // parts: 10 + 50000 = 50010. The comparison from the start catches a gap or a repeat at the
    // crossing.
    EXPECT_EQ(file.Read(&got[10], 50000), 50000u);  // rest of the buffer, then straight from the file
    EXPECT_EQ(file.Tell(), 50010u);
    EXPECT_EQ(got.substr(0, 50010), data.substr(0, 50010));

    // The steps add up: 50010 - 20000 = 30010, three bytes read make 30013, and five skipped make
    // 30018. The bytes are compared after each move because Tell alone could be right while the
    // buffer holds another place.
    ASSERT_TRUE(file.SeekOffset64(-20000));
    EXPECT_EQ(file.Tell(), 30010u);
    EXPECT_EQ(file.Read(&got[0], 3), 3u);
    EXPECT_EQ(got.substr(0, 3), data.substr(30010, 3));
    ASSERT_TRUE(file.Skip(5));
    EXPECT_EQ(file.Tell(), 30018u);
    EXPECT_FALSE(file.SeekOffset64(-40000));  // before the start: the position stays
    EXPECT_EQ(file.Tell(), 30018u);
    EXPECT_EQ(file.Read(&got[0], 2), 2u);
    EXPECT_EQ(got.substr(0, 2), data.substr(30018, 2));
    // A seek to the present position comes first, then one close to the end, where only 10 of the
    // 100 bytes asked for remain.
    ASSERT_TRUE(file.Seek(30018));
    ASSERT_TRUE(file.Seek(99990));
    EXPECT_EQ(file.Read(&got[0], 100), 10u);  // short only at the end
    EXPECT_EQ(got.substr(0, 10), data.substr(99990));
    EXPECT_FALSE(file.Peek(byte));

    // A stream that was never opened reads nothing and tells 0 instead of failing hard.
    LInputStreamFile closed;
    EXPECT_EQ(closed.Read(&got[0], 10), 0u);
    EXPECT_EQ(closed.Tell(), 0u);
    EXPECT_FALSE(closed.Open(Path("missing").c_str(), 100));
    EXPECT_FALSE(closed.Open(root.c_str(), 100));  // a folder
}

TEST_F(StreamScratch, OpenWaitsForAWriterAndThenRefuses)
{
    const std::string path = Write("locked", "x");
    // A flock lock belongs to the opening and not to the process, so this second descriptor
    // conflicts with the stream even within one test. Reading access is enough to take the
    // exclusive lock.
    const int writer = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    LReadFileBuffered file;
    EXPECT_FALSE(file.Open(path.c_str(), 50));
    // The error tells a file that is held from one that is missing. Closing the only descriptor of
    // that opening releases the lock, and the same stream object can then open the file.
    EXPECT_EQ(errno, EWOULDBLOCK);
    close(writer);
    EXPECT_TRUE(file.Open(path.c_str(), 50));
}

TEST(StreamBuffer, ReadSkipSeekWithinBounds)
{
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    LInputStreamBuffer in(bytes, sizeof bytes);
    unsigned char out[8] = {};
    EXPECT_EQ(in.Read(out, 2), 2u);
    EXPECT_EQ(out[1], 2);
    EXPECT_TRUE(in.Skip(1));
    EXPECT_EQ(in.Tell(), 3u);
    unsigned char b = 0;
    // Peek does not move: the read that follows still gets both remaining bytes, 4 and 5, though
    // eight were asked for.
    ASSERT_TRUE(in.Peek(b));
    EXPECT_EQ(b, 4);
    EXPECT_EQ(in.Read(out, 8), 2u);
    EXPECT_FALSE(in.Skip(1));
    // A seek past the five bytes is refused and the position stays at the end. After the seek to
    // 1, remaining has to follow the position: 5 - 1 = 4.
    EXPECT_FALSE(in.Seek(9));
    EXPECT_EQ(in.Tell(), 5u);
    EXPECT_TRUE(in.Seek(1));
    EXPECT_EQ(in.remaining, 4u);
    // A null buffer counts as empty whatever size is given with it.
    EXPECT_FALSE(LInputStreamBuffer(nullptr, 10).Skip(1));
}

// --- Writing ---

TEST(StreamByteArray, GrowsByHalfAgainOrToWhatIsNeeded)
{
    const std::string data = Pattern(40);
    LProcessInterfaceVoid job;
    {
        LSizedArray<unsigned char> target;
        LOutputStreamByteArray out(target);
        ASSERT_EQ(out.Write(job, data.data(), 10), LProcessResultSuccess);
        EXPECT_EQ(out.capacity, 10u);
        ASSERT_EQ(out.Write(job, data.data() + 10, 3), LProcessResultSuccess);
        // 13 bytes are needed, and half again of 10 is 15, so 15 wins. In the second part 30 bytes
        // are needed, more than 15, so the block grows to just 30.
        EXPECT_EQ(out.capacity, 15u);
        EXPECT_EQ(target.size, 13u);
        EXPECT_EQ(std::string((const char*)target.data, 13), data.substr(0, 13));
    }
    LSizedArray<unsigned char> target(100, 100);  // old contents are dropped
    LOutputStreamByteArray out(target);
    EXPECT_EQ(target.size, 0u);
    ASSERT_EQ(out.Write(job, data.data(), 10), LProcessResultSuccess);
    ASSERT_EQ(out.Write(job, data.data() + 10, 20), LProcessResultSuccess);
    EXPECT_EQ(out.capacity, 30u);
    EXPECT_EQ(std::string((const char*)target.data, 30), data.substr(0, 30));

    // Patching bytes already written keeps the size.
    ASSERT_TRUE(out.Seek64(2));
    ASSERT_EQ(out.Write(job, "XY", 2), LProcessResultSuccess);
    EXPECT_EQ(target.size, 30u);
    EXPECT_EQ(target.data[2], 'X');
    // Position 30 would be the end of the bytes written; 31 would leave a hole and is refused.
    EXPECT_FALSE(out.Seek64(31));
    EXPECT_EQ(out.Write(job, nullptr, 5), LProcessResultFailure);
}

TEST(StreamByteArray, WriteReportsProgressPerChunkAndStops)
{
    const std::string data = Pattern(20000);
    LSizedArray<unsigned char> target;
    LOutputStreamByteArray out(target);
    ProgressJob job;
    ASSERT_EQ(out.Write(job, data.data(), data.size()), LProcessResultSuccess);
    // The write goes in chunks of 8,192 bytes with a report after each: 8192 / 20000 is 0.41,
    // 16384 / 20000 is 0.82, and the last 3,616 bytes make 1.0.
    ASSERT_EQ(job.progress.size(), 3u);
    EXPECT_NEAR(job.progress[0], 0.41, 0.001);
    EXPECT_NEAR(job.progress[1], 0.82, 0.001);
    EXPECT_DOUBLE_EQ(job.progress[2], 1.0);

    ProgressJob none;
    EXPECT_EQ(out.Write(none, data.data(), 0), LProcessResultSuccess);
    EXPECT_TRUE(none.progress.empty());

    LSizedArray<unsigned char> partial;
    LOutputStreamByteArray stopped(partial);
    ProgressJob stopping;
    // The very first question says stop, yet one chunk of 8,192 bytes is there afterwards, so the
    // question is put after a chunk has been written.
    stopping.stopAfter = 0;
    EXPECT_EQ(stopped.Write(stopping, data.data(), data.size()), LProcessResultStopped);
    EXPECT_EQ(partial.size, 8192u);  // what was written stays
}

TEST_F(StreamScratch, FileStreamBuffersSmallWrites)
{
    int fds[2];
    // Non-blocking, so that reading the still empty pipe returns EAGAIN at once instead of hanging
    // the test.
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    LProcessInterfaceVoid job;
    std::string received;
    {
        LOutputStreamFile out(fds[1]);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(out.Write(job, "chunk-header", 12), LProcessResultSuccess);
        char probe[16];
        EXPECT_EQ(read(fds[0], probe, sizeof probe), -1);  // nothing has reached the descriptor yet
        EXPECT_EQ(errno, EAGAIN);
        EXPECT_EQ(out.Tell64(), 0u);  // a pipe cannot tell; a file would
        ASSERT_TRUE(out.Flush());
        std::vector<char> buffer(20000);
        // The 1,000 writes of 12 bytes arrive as one run of 12,000, which fits the pipe, so a
        // single read gets them all.
        const ssize_t n = read(fds[0], buffer.data(), buffer.size());
        ASSERT_EQ(n, 12000);
        received.assign(buffer.data(), size_t(n));
    }  // closes fds[1]
    EXPECT_EQ(received.substr(0, 24), "chunk-headerchunk-header");
    close(fds[0]);
}

TEST_F(StreamScratch, FileStreamTellSeekAndPatch)
{
    const int fd = open(Path("patched").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    LProcessInterfaceVoid job;
    LOutputStreamFile out(fd);
    ASSERT_EQ(out.Write(job, "0123456789", 10), LProcessResultSuccess);
    // Tell64 includes bytes that are still in the buffer.
    EXPECT_EQ(out.Tell64(), 10u);
    // Bytes waiting in the buffer belong at the old position. They must reach the file before the
    // move, or they would land at offset 2; the final content shows that they did not.
    ASSERT_TRUE(out.Seek64(2));
    ASSERT_EQ(out.Write(job, "XY", 2), LProcessResultSuccess);
    EXPECT_EQ(out.Tell64(), 4u);
    ASSERT_TRUE(out.Seek64(10));
    ASSERT_EQ(out.Write(job, "!", 1), LProcessResultSuccess);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(Read("patched"), "01XY456789!");
}

TEST_F(StreamScratch, FileStreamReportsFailedWrites)
{
    // Opening /dev/full works, but each write to it fails with ENOSPC, like a full disk.
    const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string data = Pattern(200000);
    LProcessInterfaceVoid job;
    LOutputStreamFile full(fd);
    EXPECT_EQ(full.Write(job, data.data(), data.size()), LProcessResultFailure);
    EXPECT_TRUE(full.HasFailed());
    // The failure sticks: one byte would fit in the buffer, but after lost data the stream accepts
    // nothing more, and Close reports the failure again.
    EXPECT_EQ(full.Write(job, "x", 1), LProcessResultFailure);
    EXPECT_FALSE(full.Close());

    LOutputStreamFile none;
    EXPECT_EQ(none.Write(job, "x", 1), LProcessResultFailure);
    const int small = open("/dev/full", O_WRONLY | O_CLOEXEC);
    LOutputStreamFile buffered(small);
    ASSERT_EQ(buffered.Write(job, "abc", 3), LProcessResultSuccess);  // still in the buffer
    // Success from a small write means only that the bytes were buffered. The error appears at the
    // flush, so callers have to check Flush, Close or Commit.
    EXPECT_FALSE(buffered.Flush());
}

TEST_F(StreamScratch, AtomicWriteReplacesOnlyOnCommit)
{
    const std::string target = Write("doc.vgd", "old document");
    // A mode that a newly created file would not get by default, so finding it after the commit
    // shows that it was carried over.
    chmod(target.c_str(), 0600);
    LProcessInterfaceVoid job;
    {
        LOutputStreamFile out;
        ASSERT_TRUE(out.OpenAtomic(target.c_str()));
        ASSERT_EQ(out.Write(job, "new document", 12), LProcessResultSuccess);
        ASSERT_TRUE(out.Flush());
        EXPECT_EQ(Read("doc.vgd"), "old document");
        EXPECT_EQ(Names().size(), 1u);  // the new file has no name until the commit
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(Read("doc.vgd"), "new document");
    EXPECT_EQ(Mode(target), 0600u);  // a replaced file keeps its permissions
    EXPECT_EQ(Names(), std::set<std::string>{"doc.vgd"});

    {
        // Leaving the scope without Commit drops the new file, which is how a write given up
        // halfway leaves the old document in place.
        LOutputStreamFile out;
        ASSERT_TRUE(out.OpenAtomic(target.c_str()));
        ASSERT_EQ(out.Write(job, "half", 4), LProcessResultSuccess);
    }  // never committed
    EXPECT_EQ(Read("doc.vgd"), "new document");
    EXPECT_EQ(Names(), std::set<std::string>{"doc.vgd"});
}

TEST_F(StreamScratch, AtomicWriteFailureKeepsTheOldFile)
{
    const std::string target = Write("settings.xml", "old");
    const std::string data = Pattern(300000);
    LProcessInterfaceVoid job;
    LOutputStreamFile out;
    ASSERT_TRUE(out.OpenAtomic(target.c_str(), 0600));
    // The descriptor goes bad under the stream: the next flush fails.
    close(out.GetDescriptor());
    // 300,000 bytes do not fit the buffer, so the bad descriptor is met inside Write. Commit must
    // then refuse, or a partial file would replace the good one.
    EXPECT_EQ(out.Write(job, data.data(), data.size()), LProcessResultFailure);
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(Read("settings.xml"), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"settings.xml"});

    // A target held by another writer is not replaced.
    const int writer = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    LOutputStreamFile blocked;
    EXPECT_FALSE(blocked.OpenAtomic(target.c_str(), 0600, 20));
    close(writer);

    LOutputStreamFile nowhere;
    EXPECT_FALSE(nowhere.OpenAtomic(Path("no/such/folder/file").c_str()));
    // The same stream object can try another target after a failed open. None of these refusals
    // may leave a temporary file, as the names below confirm.
    EXPECT_FALSE(nowhere.OpenAtomic(root.c_str()));  // a folder is no file to replace
    EXPECT_EQ(Names(), std::set<std::string>{"settings.xml"});
}

TEST_F(StreamScratch, WriteHookFailsTheWriteAndTheCommit)
{
    // The hook stands for a full volume after a number of bytes: the write that reaches past
    // them fails, the commit reports it and the old file stays whole.
    struct Budget {
        uint64_t left;
        int calls = 0;
    };
    // Called with the byte count of a write: 0 lets it go ahead, an errno value makes it fail with
    // that error. The lambda captures nothing, so that it converts to a plain function pointer,
    // and its state comes through context.
    auto hook = [](int, uint64_t bytes, void* context) -> int {
        auto* budget = static_cast<Budget*>(context);
        ++budget->calls;
        if (bytes > budget->left) return ENOSPC;
        budget->left -= bytes;
        return 0;
    };
    const std::string target = Write("doc.vgd", "old document");
    const std::string data = Pattern(200000);
    LProcessInterfaceVoid job;
    Budget budget{100000};
    // The hook holds a pointer to the local budget, so it has to be taken out again before budget
    // goes out of scope.
    LOutputStreamFileSetWriteHook(hook, &budget);
    {
        LOutputStreamFile out;
        ASSERT_TRUE(out.OpenAtomic(target.c_str(), 0666, 0));
        (void)out.Write(job, data.data(), data.size());
        EXPECT_FALSE(out.Commit());
        // The cause has to survive from the failed write to the end of Commit, where the caller
        // reads it.
        EXPECT_EQ(errno, ENOSPC);
    }
    LOutputStreamFileSetWriteHook(nullptr, nullptr);
    // Shows that the hook was really asked, so the failure above came from it.
    EXPECT_GT(budget.calls, 0);
    EXPECT_EQ(Read("doc.vgd"), "old document");
    EXPECT_EQ(Names(), std::set<std::string>{"doc.vgd"});

    // Without the hook the same write goes through.
    LOutputStreamFile out;
    ASSERT_TRUE(out.OpenAtomic(target.c_str(), 0666, 0));
    ASSERT_EQ(out.Write(job, data.data(), data.size()), LProcessResultSuccess);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(Read("doc.vgd"), data);
}

// The ids of an ordinary user: root writes over any file mode.
bool OrdinaryUser(uid_t& uid, gid_t& gid)
{
    const passwd* p = getpwnam("nobody");
    // Falls back to 65534 where the system has no such account. Callers need an id other than 0,
    // which the result confirms.
    uid = p ? p->pw_uid : 65534;
    gid = p ? p->pw_gid : 65534;
    return uid != 0;
}

// Runs body in a child that writes as an ordinary user (root ignores file modes); the child's
// exit status, -1 when it could not drop its privileges.
int AsOrdinaryUser(const std::function<int()>& body)
{
    uid_t uid = 0;
    gid_t gid = 0;
    if (!OrdinaryUser(uid, gid)) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: groups first, then the group id, the user id last, because a process
        // that has given up root may no longer change its groups. Without root nothing is dropped
        // and body runs as the present user.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
                               setresuid(uid, uid, uid) != 0))
            _exit(100);
        // _exit leaves without running exit handlers or flushing the output buffers copied from
        // the parent, so the child cannot repeat the test program's output. The body may not
        // return 100, which is kept for the failed drop of privileges.
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

TEST_F(StreamScratch, AtomicWriteRefusesAReadOnlyFile)
{
    uid_t uid = 0;
    gid_t gid = 0;
    ASSERT_TRUE(OrdinaryUser(uid, gid));
    // A folder the user may write, holding one file it may write and one it may only read.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    const std::string folder = Path("mine");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), uid, gid), 0);
    const std::string locked = Write("mine/locked.vgd", "old document"), open = Write("mine/open.vgd", "old");
    for (const std::string& p : {locked, open}) ASSERT_EQ(chown(p.c_str(), uid, gid), 0);
    // The user owns the folder, so a rename could replace even this read-only file. The refusal
    // therefore has to come from a check of the file itself in OpenAtomic.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(chmod(open.c_str(), 0640), 0);
    // A failed expectation in the child would not reach the parent, so the exit status carries the
    // result: 1 means that the file was opened, 2 that it was refused with another error.
    const int refused = AsOrdinaryUser([&] {
        LOutputStreamFile out;
        if (out.OpenAtomic(locked.c_str())) return 1;
        return errno == EACCES ? 0 : 2;
    });
    EXPECT_EQ(refused, 0) << "a read-only file is refused with EACCES";
    const int written = AsOrdinaryUser([&] {
        LProcessInterfaceVoid job;
        LOutputStreamFile out;
        if (!out.OpenAtomic(open.c_str()) || out.Write(job, "new", 3) != LProcessResultSuccess) return 1;
        return out.Commit() ? 0 : 2;
    });
    EXPECT_EQ(written, 0) << "a file the user may write is replaced";
    EXPECT_EQ(Read("mine/locked.vgd"), "old document");
    EXPECT_EQ(Mode(locked), 0444u);
    EXPECT_EQ(Read("mine/open.vgd"), "new");
    EXPECT_EQ(Mode(open), 0640u);
    // Collected here because Names lists only the root and these files lie in a folder below it.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"locked.vgd", "open.vgd"}));
}

// A writer killed before its commit: nothing is left with unnamed files; where the file system
// has none, the named file it left goes with the next write of the same target, while another
// writer's file that is still being written, another user's and another target's stay.
TEST_F(StreamScratch, AKilledWriterLeavesNothingOrTheNextWriteRemovesIt)
{
    const std::string target = Write("doc.vgd", "old document");
    const std::string data = Pattern(100000);
    // The child flushes first, so that its data is really in the new file, then kills itself so
    // that no destructor can clean up. A step that fails ends in _exit(1), and the parent accepts
    // only death by SIGKILL.
    auto killedWriter = [&] {
        const pid_t pid = fork();
        if (pid == 0) {
            LProcessInterfaceVoid job;
            LOutputStreamFile out;
            if (out.OpenAtomic(target.c_str()) && out.Write(job, data.data(), data.size()) == LProcessResultSuccess &&
                out.Flush())
                kill(getpid(), SIGKILL);
            _exit(1);
        }
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    };
    ASSERT_TRUE(killedWriter());
    EXPECT_EQ(Names(), std::set<std::string>{"doc.vgd"}) << "an unnamed file goes with its writer";

    // Forces the path for file systems without unnamed files. It is set before the fork, so the
    // child inherits it, and stays on until it is reset below.
    LOutputStreamFileRefuseUnnamedFiles(true);
    ASSERT_TRUE(killedWriter());
    const std::set<std::string> left = Names();
    ASSERT_EQ(left.size(), 2u) << "the named file stays until the next write";
    const std::string stale = *left.begin();  // the dot sorts first
    // rfind from position 0 tests for a prefix: the temporary name is a dot, the target's name and
    // eight varying characters before .tmp.
    EXPECT_EQ(stale.rfind(".doc.vgd.", 0), 0u) << stale;
    EXPECT_EQ(stale.size(), std::string(".doc.vgd.XXXXXXXX.tmp").size()) << stale;
    // Of this user but for another target, and for this target but another user's.
    const std::string other = Write(".notes.vgd.abcdEFGH.tmp", "x"), foreign = Write(".doc.vgd.abcdEFGH.tmp", "y");
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    {
        // A writer of a new target, still at work, and the write of the document beside it.
        LProcessInterfaceVoid job;
        // Two writers of one target at once. The second cleans up before it writes but must spare
        // the first one's file, which is still in use. The first commits last, so "first" replaces
        // "second".
        LOutputStreamFile busy;
        ASSERT_TRUE(busy.OpenAtomic(Path("new.vgd").c_str()));
        LOutputStreamFile again;
        ASSERT_TRUE(again.OpenAtomic(Path("new.vgd").c_str(), 0666, 0));
        ASSERT_EQ(again.Write(job, "second", 6), LProcessResultSuccess);
        ASSERT_TRUE(again.Commit());
        ASSERT_EQ(busy.Write(job, "first", 5), LProcessResultSuccess);
        EXPECT_TRUE(busy.Commit()) << "a file still being written is no dead writer's";
        EXPECT_EQ(Read("new.vgd"), "first");
        // This is the write that removes the stale file. Afterwards only that name is gone; the
        // file for another target and the one of another user remain.
        LOutputStreamFile out;
        ASSERT_TRUE(out.OpenAtomic(target.c_str()));
        ASSERT_EQ(out.Write(job, "new document", 12), LProcessResultSuccess);
        ASSERT_TRUE(out.Commit());
    }
    LOutputStreamFileRefuseUnnamedFiles(false);
    EXPECT_EQ(Read("doc.vgd"), "new document");
    EXPECT_EQ(Names(), (std::set<std::string>{"doc.vgd", "new.vgd", ".notes.vgd.abcdEFGH.tmp", ".doc.vgd.abcdEFGH.tmp"}));
}

TEST_F(StreamScratch, AtomicWriteNewFilesAndLinks)
{
    // Fixes the mask so that the expected mode is certain: the default 0666 without 022 gives
    // 0644. The mask belongs to the whole process and is put back below.
    const mode_t old = umask(022);
    LProcessInterfaceVoid job;
    {
        LOutputStreamFile out;
        ASSERT_TRUE(out.OpenAtomic(Path("export.png").c_str()));
        ASSERT_EQ(out.Write(job, "png", 3), LProcessResultSuccess);
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(Mode(Path("export.png")), 0644u);
    {
        LOutputStreamFile out;
        ASSERT_TRUE(out.OpenAtomic(Path("secret").c_str(), 0600));
        // A commit with nothing written still creates the file, here empty.
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(Mode(Path("secret")), 0600u);
    umask(old);

    // Saving through a link replaces the file it names and keeps the link.
    ASSERT_EQ(symlink("export.png", Path("alias.png").c_str()), 0);
    {
        LOutputStreamFile out;
        // The link's text is relative, so it has to be resolved from the link's own folder and not
        // from the current one.
        ASSERT_TRUE(out.OpenAtomic(Path("alias.png").c_str()));
        ASSERT_EQ(out.Write(job, "through", 7), LProcessResultSuccess);
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_TRUE(fs::is_symlink(Path("alias.png")));
    EXPECT_EQ(Read("export.png"), "through");
}

TEST_F(StreamScratch, WriteStringWritesEverything)
{
    const int fd = open(Path("text").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    LWriteFileRef ref(fd);
    EXPECT_TRUE(ref.WriteString("hello "));
    EXPECT_TRUE(ref.WriteString(""));
    EXPECT_TRUE(ref.WriteString("world"));
    // LWriteFileRef only borrows the descriptor, so the test closes it.
    close(fd);
    EXPECT_EQ(Read("text"), "hello world");
    LWriteFileRef none;
    // An empty string needs no write and succeeds even without a descriptor. Nothing is buffered
    // here, so on /dev/full the string itself reports the error.
    EXPECT_TRUE(none.WriteString(""));
    EXPECT_FALSE(none.WriteString("x"));
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    EXPECT_FALSE(LWriteFileRef(full).WriteString("x"));
    close(full);
}

// --- Whole text files ---

TEST_F(StreamScratch, LoadTextReadsWholeFilesOrNothing)
{
    // The pattern holds zero bytes, the first one included, so the text has to be compared by its
    // length. A terminator is still expected just past the end.
    const std::string data = Pattern(70000);
    LStringLongTemplate<char> text("untouched");
    ASSERT_TRUE(LLoadText(Write("data", data).c_str(), text));
    EXPECT_EQ(text.GetLength(), data.size());
    EXPECT_EQ(std::string(text.GetBuffer(), size_t(text.GetLength())), data);
    EXPECT_EQ(text.GetBuffer()[text.GetLength()], 0);

    // One string goes through all the refusals, and the single check at the end shows that none of
    // them changed it.
    LStringLongTemplate<char> kept("untouched");
    EXPECT_FALSE(LLoadText(Path("missing").c_str(), kept));
    EXPECT_FALSE(LLoadText(root.c_str(), kept));
    // Opening a pipe for reading normally waits for a writer, and here none ever comes, so a
    // loader that did not refuse it would hang.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(LLoadText(Path("fifo").c_str(), kept));  // refused, not waited on

    // A sparse file just over the limit is refused before anything is allocated.
    const int fd = open(Path("huge").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(ftruncate(fd, off_t(kLLoadTextMaximumSize) + 1), 0);
    close(fd);
    EXPECT_FALSE(LLoadText(Path("huge").c_str(), kept));
    EXPECT_STREQ(kept.GetBuffer(), "untouched");

    LStringLongTemplate<char> empty("x");
    ASSERT_TRUE(LLoadText(Write("empty", "").c_str(), empty));
    // An empty file is a success with an empty text, unlike a refusal, which keeps the old one.
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_STREQ(empty.GetBuffer(), "");
}

TEST_F(StreamScratch, LoadTextAutoCharByteOrderMarks)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    // The byte strings carry explicit lengths because they contain zeros. The pair D83D DE00 is
    // 1F600, four bytes in UTF-8; a lone D800 becomes the replacement character. An odd last byte
    // is dropped, and an incomplete UTF-8 mark stays as text. "A" is a separate literal because
    // the hex escape before it would take it as another digit.
    const Case cases[] = {
        {"UTF-16 big-endian", std::string("\xFE\xFF\x00\x41\x00\x42", 6), "AB"},
        {"UTF-16 little-endian", std::string("\xFF\xFE\x41\x00\x42\x00", 6), "AB"},
        {"UTF-16 odd length", std::string("\xFF\xFE\x41\x00\x42", 5), "AB"},
        {"UTF-16 big-endian odd length", std::string("\xFE\xFF\x00\x41\x00", 5), "A"},
        {"UTF-16 mark only", std::string("\xFF\xFE", 2), ""},
        {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {"UTF-16 lone surrogate", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), "\xEF\xBF\xBD" "A"},
        {"UTF-16 stops at a zero unit", std::string("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8), "A"},
        {"UTF-16 accented", std::string("\xFF\xFE\xE9\x00", 4), "\xC3\xA9"},
        {"UTF-8 mark", std::string("\xEF\xBB\xBF\x41", 4), "A"},
        {"UTF-8 mark only", std::string("\xEF\xBB\xBF", 3), ""},
        {"two bytes of a UTF-8 mark", std::string("\xEF\xBB", 2), std::string("\xEF\xBB", 2)},
        {"one byte", "x", "x"},
        {"plain", "plain text", "plain text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LStringLongTemplate<char> text;
        ASSERT_TRUE(LLoadTextAutoChar(Write("text", c.bytes).c_str(), text));
        EXPECT_EQ(std::string(text.GetBuffer(), size_t(text.GetLength())), c.text);
    }
    LStringLongTemplate<char> kept("kept");
    EXPECT_FALSE(LLoadTextAutoChar(Path("missing").c_str(), kept));
    EXPECT_STREQ(kept.GetBuffer(), "kept");
}
