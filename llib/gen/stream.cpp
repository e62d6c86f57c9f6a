/*
 * Reads files through a buffer, writes byte streams to memory or to files, and loads whole text
 * files. A reader's descriptor runs ahead of its caller by the unread part of the buffer, so
 * telling and seeking correct for it. LOutputStream::Write cuts data into chunks for the base's
 * WriteChunk, which fills a growing array or a file buffer. An atomic save runs OpenAtomic, the
 * writes, then Commit; ending it in another way goes through Abandon and leaves the target as it
 * was. A failed file write sticks in failed until the next Attach or OpenAtomic.
 */
#include "llib/gen/stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "llib/gen/file.h"
#include "llib/gen/memory.h"

namespace {

// Linux moves at most this much in one read or write call.
constexpr uint64_t kLStreamLargestCall = 1u << 30;

// Retries only when a signal interrupts the call. The result may be shorter than n, and 0 means
// end of file, so callers that need all bytes must loop.
ssize_t LStreamRead(int fd, void* destination, uint64_t n)
{
    for (;;) {
        const ssize_t r = read(fd, destination, size_t(n < kLStreamLargestCall ? n : kLStreamLargestCall));
        if (r >= 0 || errno != EINTR) return r;
    }
}

// Asked before each non-empty LStreamWriteAll. A nonzero result becomes errno and fails that write
// before a byte reaches the descriptor.
LOutputStreamFileWriteHook gLStreamWriteHook = nullptr;
void* gLStreamWriteHookContext = nullptr;

// Returns true only once all n bytes are handed to the system. On false errno holds the reason,
// and the first part of the data may already be in the file.
bool LStreamWriteAll(int fd, const unsigned char* data, uint64_t n)
{
    if (gLStreamWriteHook && n > 0) {
        if (const int error = gLStreamWriteHook(fd, n, gLStreamWriteHookContext)) {
            errno = error;
            return false;
        }
    }
    while (n > 0) {
        const ssize_t w = write(fd, data, size_t(n < kLStreamLargestCall ? n : kLStreamLargestCall));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write that returns 0 does not set errno, so the caller would otherwise report a
            // stale error.
            if (w == 0) errno = EIO;
            return false;
        }
        data += w;
        n -= uint64_t(w);
    }
    return true;
}

// For failure paths: close may overwrite the errno that tells the caller why the operation failed.
void LStreamCloseKeepErrno(int fd)
{
    const int error = errno;
    close(fd);
    errno = error;
}

// When set, LStreamCreateUnnamedFile reports EOPNOTSUPP, so OpenAtomic takes the named temporary
// file even where unnamed ones work.
bool gLStreamRefuseUnnamedFiles = false;

// The folder part of path: "/" for a file at the root, "." for a bare name; false when it does
// not fit.
bool LStreamFolderOf(const char* path, char (&folder)[LFile::kTemporaryPathSize])
{
    // "/a/b.txt" has its last slash at 2 and gives "/a"; "/b.txt" gives length 0 with a slash, so
    // "/"; "b.txt" has no slash, so ".".
    const char* slash = strrchr(path, '/');
    const size_t length = slash ? size_t(slash - path) : 0;
    // A length equal to the array size is refused too, because the terminator needs one more
    // place.
    if (length >= sizeof folder) return false;
    if (length == 0)
        strcpy(folder, slash ? "/" : ".");
    else {
        memcpy(folder, path, length);
        folder[length] = 0;
    }
    return true;
}

// A new file without a name in folder (mode subject to the umask), linked in only at the commit:
// a writer that dies leaves nothing. -1 with errno EOPNOTSUPP where the file system or the system
// has none.
int LStreamCreateUnnamedFile(const char* folder, unsigned int mode)
{
    // Linking needs the descriptor's name under /proc.
    if (gLStreamRefuseUnnamedFiles || access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // O_EXCL is left out on purpose: with it the file could not be given a name by linkat later.
    const int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode_t(mode));
    // Kernels without the flag take it for a plain open of the folder.
    if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
    return fd;
}

