// Download and TLS request throughput against servers on 127.0.0.1: our downloader beside curl
// on the same server, and a large TLS reply collected in memory (time and peak memory; the
// complexity fit shows whether collecting grows linearly).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "../tests/nettest.h"
#include "llib/net/http.h"

using namespace nettest;

namespace {

// Serves size bytes with a declared length to every connection.
ScriptedServer::Script Body(uint64_t size)
{
    // size is captured by value because the script runs after Body has returned.
    return [size](ServerConnection& c) {
        c.ReadRequestHead();
        if (!c.Send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n")) return;
        // Built once and shared by all connections, so filling the payload does not weigh on the
        // measured transfer.
        static const std::string chunk(1 << 20, 'v');
        for (uint64_t sent = 0; sent < size;) {
            const uint64_t n = size - sent < chunk.size() ? size - sent : chunk.size();
            // Only a last piece below 1 MiB is copied; the sizes used here are whole MiB, so they
            // go out without that copy. A failed send ends the script.
            if (!c.Send(n == chunk.size() ? chunk : chunk.substr(0, n))) return;
            sent += n;
        }
    };
}

constexpr uint64_t kDownloadSize = 100ull << 20;

void BM_Download100MB(benchmark::State& state)
{
    // The server starts before the timed loop, so its set-up is not measured; the null context
    // makes it plain HTTP.
    ScriptedServer server(Body(kDownloadSize), nullptr, 1 << 20);
    const std::string url = "http://" + server.HostText() + "/file";
    const std::string target = "/tmp/vg-net-bench-download.bin";
    uint64_t reports = 0;
    for (auto _ : state) {
        // A new job per iteration starts its report count at zero, which lets the counts be summed
        // below.
        TestJob job;
        if (ProcessHTTPDownloadFile(job, url.c_str(), target.c_str(), false) != LProcessResultSuccess)
            state.SkipWithError("download failed");
        reports += job.progressReports;
    }
    unlink(target.c_str());
    state.SetBytesProcessed(int64_t(state.iterations() * kDownloadSize));
    // kIsRate divides the sum by the measured time, which is wall time because of UseRealTime.
    state.counters["progress_reports_per_s"] = benchmark::Counter(double(reports), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Download100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Download100MBCurl(benchmark::State& state)
{
    ScriptedServer server(Body(kDownloadSize), nullptr, 1 << 20);
    const std::string url = "http://" + server.HostText() + "/file";
    const std::string target = "/tmp/vg-net-bench-curl.bin";
    for (auto _ : state) {
        // The proxy is switched off so that the environment cannot reroute the local request. The
        // time includes starting the curl process.
        if (VGRunTool({"curl", "-s", "--noproxy", "*", "--http1.0", "-o", target, url}) != 0)
            state.SkipWithError("curl failed");
    }
    unlink(target.c_str());
    state.SetBytesProcessed(int64_t(state.iterations() * kDownloadSize));
}
// Curl works in a child process, whose effort the benchmark thread's CPU time would not show; wall
// time does.
BENCHMARK(BM_Download100MBCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HTTPSRequestReply(benchmark::State& state)
{
    const uint64_t size = uint64_t(state.range(0)) << 20;
    ScriptedServer server(Body(size), MakeServerContext(Material().server), 1 << 20);
    const std::string url = "https://" + server.HostText("localhost") + "/reply";
    for (auto _ : state) {
        TestJob job;
        int status = 0;
        // Made anew per iteration, so each reply is collected from an empty vector and the growth
        // is measured too.
        LVector<unsigned char> reply;
        if (ProcessHTTPSRequest(job, "GET", url.c_str(), nullptr, nullptr, 0, status, reply, 30000, 30000) !=
                LProcessResultSuccess ||
            reply.size != size)
            state.SkipWithError("request failed");
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the peak of the whole process and never falls, so
    // earlier benchmarks count too; the rising sizes keep a small run from inheriting a larger
    // one's peak.
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(int64_t(state.iterations() * size));
    // N is in MiB, as the argument is, so the fitted coefficient is time per MiB if the growth is
    // linear.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HTTPSRequestReply)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity();

}  // namespace
