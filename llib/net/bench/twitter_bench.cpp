// A 20 MB media upload to the local stand-in of the service (Python, HTTPS on 127.0.0.1): our
// upload (INIT, 40 signed multipart APPEND pieces of 512,000 bytes, FINALIZE) beside curl
// posting the same APPEND pieces with headers signed the same way, in the same run.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "../tests/nettest.h"
#include "llib/gen/settings.h"
#include "llib/net/oauth.h"
#include "llib/net/twitter.h"
#include "benchdata.h"

using namespace nettest;

namespace {

// At 512,000 bytes a piece this makes 39 full pieces, 19,968,000 bytes, and a fortieth of the last
// 32,000.
constexpr uint64_t kMediaSize = 20000000;

// The stand-in service, a scratch home with its settings and tokens, and the media file.
struct Service {
    // Every early return leaves ready false, which both benchmarks test before they use any other
    // member. The folder is noted as soon as it exists, so the destructor can remove it however
    // far the setup got.
    Service()
    {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
        char pattern[] = "/tmp/vg-net-twitter-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        mkdir((folder + "/out").c_str(), 0700);
        // The home and XDG folders are redirected before the first setting is stored below, so
        // that the run's keys and tokens go to the scratch folder and not to the user's own
        // settings.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        server.reset(new ChildServer({"/usr/bin/python3", VGNetBenchDataFolder() + "/twittermock.py",
                                      Material().serverFile, folder + "/out", "ck-bench", "cs-bench"}));
        unsigned port = 0;
        // The child reports its port on its first line. A child that failed to start gives no such
        // line, and ready stays false.
        if (sscanf(server->firstLine.c_str(), "PORT %u", &port) != 1) return;
        host = "localhost:" + std::to_string(port);
        // The consumer key and secret are the ones given to the child on its command line. The
        // chain stops at the first setting that cannot be stored, so ready means that all six are
        // in place.
        ready = LUserSettingSetString(kLTwitterSettingsSection, "ConsumerKey", "ck-bench") &&
                LUserSettingSetString(kLTwitterSettingsSection, "ConsumerSecret", "cs-bench") &&
                LUserSettingSetString(kLTwitterSettingsSection, "APIHost", host.c_str()) &&
                LUserSettingSetString(kLTwitterSettingsSection, "UploadHost", host.c_str()) &&
                LUserSettingSetPassword(kLTwitterAuthSection, "AccessToken", "AT") &&
                LUserSettingSetPassword(kLTwitterAuthSection, "AccessTokenSecret", "ATS");
        media = folder + "/media.png";
        std::string bytes(kMediaSize, 0);
        // The shift makes the pattern change every 512 bytes: byte 0 is 0, while byte 512 is
        // (67072 + 1) & 0xFF = 1.
        for (uint64_t i = 0; i < kMediaSize; ++i) bytes[i] = char((i * 131 + (i >> 9)) & 0xFF);
        std::ofstream(media, std::ios::binary) << bytes;
        // The same pieces as files for curl.
        for (uint64_t offset = 0, i = 0; offset < kMediaSize; offset += kLTwitterMediaPieceSize, ++i) {
            const std::string piece = folder + "/piece" + std::to_string(i);
            const uint64_t left = kMediaSize - offset;
            const uint64_t n = left < kLTwitterMediaPieceSize ? left : kLTwitterMediaPieceSize;
            std::ofstream(piece, std::ios::binary) << bytes.substr(offset, n);
            pieces.push_back(piece);
        }
    }
    ~Service()
    {
        // The child is ended before its folder goes. Left to the member's own destructor it would
        // still be running, with its output folder removed under it.
        server.reset();
        if (!folder.empty()) VGRunTool({"rm", "-rf", folder});
    }

    std::string folder, host, media;
    std::vector<std::string> pieces;
    std::unique_ptr<ChildServer> server;
    bool ready = false;
};

// Built on the first call and shared by both benchmarks. Each calls it before its timing loop, so
// the setup is not measured.
Service& TheService()
{
    static Service service;
    return service;
}

void BM_TwitterUpload20MB(benchmark::State& state)
{
    Service& s = TheService();
    if (!s.ready) {
        state.SkipWithError("the stand-in service did not start (python3-oauthlib is needed)");
        return;
    }
    LTwitterMediaFile file;
    snprintf(file.path, sizeof file.path, "%s", s.media.c_str());
    snprintf(file.mimeType, sizeof file.mimeType, "image/png");
    for (auto _ : state) {
        LProcessInterfaceVoid job;
        char id[260];
        if (LTwitterMediaFileUpload(job, id, file) != LProcessResultSuccess) state.SkipWithError("upload failed");
    }
    // Counts the media bytes alone, without form fields and headers, so both benchmarks report
    // throughput on the same basis.
    state.SetBytesProcessed(int64_t(state.iterations() * kMediaSize));
}
BENCHMARK(BM_TwitterUpload20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TwitterUpload20MBCurl(benchmark::State& state)
{
    Service& s = TheService();
    if (!s.ready) {
        state.SkipWithError("the stand-in service did not start (python3-oauthlib is needed)");
        return;
    }
    const std::string url = "https://" + s.host + "/1.1/media/upload.json";
    for (auto _ : state) {
        for (size_t i = 0; i < s.pieces.size(); ++i) {
            // An OAuth 1.0a header carries its own nonce and time stamp, so a new one is signed
            // for each piece.
            LOAuth oauth;
            LStringLongTemplate<char> header;
            if (!oauth.SetCredentials("ck-bench", "cs-bench", "AT", "ATS") ||
                !oauth.GetAuthorizationHeader(header, "POST", url.c_str(), nullptr, "HMAC-SHA1", nullptr)) {
                state.SkipWithError("signing failed");
                break;
            }
            // With -f an HTTP error becomes a nonzero exit code, so a refused piece is noticed.
            // Each piece starts its own curl process, and that start and its TLS handshake are
            // part of the measured time.
            if (VGRunTool({"curl", "-s", "-f", "--noproxy", "*", "--cacert", Material().authorityFile, "-H",
                           header.GetBuffer(), "-F", "command=APPEND", "-F", "media_id=710511363345354753", "-F",
                           "segment_index=" + std::to_string(i), "-F",
                           "media=@" + s.pieces[i] + ";type=application/octet-stream", "-o", "/dev/null", url}) != 0) {
                state.SkipWithError("curl failed");
                break;
            }
        }
        // Emptying the output file is no part of an upload, so the clock stands still for it.
        state.PauseTiming();
        std::ofstream(s.folder + "/out/media.bin", std::ios::trunc);  // as INIT does for our upload
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kMediaSize));
}
// Real time matters here: the work is done in curl's processes, whose CPU time is not this
// process's own.
BENCHMARK(BM_TwitterUpload20MBCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
