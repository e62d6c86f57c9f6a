#include "llib/gen/childprocess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "llib/gen/thread.h"
#include "taskstate.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// --- Jobs of the child side ---

// A registered job that runs a plain function.
class FunctionJob : public LProcessAsExeJob {
public:
    FunctionJob(const char* name_, LProcessResult (*run_)(LProcessAsExeInterface&))
        : LProcessAsExeJob(name_), run(run_) {}
    LProcessResult Run(LProcessAsExeInterface& iface) override { return run(iface); }

private:
    LProcessResult (*run)(LProcessAsExeInterface&);
};

// Every kind of report once; the result data says whether the repeated calls came close
// enough together to be dropped, so that a slow machine cannot fail the check.
LProcessResult JobReport(LProcessAsExeInterface& iface)
{
    const std::string big(70000, 'e');
    iface.SetError(big.c_str());
    iface.SetError("");
    iface.SetStatus("main", 0);
    iface.SetStatus("detail", 1);
    iface.SetStatus("deep", 2);
    iface.SetStatus("deeper", 3);
    iface.SetStatus("negative", -1);
    iface.SetStatusF(1, "%d files", 12);

    auto start = Clock::now();
    iface.SetProgress(0.5);
    iface.SetProgress(0.5);
    const bool progressClose = ElapsedMs(start) < 240;
    iface.SetProgress(1.0);
    iface.SetProgress(1.0);
    iface.SetProgressIndeterminateOn();
    iface.SetProgressIndeterminateOff();

    start = Clock::now();
    const bool stop1 = iface.IsToStop();
    const bool stop2 = iface.IsToStop();
    const bool keepAliveClose = ElapsedMs(start) < 990;

    const unsigned char data[4] = {progressClose, keepAliveClose, stop1, stop2};
    iface.SetResultCode(LProcessResultSuccess, data, sizeof data);
    return LProcessResultSuccess;
}

// The clock of the spaced job, moved on by the job itself.
uint32_t gSpacedNowMs = 0xFFFFFF00u;  // wraps on the way

uint32_t SpacedNowMs()
{
    return gSpacedNowMs;
}

// Progress and keep-alives spaced exactly by their throttles are all sent.
LProcessResult JobSpaced(LProcessAsExeInterface& iface)
{
    iface.SetClock(SpacedNowMs);
    iface.SetProgress(0.1);
    gSpacedNowMs += 250;
    iface.SetProgress(0.2);
    (void)iface.IsToStop();
    gSpacedNowMs += 1000;
    (void)iface.IsToStop();
    iface.SetResultCode(LProcessResultSuccess, nullptr, 0);
    return LProcessResultSuccess;
}

// Waits until the parent asks it to stop.
LProcessResult JobUntilStopped(LProcessAsExeInterface& iface)
{
    iface.SetStatus("waiting", 0);
    const LProcessResult result = iface.ProcessWaitUntilStopped();
    iface.SetResultCode(result, "data", 4);  // a stop sends the result byte alone
    return result;
}

// Reports what a long wait returned and how long it took.
LProcessResult JobTimedWait(LProcessAsExeInterface& iface, unsigned int ms)
{
    iface.SetStatus("waiting", 0);
    const auto start = Clock::now();
    const int32_t values[2] = {int32_t(iface.ProcessWait(ms)), int32_t(ElapsedMs(start))};
    iface.SetResultCode(LProcessResultSuccess, values, sizeof values);
    return LProcessResultSuccess;
}

LProcessResult JobWait1000(LProcessAsExeInterface& iface)
{
    return JobTimedWait(iface, 1000);
}

LProcessResult JobWait60000(LProcessAsExeInterface& iface)
{
    return JobTimedWait(iface, 60000);
}

// Reads five bytes of input and sends them back.
LProcessResult JobEcho(LProcessAsExeInterface& iface)
{
    char buffer[5];
    if (!iface.ReadData(buffer, sizeof buffer)) {
        iface.SetError("short input");
        iface.SetResultCode(LProcessResultFailure, "short", 5);
        return LProcessResultFailure;
    }
    iface.SetResultCode(LProcessResultSuccess, buffer, sizeof buffer);
    return LProcessResultSuccess;
}