// Removes the new files that writers of target which died left beside it: ".<name>.XXXXXXXX.tmp"
// files of this user that no writer holds locked (every writer locks its new file).
void LStreamRemoveStaleFilesBeside(const char* target)
{
    char folder[LFile::kTemporaryPathSize];
    if (!LStreamFolderOf(target, folder)) return;
    const char* slash = strrchr(target, '/');
    // The name part as LFile::CreateTemporaryFileBeside shortens it.
    const std::string prefix = "." + std::string(slash ? slash + 1 : target).substr(0, 200) + ".";
    DIR* dir = opendir(folder);
    if (!dir) return;
    const uid_t user = geteuid();
    while (const struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        const size_t length = strlen(name);
        // The 12 is eight varying characters plus ".tmp". For target "a.txt" the prefix ".a.txt."
        // has 7 characters, so only names of 19 characters are looked at further.
        if (length != prefix.size() + 12 || strncmp(name, prefix.c_str(), prefix.size()) != 0 ||
            strcmp(name + length - 4, ".tmp") != 0)
            continue;
        bool letters = true;
        // The cast matters: isalnum is undefined for negative values, which a plain char above 127
        // may have.
        for (size_t i = prefix.size(); i < length - 4; ++i) letters = letters && isalnum((unsigned char)name[i]);
        if (!letters) continue;
        // O_NOFOLLOW passes over symbolic links, and O_NONBLOCK keeps a FIFO with a matching name
        // from hanging the open.
        const int fd = openat(dirfd(dir), name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        // Getting the lock without waiting shows that no writer still holds the file. The lock
        // goes again with the close below.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user && flock(fd, LOCK_EX | LOCK_NB) == 0)
            (void)unlinkat(dirfd(dir), name, 0);
        close(fd);
    }
    closedir(dir);
}

}  // namespace

// Both values are plain globals shared by all file streams and set without a lock, so change them
// only while no other thread writes. A null hook turns the check off.
void LOutputStreamFileSetWriteHook(LOutputStreamFileWriteHook hook, void* context)
{
    gLStreamWriteHook = hook;
    gLStreamWriteHookContext = context;
}

void LOutputStreamFileRefuseUnnamedFiles(bool refuse)
{
    gLStreamRefuseUnnamedFiles = refuse;
}

// --- LReadFileBuffered ---

LReadFileBuffered::~LReadFileBuffered() { Close(); }

// The previous file is closed first, so a failed open leaves the reader closed. The shared lock
// conflicts with the exclusive one OpenAtomic takes on an existing target, which keeps reader and
// saver apart.
bool LReadFileBuffered::Open(const char* path, unsigned int lockTimeoutMs)
{
    Close();
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    // Non-blocking so that a FIFO in place of a file cannot hang the open.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        LStreamCloseKeepErrno(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // Closed before errno is set, so that close cannot replace the error chosen here.
        close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (flocktimed(fd, LOCK_SH, lockTimeoutMs) != 0) {
        LStreamCloseKeepErrno(fd);
        return false;
    }
    descriptor = fd;
    owned = true;
    filled = position = 0;
    return true;
}

// Closes only a descriptor that Open obtained; a borrowed one is merely forgotten. Closing an
// owned one also gives up its shared lock.
void LReadFileBuffered::Close()
{
    if (owned && descriptor >= 0) close(descriptor);
    descriptor = -1;
    owned = false;
    filled = position = 0;
}

// owned stays false after Close, so the caller remains responsible for closing the descriptor.
// Reading starts at its current offset.
void LReadFileBuffered::SetDescriptor(int borrowedDescriptor)
{
    Close();
    descriptor = borrowedDescriptor;
}

// Overwrites the buffer from its start, so call it only when position has reached filled; unread
// bytes would be lost. End of file and a read error both give false and an empty buffer.
bool LReadFileBuffered::Refill()
{
    position = 0;
    const ssize_t r = descriptor < 0 ? -1 : LStreamRead(descriptor, buffer, kBufferSize);
    filled = r > 0 ? uint64_t(r) : 0;
    return r > 0;
}

