// Local stream sockets named after a program: the client end that connects to one, the
// listening thread that accepts connections on it, and a listener that runs one detached
// thread per connection. The socket file lives in the user's runtime folder, mode 0600.
#pragma once

#include <cstddef>

#include "llib/gen/thread.h"

// The client end of a named socket.
class LNamedPipeRef {
public:
    LNamedPipeRef() = default;
    ~LNamedPipeRef() { Close(); }
    LNamedPipeRef(const LNamedPipeRef&) = delete;
    LNamedPipeRef& operator=(const LNamedPipeRef&) = delete;

    // The socket path of name (260 bytes): ".spipe.<name>" in the runtime folder, or in the
    // "Shared" folder of the user's data folder for "vellumgraphd". False, with "", when the
    // folder is missing or the path does not fit a socket address; never a cut path.
    [[nodiscard]] static bool MakeFilePath(char* path, const char* name, const char* unused);
    // Connects to the socket of name; fd is -1 on any failure. The connected socket is
    // non-blocking and close-on-exec.
    void _Open(const char* name, const char* unused);
    void Close();

    int fd = -1;  // owned
};

// One accepted connection; whatever descriptor it still holds is closed with it.
class LServerPipe {
public:
    explicit LServerPipe(int descriptor) : fd(descriptor) {}
    ~LServerPipe();
    LServerPipe(const LServerPipe&) = delete;
    LServerPipe& operator=(const LServerPipe&) = delete;

    int fd = -1;  // owned
};

// Listens on szPath (set before Start): replaces a socket file left behind, accepts every
// connection of a peer of the same user and hands it to NewConnection; removes the socket
// file when it ends. A path that cannot be bound ends the thread at once.
class LPipeListener : public LThread {
public:
    LPipeListener() : LThread("PIPE") {}
    ~LPipeListener() override { StopThreadNow(); }

    char szPath[260] = {};
    // Set by the thread once it listens (read by tests and the start-up).
    LSignalObject listening;

protected:
    void ThreadFunction() override;
    // Runs on the listener thread; may take over connection.fd (leaving -1).
    virtual void NewConnection(LServerPipe& connection) = 0;
};

// A connection thread: the listener makes it with the accepted descriptor, which it owns.
class LPipeListenerThreadBase : public LDetachedThread {
public:
    explicit LPipeListenerThreadBase(int descriptor) : LDetachedThread("CONN"), fd(descriptor) {}
    ~LPipeListenerThreadBase() override;

protected:
    void ThreadFunction() override = 0;

    int fd = -1;  // owned
};

// A listener that runs a T (an LPipeListenerThreadBase made from the descriptor) per
// connection, detached under its owner. Stop order: the connection threads are asked to stop,
// the listener is stopped and awaited, then the connection threads are stopped and deleted;
// the destructor does the same.
template <class T>
class LPipeListenerWithThreads : public LPipeListener {
public:
    ~LPipeListenerWithThreads() override { StopAll(); }

    void StopAll()
    {
        threads.StopThreadsSoon();
        StopThreadNow();
        threads.StopThreadsNow();
    }

    LDetachedThreadsOwner threads;

protected:
    void NewConnection(LServerPipe& connection) override
    {
        T* thread = new T(connection.fd);
        connection.fd = -1;
        threads.Insert(thread);
        if (thread->StartDetached(threads, 20) != 0) threads.Destruct(thread);
    }
};