// When the test program is started as a child ("-exe" and a job name), it runs the job before
// any test starts and ends with the job's exit status. glibc passes the command line to
// constructors.
__attribute__((constructor)) void ChildProcessTestRunJob(int argc, char** argv, char**)
{
    if (argc < 3 || strcmp(argv[1], "-exe") != 0) return;
    LProcessAsExeBase& registry = LProcessAsExeBase::GetInstance();
    registry.Add(new FunctionJob("report", JobReport));
    registry.Add(new FunctionJob("spaced", JobSpaced));
    registry.Add(new FunctionJob("untilstopped", JobUntilStopped));
    registry.Add(new FunctionJob("wait1000", JobWait1000));
    registry.Add(new FunctionJob("wait60000", JobWait60000));
    registry.Add(new FunctionJob("echo", JobEcho));
    const LProcessResult result = LProcessAsExeRun(argv[2]);
    _exit(result == LProcessResultSuccess ? 0 : 1);
}

// --- Parent side ---

struct Message {
    unsigned char tag;
    std::string text;  // text messages
    double value;      // progress
};

// A decoded control stream.
struct Stream {
    std::vector<Message> messages;
    bool ended = false;           // a result record was seen
    unsigned char resultCode = 0;
    std::string resultData;
    bool malformed = false;

    // Decodes as much of bytes as is complete; returns how many bytes were used.
    size_t Decode(const std::string& bytes)
    {
        // The result data runs to the end of the stream and may arrive in several reads.
        if (ended) {
            resultData += bytes;
            return bytes.size();
        }
        size_t at = 0;
        while (at < bytes.size() && !ended) {
            const unsigned char tag = (unsigned char)bytes[at];
            if (tag >= kLProcessAsExeTagError && tag <= kLProcessAsExeTagStatus2) {
                if (bytes.size() - at < 3) break;
                uint16_t n;
                memcpy(&n, bytes.data() + at + 1, 2);
                if (bytes.size() - at < 3u + n) break;
                messages.push_back({tag, bytes.substr(at + 3, n), 0});
                at += 3u + n;
            } else if (tag == kLProcessAsExeTagProgress) {
                if (bytes.size() - at < 9) break;
                double v;
                memcpy(&v, bytes.data() + at + 1, 8);
                messages.push_back({tag, "", v});
                at += 9;
            } else if (tag >= kLProcessAsExeTagIndeterminateOn && tag <= kLProcessAsExeTagKeepAlive) {
                messages.push_back({tag, "", 0});
                at += 1;
            } else if (tag <= kLProcessAsExeResultStopped) {
                ended = true;
                resultCode = tag;
                resultData = bytes.substr(at + 1);
                at = bytes.size();
            } else {
                malformed = true;
                at = bytes.size();
            }
        }
        return at;
    }

    // The messages without keep-alives, and the number of keep-alives.
    std::vector<Message> Reports() const
    {
        std::vector<Message> out;
        for (const Message& m : messages)
            if (m.tag != kLProcessAsExeTagKeepAlive) out.push_back(m);
        return out;
    }
    int KeepAlives() const
    {
        int n = 0;
        for (const Message& m : messages) n += m.tag == kLProcessAsExeTagKeepAlive;
        return n;
    }
};