// Returns the number of bytes delivered; less than n means end of file or an error, which the
// result does not tell apart. Buffered bytes go out first, then a large rest bypasses the buffer
// and a small one refills it.
uint64_t LReadFileBuffered::Read(void* destination, uint64_t n)
{
    unsigned char* out = static_cast<unsigned char*>(destination);
    uint64_t delivered = 0;
    while (delivered < n) {
        if (position < filled) {
            const uint64_t available = filled - position;
            const uint64_t count = n - delivered < available ? n - delivered : available;
            memcpy(out + delivered, buffer + position, size_t(count));
            position += count;
            delivered += count;
            continue;
        }
        // Reached only with the buffer used up, so reading past it keeps the bytes in order.
        if (n - delivered > kDirectReadAbove) {
            // With both at 0 nothing counts as unread, and Tell64 stays right after the direct
            // reads move the descriptor.
            filled = position = 0;
            // Straight into the destination, as many calls as the rest needs.
            while (delivered < n) {
                const ssize_t r = descriptor < 0 ? -1 : LStreamRead(descriptor, out + delivered, n - delivered);
                if (r <= 0) break;
                delivered += uint64_t(r);
            }
            break;
        }
        if (!Refill()) break;
    }
    return delivered;
}

// Ends a line at "\n", "\r\n" or a lone "\r" and drops the ending. An empty line returns true;
// false means there was no byte left to read. The rest of a line too long for destination is
// consumed and lost, not returned by the next call.
bool LReadFileBuffered::ReadLine(char* destination, uint64_t capacity)
{
    uint64_t stored = 0;
    bool any = false;
    for (;;) {
        if (position >= filled && !Refill()) break;
        const unsigned char c = buffer[position++];
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            // The "\r" may be the last byte of the buffer with its "\n" still in the file; without
            // this refill the "\n" would show up as an extra empty line. If the refill fails, the
            // buffer is empty and the test below is false.
            if (position >= filled) Refill();
            if (position < filled && buffer[position] == '\n') ++position;
            break;
        }
        // One place is kept for the terminator: with capacity 4, "abcdef" gives "abc". With
        // capacity 0 destination is not touched.
        if (stored + 1 < capacity) destination[stored++] = char(c);
    }
    if (capacity > 0) destination[stored] = 0;
    return any;
}

// The descriptor stands after the buffered block. With 100 bytes filled from offset 0 and 30
// consumed, lseek gives 100 and the result is 100 - 100 + 30 = 30. Returns 0 when there is no
// descriptor or it cannot seek.
uint64_t LReadFileBuffered::Tell64() const
{
    const off_t at = descriptor < 0 ? -1 : lseek(descriptor, 0, SEEK_CUR);
    if (at < 0) return 0;
    return uint64_t(at) - filled + position;
}

// delta counts from the caller's position, not the descriptor's. With the descriptor at 100 and 70
// bytes unread, the caller is at 30; a delta of 10 moves the descriptor by -60 to 40.
bool LReadFileBuffered::SeekOffset64(int64_t delta)
{
    // Subtracted from delta below; comparing delta with INT64_MIN + unread first keeps that
    // subtraction from overflowing.
    const int64_t unread = int64_t(filled - position);
    // A failed seek leaves the descriptor where it was, so the buffer stays valid too.
    if (descriptor < 0 || delta < INT64_MIN + unread || lseek(descriptor, off_t(delta - unread), SEEK_CUR) < 0)
        return false;
    filled = position = 0;
    return true;
}

// Drops the buffer even when offset lies inside it, so the next read goes back to the file. On
// failure buffer and position stay.
bool LReadFileBuffered::Seek64(uint64_t offset)
{
    if (descriptor < 0 || offset > uint64_t(INT64_MAX) || lseek(descriptor, off_t(offset), SEEK_SET) < 0) return false;
    filled = position = 0;
    return true;
}

