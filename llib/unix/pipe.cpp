// Named local sockets: path forming, the client connect, and the accept loop of a listener.
#include "llib/unix/pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "llib/gen/file.h"

// --- Paths and addresses ---

bool LNamedPipeRef::MakeFilePath(char* path, const char* name, const char*)
{
    path[0] = 0;
    if (!name || !name[0]) return false;
    char file[260];
    int n = snprintf(file, sizeof file, ".spipe.%s", name);
    if (n < 0 || size_t(n) >= sizeof file) return false;
    char folder[260];
    bool found = strcmp(name, "vellumgraphd") == 0 ? LFile::GetUserDataFolderAppSubFolder("Shared", folder)
                                                   : LFile::GetRuntimeFolder(folder);
    if (!found || !LFile::_MakeFilePath(path, folder, file, nullptr)) {
        path[0] = 0;
        return false;
    }
    // The address holds the whole path and its terminating zero, or the path is refused.
    if (strlen(path) >= sizeof(sockaddr_un::sun_path)) {
        path[0] = 0;
        return false;
    }
    return true;
}

// The address of path and its length; false when the path does not fit.
static bool LPipeAddress(const char* path, sockaddr_un& address, socklen_t& length)
{
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    size_t n = strlen(path);
    if (n == 0 || n >= sizeof address.sun_path) return false;
    memcpy(address.sun_path, path, n + 1);
    length = socklen_t(offsetof(sockaddr_un, sun_path) + n + 1);
    return true;
}

static void LPipeSetNonBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) (void)fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// --- Client ---

void LNamedPipeRef::Close()
{
    if (fd >= 0) close(fd);
    fd = -1;
}

void LNamedPipeRef::_Open(const char* name, const char* unused)
{
    Close();
    char path[260];
    sockaddr_un address;
    socklen_t length = 0;
    if (!MakeFilePath(path, name, unused) || !LFile::TestFileExists(path) || !LPipeAddress(path, address, length))
        return;
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    int result;
    do {
        result = connect(s, reinterpret_cast<const sockaddr*>(&address), length);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(s);
        return;
    }
    LPipeSetNonBlocking(s);
    fd = s;
}

LServerPipe::~LServerPipe()
{
    if (fd >= 0) close(fd);
}

LPipeListenerThreadBase::~LPipeListenerThreadBase()
{
    if (fd >= 0) close(fd);
}

// --- Listener ---

// Only connections of this user are served: anyone else could hand the program arguments.
static bool LPipePeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer && peer.uid == getuid();
}

void LPipeListener::ThreadFunction()
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!LPipeAddress(szPath, address, length)) return;
    // A socket left behind by an instance that ended abnormally refuses connections: replace it.
    (void)unlink(szPath);
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    // The mode of the socket's inode becomes the file's: never wider than 0600, even for a
    // moment before the chmod below.
    (void)fchmod(s, 0600);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(s);
        return;
    }
    (void)chmod(szPath, 0600);
    if (listen(s, 5) != 0) {
        close(s);
        (void)unlink(szPath);
        return;
    }
    LPipeSetNonBlocking(s);
    listening.Set();
    for (;;) {
        LProcessResult waited = ProcessWaitSignalForever(LSignalObjectRef(s, -1));
        if (waited != LProcessResultSuccess) break;
        int connection = accept4(s, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            // Another waiter's connection, or one that went away before it was taken.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) continue;
            break;
        }
        LServerPipe pipe(connection);
        if (LPipePeerIsThisUser(connection)) NewConnection(pipe);
    }
    close(s);
    (void)unlink(szPath);
}