// The test program started as a child with "-exe" and a job name, its standard input and output
// on pipes.
class Child {
public:
    explicit Child(const char* job)
    {
        int in[2], out[2];
        EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        char program[] = "gen_tests";
        char exe[] = "-exe";
        std::string name = job;
        char* argv[] = {program, exe, name.data(), nullptr};
        EXPECT_EQ(posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
    }
    ~Child()
    {
        CloseInput();
        if (output >= 0) close(output);
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    void Write(const char* bytes, size_t n) { EXPECT_EQ(write(input, bytes, n), ssize_t(n)); }
    void CloseInput()
    {
        if (input >= 0) close(input);
        input = -1;
    }

    // Reads until the stream shows what until asks for, or to its end; false on time-out.
    bool ReadUntil(const std::function<bool(const Stream&)>& until, long ms = 30000)
    {
        const auto start = Clock::now();
        for (;;) {
            pending.erase(0, stream.Decode(pending));
            if (until(stream)) return true;
            if (atEnd) return false;
            const long left = ms - ElapsedMs(start);
            if (left <= 0) return false;
            struct pollfd entry = {output, POLLIN, 0};
            if (poll(&entry, 1, int(left)) <= 0) continue;
            char buffer[65536];
            const ssize_t n = read(output, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                atEnd = true;
                continue;
            }
            pending.append(buffer, size_t(n));
        }
    }
    bool ReadToEnd(long ms = 30000)
    {
        return ReadUntil([](const Stream&) { return false; }, ms) || atEnd;
    }

    // The exit status, or -1 when the child does not end in time.
    int ExitStatus(long ms = 30000)
    {
        const auto start = Clock::now();
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (ElapsedMs(start) > ms) return -1;
            SleepMs(5);
        }
        reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t Pid() const { return pid; }

    Stream stream;
    std::string pending;
    bool atEnd = false;

private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    bool reaped = false;
};

class ChildProcessJob : public ::testing::Test {
protected:
    void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};

void ExpectText(const Message& m, unsigned char tag, const std::string& text)
{
    EXPECT_EQ(m.tag, tag);
    EXPECT_EQ(m.text, text);
}

TEST_F(ChildProcessJob, ReportsEveryTagInOrder)
{
    Child child("report");
    ASSERT_TRUE(child.ReadToEnd());
    const Stream& s = child.stream;
    ASSERT_FALSE(s.malformed);
    ASSERT_TRUE(s.ended);
    EXPECT_EQ(s.resultCode, kLProcessAsExeResultSuccess);
    ASSERT_EQ(s.resultData.size(), 4u);
    const bool progressClose = s.resultData[0], keepAliveClose = s.resultData[1];
    EXPECT_EQ(s.resultData[2], 0);  // input open and silent: no stop
    EXPECT_EQ(s.resultData[3], 0);

    const std::vector<Message> r = s.Reports();
    size_t i = 0;
    ASSERT_GE(r.size(), 11u);
    ExpectText(r[i++], kLProcessAsExeTagError, std::string(65535, 'e'));  // cut at 65,535
    ExpectText(r[i++], kLProcessAsExeTagError, "");
    ExpectText(r[i++], kLProcessAsExeTagStatus0, "main");
    ExpectText(r[i++], kLProcessAsExeTagStatus1, "detail");
    ExpectText(r[i++], kLProcessAsExeTagStatus2, "deep");  // levels 3 and -1 are not sent
    ExpectText(r[i++], kLProcessAsExeTagStatus1, "12 files");
    EXPECT_EQ(r[i].tag, kLProcessAsExeTagProgress);
    EXPECT_EQ(r[i++].value, 0.5);
    if (!progressClose) {
        EXPECT_EQ(r[i].tag, kLProcessAsExeTagProgress);
        EXPECT_EQ(r[i++].value, 0.5);
    }
    for (int k = 0; k < 2; ++k) {  // 1.0 always goes through
        ASSERT_LT(i, r.size());
        EXPECT_EQ(r[i].tag, kLProcessAsExeTagProgress);
        EXPECT_EQ(r[i++].value, 1.0);
    }
    ASSERT_EQ(r.size(), i + 2);
    EXPECT_EQ(r[i++].tag, kLProcessAsExeTagIndeterminateOn);
    EXPECT_EQ(r[i++].tag, kLProcessAsExeTagIndeterminateOff);
    // The first stop test sends a keep-alive, the second within the second does not.
    EXPECT_EQ(s.KeepAlives(), keepAliveClose ? 1 : 2);
    EXPECT_EQ(s.messages.back().tag, kLProcessAsExeTagKeepAlive);

    EXPECT_EQ(child.ExitStatus(), 0);
}

TEST_F(ChildProcessJob, SpacedProgressAndKeepAlivesAllArrive)
{
    Child child("spaced");
    ASSERT_TRUE(child.ReadToEnd());
    const Stream& s = child.stream;
    ASSERT_TRUE(s.ended);
    const std::vector<Message> r = s.Reports();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].value, 0.1);
    EXPECT_EQ(r[1].value, 0.2);
    EXPECT_EQ(s.KeepAlives(), 2);
    EXPECT_EQ(s.resultCode, kLProcessAsExeResultSuccess);
    EXPECT_EQ(s.resultData, "");
    EXPECT_EQ(child.ExitStatus(), 0);
}