// The byte stays in the buffer for the next read. At the end of the file or on an error byte is
// left unchanged.
bool LReadFileBuffered::Peek(unsigned char& byte)
{
    if (position >= filled && !Refill()) return false;
    byte = buffer[position];
    return true;
}

bool LReadFileBuffered::GetSize64(uint64_t& size) const
{
    struct stat st;
    if (descriptor < 0 || fstat(descriptor, &st) != 0) return false;
    size = uint64_t(st.st_size);
    return true;
}

// --- LOutputStreamByteArrayBase ---

LOutputStreamByteArrayBase::LOutputStreamByteArrayBase(LSizedArray<unsigned char>& target_) : target(target_)
{
    // The stream starts by discarding what the caller's array held. If the empty block cannot be
    // allocated data is null, which Reserve copes with.
    delete[] target.data;
    target.data = new (std::nothrow) unsigned char[0];
    target.size = 0;
}

// The array belongs to the caller and keeps the written bytes; it must outlive the stream.
LOutputStreamByteArrayBase::~LOutputStreamByteArrayBase()
{
    capacity = 0;
    position = 0;
}

// Accepts offsets up to and including the size, so a later write cannot leave a gap of unset
// bytes.
bool LOutputStreamByteArrayBase::Seek64(uint64_t offset)
{
    if (offset > target.size) return false;
    position = offset;
    return true;
}

// Makes room for n bytes from position, not from the end, without changing target.size. When the
// allocation fails the old block and its contents stay in use.
bool LOutputStreamByteArrayBase::Reserve(uint64_t n)
{
    if (n > UINT64_MAX - position) return false;
    const uint64_t size = position + n;
    if (size <= capacity) return true;
    unsigned char* block = LContainerAllocateLarge<unsigned char>(size);
    if (!block) return false;
    LMemoryAdviseHugePages(block, size);
    // Copies all of target.size, not just up to position: after a seek back there are still valid
    // bytes behind it.
    if (target.data && target.size) memcpy(block, target.data, size_t(target.size));
    delete[] target.data;
    target.data = block;
    capacity = size;
    return true;
}

// Growing by about half keeps many small writes from copying the array each time. At capacity and
// position 1000, 10 more bytes give 1500, while 1000 more need 2000 and get exactly that.
bool LOutputStreamByteArrayBase::Grow(uint64_t n)
{
    if (n > UINT64_MAX - position) return false;
    if (position + n <= capacity) return true;
    // The growth factor works on the capacity as a float, so huge arrays grow by less than
    // half; the larger of the two sizes always holds the chunk.
    const double grown = double(float(capacity)) * 1.5;
    // The bound keeps the conversion to an integer in range; above it the size falls back to what
    // the chunk needs.
    uint64_t size = grown < 9.0e18 ? uint64_t(grown) : 0;
    if (size < position + n) size = position + n;
    // Reserve adds position again, so only the part beyond it is passed.
    return Reserve(size - position);
}

// Lets a caller fill the array in place: ask for n bytes here, write them, then report them with
// Advance. The pointer is good until the array next grows; null means no memory.
unsigned char* LOutputStreamByteArrayBase::Room(uint64_t n)
{
    return Grow(n) ? target.data + position : nullptr;
}

// Does no bounds check, so n must not exceed what the preceding Room call was asked for.
void LOutputStreamByteArrayBase::Advance(uint64_t n)
{
    position += n;
    if (target.size < position) target.size = position;
}

LProcessResult LOutputStreamByteArrayBase::WriteChunk(const void* source, uint64_t n)
{
    if (!source || !Grow(n)) return LProcessResultFailure;
    memcpy(target.data + position, source, size_t(n));
    position += n;
    // The size grows only when the write passes the old end; overwriting in the middle leaves it
    // alone.
    if (target.size < position) target.size = position;
    return LProcessResultSuccess;
}

// --- LOutputStreamFileBase ---

LOutputStreamFileBase::LOutputStreamFileBase(int descriptor_) : descriptor(descriptor_) {}

