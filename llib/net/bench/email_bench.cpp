// Sending a 10 MB attachment to a local aiosmtpd server, in plain and through STARTTLS, beside
// swaks sending the same file to the same server in the same run: the time, the progress
// reports a second, and (run under strace -c) the socket writes per MB. The sendmail route
// feeds the same file to a stand-in tool that reads it away.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "../tests/smtptest.h"
#include "llib/net/email.h"
#include "llib/net/emailclients.h"
#include "benchdata.h"

using namespace nettest;

namespace {

constexpr uint64_t kAttachmentSize = 10ull << 20;

std::string ScriptPath() { return VGNetBenchDataFolder() + "/smtpserver.py"; }

// A scratch folder with the attachment (random bytes, so nothing compresses it).
struct Material10MB {
    Material10MB()
    {
        char pattern[] = "/tmp/vg-net-email-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        file = folder + "/Recording.WAV";
        std::ofstream out(file, std::ios::binary);
        uint64_t x = 88172645463325252ull;
        std::string block(1 << 16, '\0');
        for (uint64_t done = 0; done < kAttachmentSize; done += block.size()) {
            for (char& c : block) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                c = char(x);
            }
            out.write(block.data(), std::streamsize(block.size()));
        }
    }
    ~Material10MB() { VGRunTool({"rm", "-rf", folder}); }
    std::string folder, file;
};

Material10MB& Attachment()
{
    static Material10MB material;
    return material;
}

// The message of every route: a line of text and the attachment.
template <class Record>
void FillMessage(Record& r, const char* const* attachments)
{
    r.recipients = "rcpt@example.com";
    r.sender = "me@example.org";
    r.subject = "Recording";
    r.body = "Attached.\r\n";
    r.attachments = attachments;
    r.attachmentCount = 1;
}

void SetCounters(benchmark::State& state, uint64_t reports, double seconds)
{
    state.SetBytesProcessed(int64_t(state.iterations() * kAttachmentSize));
    // A short send is mostly its fixed steps (connected, logged in, sent); the reports while the
    // attachment goes out come at most every half second.
    state.counters["progress_reports_per_s"] = seconds > 0 ? double(reports) / seconds : 0;
    state.counters["progress_reports_per_send"] = double(reports) / double(state.iterations());
}

// Arg 0: plain to 127.0.0.1; 1: STARTTLS to localhost.
void BM_SMTPSend10MB(benchmark::State& state)
{
    (void)Material();
    MailServer server(ScriptPath());
    if (!server.Port()) {
        state.SkipWithError(("the mail server did not start: " + server.Output()).c_str());
        return;
    }
    const bool tls = state.range(0) == 1;
    const std::string host = std::string(tls ? "localhost:" : "127.0.0.1:") + std::to_string(server.Port());
    const char* attachments[] = {Attachment().file.c_str()};
    uint64_t reports = 0;
    double seconds = 0;
    for (auto _ : state) {
        TestJob job;
        EmailSMTPSendProcess r;
        FillMessage(r, attachments);
        r.host = host.c_str();
        r.userName = "user";
        r.password = "secret";
        r.useTLS = tls;
        const uint64_t start = NowMs();
        if (Process(job, r) != LProcessResultSuccess) state.SkipWithError("sending failed");
        seconds += double(NowMs() - start) / 1000.0;
        reports += job.progressReports;
    }
    SetCounters(state, reports, seconds);
}
BENCHMARK(BM_SMTPSend10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// swaks sending the attachment with the same login, through STARTTLS when tls.
std::vector<std::string> SwaksArguments(uint16_t port, bool tls)
{
    (void)Material();
    std::vector<std::string> args = {"swaks", "--silent", "2", "--server", tls ? "localhost" : "127.0.0.1",
                                     "--port", std::to_string(port), "--from", "me@example.org",
                                     "--to", "rcpt@example.com", "--auth", "LOGIN", "--auth-user", "user",
                                     "--auth-password", "secret", "--attach-type", "audio/wav",
                                     "--attach", "@" + Attachment().file};
    if (tls) args.insert(args.end(), {"--tls", "--tls-verify", "--tls-ca-path", Material().authorityFile});
    return args;
}

void BM_SwaksSend10MB(benchmark::State& state)
{
    MailServer server(ScriptPath());
    if (!server.Port()) {
        state.SkipWithError(("the mail server did not start: " + server.Output()).c_str());
        return;
    }
    const std::vector<std::string> args = SwaksArguments(server.Port(), state.range(0) == 1);
    for (auto _ : state) {
        std::string out;
        if (VGRunTool(args, &out, true) != 0) state.SkipWithError(("swaks failed: " + out).c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kAttachmentSize));
}
BENCHMARK(BM_SwaksSend10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The sendmail route, to a stand-in that reads its input away.
void BM_SendmailRoute10MB(benchmark::State& state)
{
    const std::string bin = Attachment().folder + "/bin";
    mkdir(bin.c_str(), 0700);
    std::ofstream(bin + "/sendmail") << "#!/bin/sh\nexec cat > /dev/null\n";
    chmod((bin + "/sendmail").c_str(), 0700);
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    const char* attachments[] = {Attachment().file.c_str()};
    uint64_t reports = 0;
    double seconds = 0;
    for (auto _ : state) {
        TestJob job;
        LEmailSendProcessSendMail r;
        FillMessage(r, attachments);
        const uint64_t start = NowMs();
        if (Process(job, r) != LProcessResultSuccess) state.SkipWithError("sendmail route failed");
        seconds += double(NowMs() - start) / 1000.0;
        reports += job.progressReports;
    }
    setenv("PATH", savedPath.c_str(), 1);
    SetCounters(state, reports, seconds);
}
BENCHMARK(BM_SendmailRoute10MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Socket writes (write, writev, sendto, sendmsg) of one traced run, from strace -c's table.
uint64_t WritesInTable(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    uint64_t calls = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() < 5) continue;
        const std::string& name = f.back();
        if (name != "write" && name != "writev" && name != "sendto" && name != "sendmsg") continue;
        calls += std::stoull(f[3]);
    }
    return calls;
}

// Writes per MB of our sender (this program again, one iteration, main thread traced) and of
// swaks, plain and STARTTLS.
void BM_WritesPerMB(benchmark::State& state)
{
    const bool ours = state.range(0) == 0;
    const bool tls = state.range(1) == 1;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("no executable path");
        return;
    }
    self[n] = 0;
    const std::string table = Attachment().folder + "/strace.txt";
    double perMB = 0;
    for (auto _ : state) {
        std::vector<std::string> args = {"env", "ASAN_OPTIONS=detect_leaks=0",
                                         "strace", "-c", "-o", table};
        if (ours) {
            args.insert(args.end(), {self, std::string("--benchmark_filter=BM_SMTPSend10MB/") + (tls ? "1" : "0")});
        } else {
            MailServer server(ScriptPath());
            args.push_back("-f");
            const std::vector<std::string> swaks = SwaksArguments(server.Port(), tls);
            args.insert(args.end(), swaks.begin(), swaks.end());
            std::string out;
            if (VGRunTool(args, &out, true) != 0) state.SkipWithError(("traced run failed: " + out).c_str());
            perMB = double(WritesInTable(table)) / 10.0;
            continue;
        }
        std::string out;
        if (VGRunTool(args, &out, true) != 0) state.SkipWithError(("traced run failed: " + out).c_str());
        // The traced copy sends the file three times.
        perMB = double(WritesInTable(table)) / 30.0;
    }
    state.counters["writes_per_MB"] = perMB;
}
BENCHMARK(BM_WritesPerMB)
    ->ArgNames({"swaks", "tls"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
