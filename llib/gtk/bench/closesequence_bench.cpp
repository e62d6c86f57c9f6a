// Quitting: the close-program sequence without a comment, and after a submitted comment with the
// report server stalled (it takes the connection and never answers) or down (nothing listens).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <string>

#include "llib/gen/settings.h"
#include "llib/gui/mainwindow.h"
#include "llib/gui/mainwindowutil.h"
#include "llib/qnv/webaddresses.h"

namespace {

// A socket on 127.0.0.1 that listens (stalled) or is closed again at once (down): its port.
int Listen(bool keep, int& fd)
{
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof sa;
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0)
        return 0;
    const int port = ntohs(sa.sin_port);
    if (!keep) {
        close(fd);
        fd = -1;
    }
    return port;
}

void Quit(bool comment)
{
    gLMainWindowUtilUI.openWebPage = [](const char*) { return true; };
    gLMainWindowUtilUI.surveyWizard = [] { return false; };
    gLMainWindowUtilUI.scheduleAdd = [](const char*, const char*, const char*, time_t) { return true; };
    gLMainWindowUtilUI.scheduleDelete = [](const char*) {};
    (void)LUserSettingSetString("Settings", "Thanks", "1");
    (void)LUserSettingSetString("Settings", "Runs", "20");
    if (comment) (void)LRateDislikeCommentSendReport("The comment that the user typed.");
    LMainWindowUtilBase util;
    util.tStartTime = time(nullptr) - 60;
    util.EvMainWindowUtilBaseDestroy(nullptr);
}

void BM_QuitWithoutComment(benchmark::State& state)
{
    for (auto _ : state) Quit(false);
}
BENCHMARK(BM_QuitWithoutComment)->Unit(benchmark::kMillisecond);

// The report host on a local socket that is kept (stalled) or closed again (down).
void QuitAfterComment(benchmark::State& state, bool stalled)
{
    int fd = -1;
    const int port = Listen(stalled, fd);
    (void)LUserSettingSetString("WebHosts", "MainWeb", ("127.0.0.1:" + std::to_string(port)).c_str());
    for (auto _ : state) Quit(true);
    (void)LUserSettingDeleteItem("WebHosts", "MainWeb");
    if (fd >= 0) close(fd);
}

void BM_QuitAfterCommentServerDown(benchmark::State& state) { QuitAfterComment(state, false); }
BENCHMARK(BM_QuitAfterCommentServerDown)->Unit(benchmark::kMillisecond);

void BM_QuitAfterCommentServerStalled(benchmark::State& state) { QuitAfterComment(state, true); }
// Each quit waits out the report's connection time-out.
BENCHMARK(BM_QuitAfterCommentServerStalled)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