// An atomic save without Commit is dropped here. A plain stream is flushed and closed, but the
// result is lost, so call Close beforehand to learn of a write error.
LOutputStreamFileBase::~LOutputStreamFileBase()
{
    if (atomic)
        Abandon();
    else
        (void)Close();
    delete[] buffer;
}

// Finishes the previous output, then takes over the descriptor: Close and the destructor will
// close it.
void LOutputStreamFileBase::Attach(int descriptor_)
{
    if (atomic)
        Abandon();
    else
        (void)Close();
    descriptor = descriptor_;
    failed = false;
}

// Prepares a save that replaces path only at Commit. Data goes to a new file in the target's
// folder, because linking and renaming work only within one file system. An existing target is
// held under an exclusive lock until Commit or Abandon. On false errno tells why and no descriptor
// is attached.
bool LOutputStreamFileBase::OpenAtomic(const char* path, unsigned int mode, unsigned int lockTimeoutMs)
{
    if (atomic)
        Abandon();
    else
        (void)Close();
    failed = false;
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    // Writing through a link keeps the link and replaces the file it names.
    LStringLongTemplate<char> target(path);
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        // realpath gives null for a link whose target is missing; the path of the link itself is
        // then used.
        char* real = realpath(path, nullptr);
        if (real) {
            target = real;
            free(real);
        }
    }
    const bool exists = stat(target.GetBuffer(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (exists) {
        // Opened for writing, never truncated: a file the user may not write is refused here.
        lockDescriptor = open(target.GetBuffer(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (lockDescriptor < 0) return false;
        if (flocktimed(lockDescriptor, LOCK_EX, lockTimeoutMs) != 0) {
            ReleaseLock();
            return false;
        }
    }
    // Runs before this save has a file of its own, so only files of earlier or parallel writers
    // are met.
    LStreamRemoveStaleFilesBeside(target.GetBuffer());
    char folder[LFile::kTemporaryPathSize];
    if (!LStreamFolderOf(target.GetBuffer(), folder)) {
        ReleaseLock();
        errno = ENAMETOOLONG;
        return false;
    }
    // Stays empty for an unnamed file; Commit and Abandon take an empty temporaryPath as the sign
    // that there is no name to rename or remove.
    char temp[LFile::kTemporaryPathSize] = {};
    // The umask applies to mode here. For an existing target the fchmod below then sets its old
    // permissions limited to mode: 0640 with mode 0666 stays 0640, and 0644 with mode 0600 becomes
    // 0600.
    int fd = LStreamCreateUnnamedFile(folder, mode);
    // Where the file system has no unnamed files, a named one, removed by the next save when
    // this writer dies.
    if (fd < 0 && errno == EOPNOTSUPP) fd = LFile::CreateTemporaryFileBeside(target.GetBuffer(), mode, temp);
    if (fd < 0) {
        ReleaseLock();
        return false;
    }
    // Locked while it is written, so that no other save takes it for a dead writer's.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || (exists && fchmod(fd, st.st_mode & mode_t(mode) & 07777) != 0)) {
        LStreamCloseKeepErrno(fd);
        // An unnamed file vanishes with its last descriptor; a named one has to be removed.
        if (temp[0]) unlink(temp);
        ReleaseLock();
        return false;
    }
    // The members are set only after every step that can fail, so the error paths above have just
    // local state to undo.
    descriptor = fd;
    atomic = true;
    targetPath = target;
    temporaryPath = temp;
    return true;
}

// Gives the unnamed file in descriptor the name target: straight where target does not exist,
// else through a new name beside it renamed over it. False, nothing left behind, on failure.
static bool LStreamLinkUnnamedFile(int descriptor, const char* target)
{
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", descriptor);
    // Following the /proc link makes linkat name the open file itself. linkat does not replace an
    // existing name but fails with EEXIST, which leads to the rename below.
    if (linkat(AT_FDCWD, self, AT_FDCWD, target, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    // A fresh name for the link, free once the placeholder goes.
    char temp[LFile::kTemporaryPathSize];
    const int placeholder = LFile::CreateTemporaryFileBeside(target, 0600, temp);
    if (placeholder < 0) return false;
    close(placeholder);
    // The placeholder served to find an unused name; it must go, or linkat would fail on it with
    // EEXIST.
    unlink(temp);
    if (linkat(AT_FDCWD, self, AT_FDCWD, temp, AT_SYMLINK_FOLLOW) != 0) return false;
    // rename swaps the name in one step, so anyone opening target finds either the old file or the
    // complete new one.
    if (rename(temp, target) != 0) {
        const int error = errno;
        unlink(temp);
        errno = error;
        return false;
    }
    return true;
}

// Publishes an atomic save; on a plain stream it is just Flush and the descriptor stays open.
// After an atomic commit the stream is detached whether it succeeded or not, and a failure needs a
// new OpenAtomic.
bool LOutputStreamFileBase::Commit()
{
    if (!atomic) return Flush();
    const bool unnamed = temporaryPath.IsEmpty();
    // The order matters: the data is synced before the file gets the target's name, so a crash
    // cannot leave that name on contents not yet on disk. A write that failed earlier stops the
    // commit here.
    bool ok = !failed && FlushBuffer() && fsync(descriptor) == 0 &&
              (!unnamed || LStreamLinkUnnamedFile(descriptor, targetPath.GetBuffer()));
    // Kept now because close, unlink and the lock's release may change errno.
    int error = ok ? 0 : errno;
    if (close(descriptor) != 0 && ok) {
        ok = false;
        error = errno;
    }
    descriptor = -1;
    if (ok && !unnamed && rename(temporaryPath.GetBuffer(), targetPath.GetBuffer()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) {
        // The new name itself is made durable through the folder.
        char folder[LFile::kTemporaryPathSize];
        // Failing to open or sync the folder does not fail the commit, since the new file is
        // already in place.
        const int dir = LStreamFolderOf(targetPath.GetBuffer(), folder) ? open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                                                        : -1;
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    } else {
        if (!unnamed) unlink(temporaryPath.GetBuffer());
        errno = error;
        failed = true;
    }
    // Released only after the new name is in place, so a writer waiting for this lock does not get
    // it in the middle of the replacement.
    ReleaseLock();
    atomic = false;
    buffered = 0;
    return ok;
}

// Drops an atomic save with its buffered bytes and leaves the target alone. Does nothing on a
// plain stream. Closing is enough to free an unnamed file.
void LOutputStreamFileBase::Abandon()
{
    if (!atomic) return;
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
    if (!temporaryPath.IsEmpty()) unlink(temporaryPath.GetBuffer());
    ReleaseLock();
    atomic = false;
    buffered = 0;
}

// Closing the descriptor gives up the lock. errno is kept, so OpenAtomic can call this on its way
// out and still report the first error.
void LOutputStreamFileBase::ReleaseLock()
{
    if (lockDescriptor >= 0) LStreamCloseKeepErrno(lockDescriptor);
    lockDescriptor = -1;
}

// After a failure the buffer is thrown away, because an unknown part of it may be in the file and
// a retry would write that part twice.
bool LOutputStreamFileBase::FlushBuffer()
{
    if (buffered == 0) return true;
    if (descriptor < 0 || !LStreamWriteAll(descriptor, buffer, buffered)) {
        failed = true;
        buffered = 0;
        return false;
    }
    buffered = 0;
    return true;
}

// Hands the bytes to the system without syncing them to disk; only an atomic Commit does that.
bool LOutputStreamFileBase::Flush() { return !failed && FlushBuffer(); }

// On an atomic save this discards the data and returns false, as only Commit publishes it. A plain
// descriptor is closed even when the flush failed, so it does not leak.
bool LOutputStreamFileBase::Close()
{
    if (atomic) {
        Abandon();
        return false;
    }
    bool ok = Flush();
    if (descriptor >= 0) ok = (close(descriptor) == 0) && ok;
    descriptor = -1;
    buffered = 0;
    return ok;
}

// Counts the bytes still waiting in the buffer: a descriptor at 4096 with 10 buffered gives 4106.
uint64_t LOutputStreamFileBase::Tell64() const
{
    const off_t at = descriptor < 0 ? -1 : lseek(descriptor, 0, SEEK_CUR);
    return at < 0 ? 0 : uint64_t(at) + buffered;
}

// The buffer is written out first; otherwise its bytes would land at the new offset.
bool LOutputStreamFileBase::Seek64(uint64_t offset)
{
    if (failed || descriptor < 0 || offset > uint64_t(INT64_MAX) || !FlushBuffer()) return false;
    return lseek(descriptor, off_t(offset), SEEK_SET) >= 0;
}

LProcessResult LOutputStreamFileBase::WriteChunk(const void* source, uint64_t n)
{
    if (!source || descriptor < 0 || failed) return LProcessResultFailure;
    // Allocated on first use. Without memory the stream still works, writing each chunk directly.
    if (!buffer) buffer = new (std::nothrow) unsigned char[kBufferSize];
    if (!buffer || n > kBufferSize) {
        // Earlier buffered bytes must go out before a direct write, or the file would have them in
        // the wrong order.
        if (!FlushBuffer() || !LStreamWriteAll(descriptor, static_cast<const unsigned char*>(source), n)) {
            failed = true;
            return LProcessResultFailure;
        }
        return LProcessResultSuccess;
    }
    // n is at most kBufferSize here, so the chunk fits once the buffer is empty.
    if (buffered + n > kBufferSize && !FlushBuffer()) return LProcessResultFailure;
    memcpy(buffer + buffered, source, size_t(n));
    buffered += n;
    return LProcessResultSuccess;
}

// --- LOutputStream ---

template <class Base>
LProcessResult LOutputStream<Base>::Write(LProcessInterface& job, const void* source, uint64_t n)
{
    // Works in chunks so that job can show progress and stop between them. With three equal chunks
    // the progress goes 1/3, 2/3, 1. A stop keeps the chunks already written and is reported even
    // after the last one. With n = 0 it succeeds without asking job.
    const unsigned char* p = static_cast<const unsigned char*>(source);
    uint64_t remaining = n;
    while (remaining > 0) {
        const uint64_t chunk = remaining < kChunkSize ? remaining : kChunkSize;
        if (Base::WriteChunk(p, chunk) != LProcessResultSuccess) return LProcessResultFailure;
        p += chunk;
        remaining -= chunk;
        job.SetProgress(1.0 - double(remaining) / double(n));
        if (job.IsToStop()) return LProcessResultStopped;
    }
    return LProcessResultSuccess;
}

// The body of Write is in this source file, so the two bases in use have to be instantiated here.
template class LOutputStream<LOutputStreamByteArrayBase>;
template class LOutputStream<LOutputStreamFileBase>;

// --- LReadFileRef, LWriteFileRef ---

bool LReadFileRef::ReadLine(char* destination, uint64_t capacity)
{
    // Reads one byte per call, so the descriptor stands exactly behind the line afterwards and
    // other code can go on reading from it.
    uint64_t stored = 0;
    bool any = false;
    if (descriptor >= 0) {
        for (;;) {
            char c;
            const ssize_t r = LStreamRead(descriptor, &c, 1);
            if (r != 1) break;
            any = true;
            if (c == '\r' || c == '\n') {
                // "\r\n" and "\n\r" both count as one ending; another byte is given back by
                // seeking. In "a\n\nb" the second "\n" is given back and becomes an empty line.
                char next;
                if (LStreamRead(descriptor, &next, 1) == 1 && next != (c == '\r' ? '\n' : '\r'))
                    lseek(descriptor, -1, SEEK_CUR);
                break;
            }
            if (stored + 1 < capacity) destination[stored++] = c;
        }
    }
    if (capacity > 0) destination[stored] = 0;
    return any;
}

bool LWriteFileRef::WriteString(const char* text)
{
    // Null or empty text succeeds even without a descriptor, as there is nothing to write.
    const uint64_t n = text ? strlen(text) : 0;
    if (n == 0) return true;
    if (descriptor < 0) return false;
    return LStreamWriteAll(descriptor, reinterpret_cast<const unsigned char*>(text), n);
}

// --- Whole text files ---

namespace {

// The string takes over block (n bytes and a terminator, allocated with new[]).
void LStreamAdopt(LStringLongTemplate<char>& text, char* block, uint64_t n, uint64_t allocated)
{
    // Building a separate string and moving it lets the move assignment free the old buffer of
    // text. allocated must be at least n + 1 for the terminator.
    LStringLongTemplate<char> adopted;
    adopted.buffer = block;
    adopted.length = n;
    adopted.capacity = allocated;
    block[n] = 0;
    text = static_cast<LStringLongTemplate<char>&&>(adopted);
}

// Advances out by one to four bytes and checks no bounds, so the caller must have reserved them.
// 0x20AC makes E2 82 AC.
void LStreamPutUTF8(char*& out, uint32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
}

// UTF-16 bytes (after the mark) to UTF-8 up to the first 0 unit. An odd last byte is paired
// with a 0 byte; a lone surrogate becomes U+FFFD.
bool LStreamUTF16ToUTF8(LStringLongTemplate<char>& text, const unsigned char* bytes, uint64_t n, bool bigEndian)
{
    // Rounds up so an odd last byte counts as a unit: 5 bytes make 3 units.
    const uint64_t units = (n + 1) / 2;
    auto unitAt = [&](uint64_t i) -> uint32_t {
        const unsigned char a = bytes[2 * i];
        const unsigned char b = 2 * i + 1 < n ? bytes[2 * i + 1] : 0;
        return bigEndian ? (uint32_t(a) << 8 | b) : (uint32_t(b) << 8 | a);
    };
    // Every unit makes at most three bytes (a pair of units at most four).
    if (units > (UINT64_MAX - 1) / 3) return false;
    // The 1 is for the terminator. A surrogate pair uses 4 of the 6 bytes its two units reserve.
    const uint64_t allocated = units * 3 + 1;
    char* block = LContainerAllocateLarge<char>(allocated);
    if (!block) return false;
    char* out = block;
    for (uint64_t i = 0; i < units; ++i) {
        uint32_t c = unitAt(i);
        if (c == 0) break;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            const uint32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The low half is then skipped.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                // The next unit is not consumed; the following round converts it on its own.
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        LStreamPutUTF8(out, c);
    }
    LStreamAdopt(text, block, uint64_t(out - block), allocated);
    return true;
}

}  // namespace

// Every failure returns before text is changed. The length is the file's size, so 0 bytes inside
// the file are kept and counted.
bool LLoadText(const char* path, LStringLongTemplate<char>& text)
{
    LReadFileBuffered file;
    if (!file.Open(path, 5000)) return false;
    uint64_t size = 0;
    if (!file.GetSize64(size) || size > kLLoadTextMaximumSize) return false;
    char* block = LContainerAllocateLarge<char>(size + 1);
    if (!block) return false;
    // A file that became shorter since its size was taken counts as a failure.
    if (file.Read(block, size) != size) {
        delete[] block;
        return false;
    }
    LStreamAdopt(text, block, size, size + 1);
    return true;
}

// Chooses by the leading mark: FF FE is little-endian UTF-16, FE FF big-endian, and EF BB BF is
// UTF-8 whose mark is removed. Text without a mark is passed on unconverted.
bool LLoadTextAutoChar(const char* path, LStringLongTemplate<char>& text)
{
    LStringLongTemplate<char> loaded;
    if (!LLoadText(path, loaded)) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(loaded.GetBuffer());
    const uint64_t n = loaded.GetLength();
    if (n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return LStreamUTF16ToUTF8(text, bytes + 2, n - 2, bytes[0] == 0xFE);
    if (n > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        char* buffer = loaded.GetBufferWritable();
        // The extra 1 moves the terminator along. A file with only the mark becomes an empty
        // string.
        memmove(buffer, buffer + 3, size_t(n - 3) + 1);
        loaded.length = n - 3;
    }
    text = static_cast<LStringLongTemplate<char>&&>(loaded);
    return true;
}