TEST_F(ChildProcessJob, ClosedStandardInputStopsTheJob)
{
    Child child("untilstopped");
    ASSERT_TRUE(child.ReadUntil([](const Stream& s) { return !s.Reports().empty(); }));
    ExpectText(child.stream.Reports()[0], kLProcessAsExeTagStatus0, "waiting");
    // Still waiting while the input stays open and silent: once it sleeps in its wait (a child
    // that stops on its own has written its end before it sleeps or ends), nothing has ended.
    const auto asleep = Clock::now();
    while (!VGProcessBlockedOrGone(child.Pid()) && ElapsedMs(asleep) < 30000) SleepMs(1);
    ASSERT_FALSE(child.ReadUntil([](const Stream& s) { return s.ended; }, 1));

    const auto closed = Clock::now();
    child.CloseInput();
    ASSERT_TRUE(child.ReadToEnd());
    EXPECT_LT(ElapsedMs(closed), 20000);
    const Stream& s = child.stream;
    ASSERT_TRUE(s.ended);
    EXPECT_EQ(s.resultCode, kLProcessAsExeResultStopped);
    EXPECT_EQ(s.resultData, "");  // a stop carries no data
    EXPECT_GE(s.KeepAlives(), 1);
    EXPECT_EQ(child.ExitStatus(), 1);
}

TEST_F(ChildProcessJob, AByteOnStandardInputEndsAWait)
{
    Child child("wait60000");
    ASSERT_TRUE(child.ReadUntil([](const Stream& s) { return !s.Reports().empty(); }));
    child.Write("x", 1);
    ASSERT_TRUE(child.ReadToEnd());
    const Stream& s = child.stream;
    ASSERT_TRUE(s.ended);
    ASSERT_EQ(s.resultData.size(), 8u);
    int32_t values[2];
    memcpy(values, s.resultData.data(), sizeof values);
    EXPECT_EQ(values[0], 1);
    EXPECT_LT(values[1], 30000);
    EXPECT_EQ(child.ExitStatus(), 0);
}

TEST_F(ChildProcessJob, WaitWithoutInputRunsItsFullTime)
{
    Child child("wait1000");
    ASSERT_TRUE(child.ReadToEnd());
    const Stream& s = child.stream;
    ASSERT_TRUE(s.ended);
    ASSERT_EQ(s.resultData.size(), 8u);
    int32_t values[2];
    memcpy(values, s.resultData.data(), sizeof values);
    EXPECT_EQ(values[0], 0);
    EXPECT_GE(values[1], 999);  // slices of 300, 300, 300 and 100 ms
    EXPECT_LT(values[1], 20000);
    EXPECT_EQ(child.ExitStatus(), 0);
}

TEST_F(ChildProcessJob, ReadsJobInputOfKnownLength)
{
    {
        Child child("echo");
        child.Write("hello", 5);
        ASSERT_TRUE(child.ReadToEnd());
        EXPECT_EQ(child.stream.resultCode, kLProcessAsExeResultSuccess);
        EXPECT_EQ(child.stream.resultData, "hello");
        EXPECT_EQ(child.ExitStatus(), 0);
    }
    {
        Child child("echo");
        child.Write("hi", 2);
        child.CloseInput();
        ASSERT_TRUE(child.ReadToEnd());
        const std::vector<Message> r = child.stream.Reports();
        ASSERT_EQ(r.size(), 1u);
        ExpectText(r[0], kLProcessAsExeTagError, "short input");
        EXPECT_EQ(child.stream.resultCode, kLProcessAsExeResultFailure);
        EXPECT_EQ(child.stream.resultData, "short");
        EXPECT_EQ(child.ExitStatus(), 1);
    }
}

TEST_F(ChildProcessJob, UnknownJobWritesNothingAndExitsWithOne)
{
    Child child("no-such-job");
    ASSERT_TRUE(child.ReadToEnd());
    EXPECT_TRUE(child.stream.messages.empty());
    EXPECT_FALSE(child.stream.ended);
    EXPECT_TRUE(child.pending.empty());
    EXPECT_EQ(child.ExitStatus(), 1);
}

// --- The interface over pipes of this process ---

class PipeAsExeInterface final : public LProcessAsExeInterface {
public:
    using LProcessAsExeInterface::LProcessAsExeInterface;
};

// An interface whose output and input are pipes of the test.
class PipeInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pipe2(out, O_CLOEXEC | O_NONBLOCK), 0);
        ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
        iface.emplace(out[1], in[0]);
    }
    void TearDown() override
    {
        iface.reset();
        for (int fd : {out[0], out[1], in[0], in[1]})
            if (fd >= 0) close(fd);
    }
    // Everything written so far.
    std::string Output()
    {
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) all.append(buffer, size_t(n));
        return all;
    }
    int out[2] = {-1, -1};
    int in[2] = {-1, -1};
    std::optional<PipeAsExeInterface> iface;
};

TEST_F(PipeInterface, ResultRecords)
{
    struct {
        LProcessResult result;
        std::string want;
    } const kCases[] = {
        {LProcessResultSuccess, std::string("\x01" "abc", 4)},
        {LProcessResultStopped, std::string("\x02", 1)},  // the data is not sent
        {LProcessResultFailure, std::string("\x00" "abc", 4)},
        {LProcessResult(7), std::string("\x00" "abc", 4)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.result));
        iface->SetResultCode(c.result, "abc", 3);
        EXPECT_EQ(Output(), c.want);
    }
}

TEST_F(PipeInterface, TextMessagesCarryTheirExactLength)
{
    iface->WriteControlString(kLProcessAsExeTagStatus1, "ab");
    iface->WriteControlString(kLProcessAsExeTagError, nullptr);
    iface->SetStatus("ignored", 3);
    EXPECT_EQ(Output(), std::string("\x82\x02\x00" "ab" "\x80\x00\x00", 8));
}

TEST_F(PipeInterface, WaitsEndOnSignalsAndOnInput)
{
    LSignalObject signal;
    signal.Set();
    EXPECT_EQ(iface->ProcessWaitSignal(signal, 5000), LProcessResultSuccess);

    LSignalObject quiet;
    auto start = Clock::now();
    EXPECT_EQ(iface->ProcessWaitSignal(quiet, 100), LProcessResultFailure);
    EXPECT_GE(ElapsedMs(start), 99);

    LSignalObjectGroup group;
    group.entries[0] = {quiet.fdRead, POLLIN, 0};
    group.entries[1] = {signal.fdRead, POLLIN, 0};
    group.count = 2;
    EXPECT_EQ(iface->ProcessWaitSignalObjectGroup(group, 5000), LProcessResultSuccess);
    EXPECT_EQ(group.count, 2u);  // nothing is added

    // An empty group is not polled: a stop test per slice, no sleeping.
    LSignalObjectGroup empty;
    start = Clock::now();
    EXPECT_EQ(iface->ProcessWaitSignalObjectGroup(empty, 650), LProcessResultFailure);
    EXPECT_LT(ElapsedMs(start), 600);

    start = Clock::now();
    EXPECT_EQ(iface->ProcessWait(0), LProcessResultSuccess);
    EXPECT_LT(ElapsedMs(start), 5000);

    // Input asks for a stop; the stop test comes before the signal.
    ASSERT_EQ(write(in[1], "x", 1), 1);
    EXPECT_TRUE(iface->IsToStop());
    EXPECT_EQ(iface->ProcessWaitSignal(signal, 5000), LProcessResultStopped);
    EXPECT_EQ(iface->ProcessWaitSignalObjectGroup(group, 5000), LProcessResultStopped);
    EXPECT_EQ(iface->ProcessWait(60000), LProcessResultStopped);

    // Only the first stop test within the second sent a keep-alive.
    const std::string sent = Output();
    EXPECT_GE(std::count(sent.begin(), sent.end(), char(kLProcessAsExeTagKeepAlive)), 1);
    EXPECT_EQ(sent[0], char(kLProcessAsExeTagKeepAlive));
}

TEST_F(PipeInterface, ClosedInputIsAStopRequest)
{
    close(in[1]);
    in[1] = -1;
    EXPECT_TRUE(iface->IsToStop());
    char byte;
    EXPECT_FALSE(iface->ReadData(&byte, 1));
}

}  // namespace
