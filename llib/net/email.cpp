// E-mail addresses, header encoding and SMTP sending (configured server or direct delivery).
#include "llib/net/email.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "llib/gen/datetime.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringshort.h"
#include "llib/gen/stringtools.h"
#include "llib/net/base64.h"
#include "llib/net/netbase.h"
#include "llib/net/ssl.h"
#include "netinternal.h"

// --- Addresses ---

bool LEmail::IsAtextCharacter(int c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating zero, so c == 0 has to be ruled out first. The dot is not
    // in the set: ValidateAddressSingle has its own rules for it.
    return c != 0 && strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

// Plain ASCII ranges, so the answer depends neither on the locale nor on the sign of char.
static bool LEmailIsAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Splits at the first '@'. A second one falls into the domain, where only letters, digits, '-' and
// '.' pass, so it is refused there. The address must not be null.
bool LEmail::ValidateAddressSingle(const char* address)
{
    const size_t length = strlen(address);
    // 64 for the local part, 1 for the '@' and 255 for the domain.
    if (length > 320) return false;
    const char* at = strchr(address, '@');
    if (!at) return false;
    const size_t localLength = size_t(at - address);
    const char* domain = at + 1;
    const size_t domainLength = strlen(domain);
    if (localLength < 1 || localLength > 64) return false;
    if (address[0] == '.' || address[localLength - 1] == '.') return false;
    for (size_t i = 0; i < localLength; ++i) {
        if (address[i] == '.') {
            // Reading one further stays inside the local part, since its last character was shown
            // above not to be a dot.
            if (address[i + 1] == '.') return false;
        } else if (!IsAtextCharacter((unsigned char)address[i])) {
            return false;
        }
    }
    // The length is tested before the first and last characters of the domain are looked at,
    // because an empty domain has neither.
    if (domainLength < 1 || domainLength > 255) return false;
    if (!LEmailIsAlnum(domain[0]) || !LEmailIsAlnum(domain[domainLength - 1])) return false;
    // A domain needs at least one dot, so a bare machine name after the '@' is refused.
    if (!strchr(domain, '.') || strstr(domain, "..")) return false;
    for (size_t i = 0; i < domainLength; ++i)
        if (!LEmailIsAlnum(domain[i]) && domain[i] != '-' && domain[i] != '.') return false;
    return true;
}

static bool LEmailIsAddressEnd(char c) { return c == 0 || c == ' ' || c == '\t' || c == ','; }
// The terminating zero is not skippable, so loops built on this stop at the end of the text. The
// comma is left out too, as the callers have to see it.
static bool LEmailIsSkippable(char c) { return c == ' ' || (c > 0 && c < 32); }

// Copies the address at text (up to a blank, tab or comma) into out; false when it is longer
// than an address text holds.
static bool LEmailTakeAddress(const char*& text, char* out)
{
    size_t n = 0;
    while (!LEmailIsAddressEnd(text[n])) ++n;
    // An address must leave room for its terminating zero, hence less than and not equal.
    const bool fits = n < kLEmailAddressSize;
    const size_t copied = fits ? n : 0;
    memcpy(out, text, copied);
    out[copied] = 0;
    // The position moves on even when the address did not fit, so the caller stands behind it in
    // either case.
    text += n;
    return fits;
}

// Takes one address or several with commas between them. A comma must follow each address but the
// last, so two addresses parted by a blank alone fail. An empty list, a leading blank and a
// trailing comma fail as well, because each yields an empty address.
bool LEmail::ValidateAddress(const char* list)
{
    const char* p = list;
    for (;;) {
        char address[kLEmailAddressSize];
        if (!LEmailTakeAddress(p, address) || !ValidateAddressSingle(address)) return false;
        // The list may end only directly behind an address. With a blank after the last one, the
        // comma test below refuses it.
        if (!*p) return true;
        while (LEmailIsSkippable(*p)) ++p;
        if (*p != ',') return false;
        ++p;
        while (*p == ' ') ++p;
    }
}

// Only the pointer is kept, so the list must outlive the iterator. The first address is ready at
// once, which is why the callers walk with do and while.
LEmailAddressListIterator::LEmailAddressListIterator(const char* list) : position(list) { TakeAddress(); }

// Leaves position on the comma, on the end of the text or on whatever else follows. An address
// that is too long becomes empty, and empty means the end of the walk.
void LEmailAddressListIterator::TakeAddress()
{
    if (!LEmailTakeAddress(position, address)) address[0] = 0;
    while (LEmailIsSkippable(*position)) ++position;
}

bool LEmailAddressListIterator::Next()
{
    if (!address[0]) return false;
    // Text that follows an address without a comma is not looked at: the walk ends there.
    if (*position != ',') {
        address[0] = 0;
        return false;
    }
    // Blanks and control characters after the comma are skipped, so a list may be spread over
    // several lines.
    ++position;
    while (LEmailIsSkippable(*position)) ++position;
    TakeAddress();
    return address[0] != 0;
}

// Fills in the settings once and marks that with DefaultsSet. A value that already exists is kept,
// and later calls return at the marker.
void LEmail::CheckInstallDefaults()
{
    char value[kLEmailAddressSize];
    _LUserSettingGetString(kLEmailSection, "DefaultsSet", "", value);
    if (value[0] && strcmp(value, "0") != 0) return;
    LUserSettingSetString(kLEmailSection, "DefaultsSet", "1");
    // No system mail configuration to read here: the defaults are empty.
    if (!LUserSettingTestExists(kLEmailSection, "MailSMTPHost")) LUserSettingSetString(kLEmailSection, "MailSMTPHost", "");
    if (!LUserSettingTestExists(kLEmailSection, "ReplyToEmail")) LUserSettingSetString(kLEmailSection, "ReplyToEmail", "");
}

// --- Header encoding ---

void LEmailHeaderValue(LStringLongTemplate<char>& out, const char* text)
{
    out.Clear();
    // A line break becomes blanks, so a value cannot end its header line and begin another. Bytes
    // from 128 up pass unchanged, and the length stays the same.
    for (const char* p = text; *p; ++p) out.Append((unsigned char)*p < 32 || *p == 127 ? ' ' : *p);
}

// Encoded words hold at most 75 characters: "=?utf-8?q?" and "?=" leave 63 for the text.
static const uint64_t kLEmailWordPayload = 75 - 12;

// Text of ASCII bytes alone stays readable and only loses its control characters. One byte from
// 128 up turns the whole text into encoded words: "Café" becomes "=?utf-8?q?Caf=C3=A9?=".
void LRFC2047Encode(LStringLongTemplate<char>& out, const char* text, const char* separator)
{
    bool plain = true;
    for (const char* p = text; *p; ++p)
        if ((unsigned char)*p >= 128) plain = false;
    if (plain) {
        LEmailHeaderValue(out, text);
        return;
    }
    out.Clear();
    static const char kHex[] = "0123456789ABCDEF";
    uint64_t used = 0;
    out.Append("=?utf-8?q?");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        // One whole character: a lead byte and its continuation bytes.
        uint64_t n = 1;
        while (n < 4 && (p[n] & 0xC0) == 0x80) ++n;
        // Twelve is the longest case: four bytes written as three characters each. The search for
        // continuation bytes above stops at the terminating zero, which is not one of them.
        char piece[12];
        uint64_t pieceLength = 0;
        for (uint64_t i = 0; i < n; ++i) {
            const unsigned char c = p[i];
            // '=' , '?' and '_' have a meaning of their own inside an encoded word, and a blank
            // would end it, so they are written in hexadecimal like the bytes outside printable
            // ASCII.
            if (c <= 32 || c >= 127 || c == '?' || c == '_' || c == '=') {
                piece[pieceLength++] = '=';
                piece[pieceLength++] = kHex[c >> 4];
                piece[pieceLength++] = kHex[c & 15];
            } else {
                piece[pieceLength++] = char(c);
            }
        }
        // A character goes into one word as a whole, since each word is decoded by itself. With 60
        // characters used, a two-byte character needs 6 more; 66 is over 63, so a new word begins.
        if (used + pieceLength > kLEmailWordPayload) {
            out.Append("?=");
            out.Append(separator);
            out.Append("=?utf-8?q?");
            used = 0;
        }
        out.Append(piece, pieceLength);
        used += pieceLength;
        p += n;
    }
    out.Append("?=");
}

// The form for a fixed buffer. outSize counts the terminating zero. A result that does not fit
// leaves an empty text, because an encoded word that was cut could not be decoded.
bool LRFC2047Encode(char* out, const char* text, uint64_t outSize)
{
    LStringLongTemplate<char> encoded;
    LRFC2047Encode(encoded, text);
    // Tested before the branch below, which writes out[0].
    if (outSize == 0) return false;
    if (encoded.GetLength() + 1 > outSize) {
        out[0] = 0;
        return false;
    }
    memcpy(out, encoded.GetBuffer(), encoded.GetLength() + 1);
    return true;
}

// --- Seams ---

static uint16_t LEmailPortSame(uint16_t port) { return port; }
// Takes the address in host byte order, so the top byte is the first number of the dotted form.
static bool LEmailIsLoopback(uint32_t address) { return (address >> 24) == 127; }

// These two pointers are shared by the whole process and are never null, as the setters put the
// default in place of null. They have no lock, so they should be changed only while nothing is
// being sent.
static LEmailPortMapFunction gLEmailPortMap = LEmailPortSame;
static LEmailLoopbackTestFunction gLEmailLoopbackTest = LEmailIsLoopback;

// Returns the function that was in force, so a caller can put it back afterwards. The map works on
// ports in host byte order.
LEmailPortMapFunction LEmailSetPortMapFunction(LEmailPortMapFunction map)
{
    const LEmailPortMapFunction old = gLEmailPortMap;
    gLEmailPortMap = map ? map : LEmailPortSame;
    return old;
}

// The test decides whether LEmailDialogue may send a password over a connection without TLS, so a
// replacement changes that rule for each later session.
LEmailLoopbackTestFunction LEmailSetLoopbackTestFunction(LEmailLoopbackTestFunction test)
{
    const LEmailLoopbackTestFunction old = gLEmailLoopbackTest;
    gLEmailLoopbackTest = test ? test : LEmailIsLoopback;
    return old;
}

// --- Reply reading ---

static const uint64_t kLEmailReplyChunk = 512;
// Characters kept of one reply line. The rest of a longer line is read and dropped.
static const uint64_t kLEmailReplyLine = 258;
static const uint64_t kLEmailReplyText = 259;
// A reply longer than this is no SMTP reply: the reading fails rather than waiting on.
static const uint64_t kLEmailReplyMax = 1 << 20;

// Nine digits at most, so the number fits an int. A line that begins with anything but a digit
// gives 0, which matches none of the codes the dialogue waits for.
static int LEmailReplyCode(const char* line)
{
    int code = 0;
    for (int i = 0; i < 9 && line[i] >= '0' && line[i] <= '9'; ++i) code = code * 10 + (line[i] - '0');
    return code;
}

// Reads until the last line of a reply is complete. "250-SIZE" goes on, "250 OK" ends it. Whatever
// follows that line in the same chunk is dropped, so the dialogue must send one command and read
// its reply before it sends the next. The wait ms applies to each receive, not to the reply as a
// whole.
static LProcessResult LEmailRecvReply(LProcessInterface& job, LSSLSocketTCP& socket, int& code,
                                      LStringLongTemplate<char>* replyText, unsigned int ms, bool* startTLS)
{
    code = 0;
    if (replyText) replyText->Clear();
    if (startTLS) *startTLS = false;
    char line[kLEmailReplyLine + 1];
    uint64_t lineLength = 0;
    bool colonSeen = false;
    uint64_t total = 0;
    for (;;) {
        char chunk[kLEmailReplyChunk];
        uint64_t received = 0;
        const LProcessResult result = ProcessRecvReady(job, socket, chunk, sizeof chunk, received, ms);
        if (result != LProcessResultSuccess) return result;
        total += received;
        if (total > kLEmailReplyMax) return LProcessResultFailure;
        for (uint64_t i = 0; i < received; ++i) {
            const char c = chunk[i];
            if (c != '\n') {
                if (lineLength < kLEmailReplyLine) {
                    line[lineLength++] = c;
                    // The text kept is what follows the first colon, without the colon, because
                    // the flag is set only after this test. A reply with no colon leaves it empty.
                    if (replyText && colonSeen && c != '\r' && replyText->GetLength() < kLEmailReplyText)
                        replyText->Append(c);
                    if (c == ':') colonSeen = true;
                }
                continue;
            }
            line[lineLength] = 0;
            // Looked for before the test for a continued line, so the offer counts on a middle
            // line as well as on the last.
            if (startTLS && strstr(line, "STARTTLS")) *startTLS = true;
            if (lineLength >= 4 && line[3] == '-') {
                lineLength = 0;
                continue;
            }
            code = LEmailReplyCode(line);
            return LProcessResultSuccess;
        }
        // The line is still unfinished here, yet its code is noted. If the connection then drops,
        // the caller gets the failure together with the code, as in the message about the
        // greeting.
        line[lineLength] = 0;
        if (lineLength >= 4 && code == 0) code = LEmailReplyCode(line);
    }
}

LProcessResult ProcessSendEmailSMTPRecv(LProcessInterface& job, LSSLSocketTCP& socket, int& code,
                                        LStringLongTemplate<char>* replyText, unsigned int ms)
{
    return LEmailRecvReply(job, socket, code, replyText, ms, nullptr);
}

// Also reports whether the server listed STARTTLS. Each receive may take 40 seconds.
LProcessResult ProcessSendEmailSMTPRecvEhloResponse(LProcessInterface& job, LSSLSocketTCP& socket,
                                                    bool& startTLSOffered, int& code)
{
    return LEmailRecvReply(job, socket, code, nullptr, 40000, &startTLSOffered);
}

// --- Sending ---

static const unsigned int kLEmailCommandMs = 20000;
// The limit for one block of LEmailOutput, not for the whole message.
static const unsigned int kLEmailLineMs = 30000;
static const unsigned int kLEmailConnectMs = 60000;
// SMTP allows 998 characters between line ends, and 700 stays well below that.
static const uint64_t kLEmailBodyLine = 700;
// 57 bytes are 19 groups of three, which give 76 characters, so a full piece makes a full line
// without padding.
static const uint64_t kLEmailBase64Piece = 57;
static const uint64_t kLEmailBase64Line = 76;
// LEmailBoundary adds a number to this until the result does not occur in the text.
static const char kLEmailBoundaryStem[] = "gc0p4Jq0M2Yt08jU534c";
static const char kLEmailMailer[] = "X-Mailer: Vellumgraph https://vellumgraph.example/software\r\n";

// Collects outgoing bytes and sends them in blocks, so that lines are not one send each.
class LEmailOutput {
public:
    LEmailOutput(LProcessInterface& job_, LSSLSocketTCP& socket_) : job(job_), socket(socket_) {}
    // Copies into the buffer and sends each time it is full. From an empty buffer, 20,000 bytes
    // send one block of 16,384 and keep 3,616. What is left goes out only with Flush, which
    // callers must run at the end, as there is no destructor that would.
    [[nodiscard]] LProcessResult Put(const char* data, uint64_t length)
    {
        while (length > 0) {
            // There is room for at least one byte, because a full buffer was emptied before the
            // loop came round, so each turn makes progress.
            uint64_t n = sizeof buffer - used;
            if (n > length) n = length;
            memcpy(buffer + used, data, n);
            used += n;
            data += n;
            length -= n;
            if (used == sizeof buffer) {
                const LProcessResult result = Flush();
                if (result != LProcessResultSuccess) return result;
            }
        }
        return LProcessResultSuccess;
    }
    [[nodiscard]] LProcessResult Put(const char* text) { return Put(text, strlen(text)); }
    // The buffer counts as empty even after a failed send, so callers must stop at the first
    // result that is not success and not try to go on.
    [[nodiscard]] LProcessResult Flush()
    {
        if (used == 0) return LProcessResultSuccess;
        const LProcessResult result = ProcessSend(job, socket, buffer, used, kLEmailLineMs);
        used = 0;
        if (result == LProcessResultFailure) sendFailed = true;
        return result;
    }

    LProcessInterface& job;  // not owned
    LSSLSocketTCP& socket;   // not owned
    // Set by a failed send but not by a stop. LEmailSendMessage uses it to tell a lost connection
    // from an attachment that could not be read.
    bool sendFailed = false;

private:
    char buffer[16384];
    uint64_t used = 0;
};

// Encodes the data as one text and sends it in lines of 76 characters: 100 bytes give 136
// characters, in lines of 76 and 60.
LProcessResult ProcessSendEmailStringBase64(LProcessInterface& job, LSSLSocketTCP& socket, const void* data,
                                            uint64_t length)
{
    LStringLongTemplate<char> encoded;
    LBase64Encode(static_cast<const unsigned char*>(data), length, encoded, kLBase64NoLineBreaks);
    LEmailOutput output(job, socket);
    const char* p = encoded.GetBuffer();
    uint64_t rest = encoded.GetLength();
    // The test stands at the end, so empty data still sends one empty line.
    do {
        const uint64_t n = rest < kLEmailBase64Line ? rest : kLEmailBase64Line;
        LProcessResult result = output.Put(p, n);
        if (result == LProcessResultSuccess) result = output.Put("\r\n", 2);
        if (result != LProcessResultSuccess) return result;
        p += n;
        rest -= n;
    } while (rest > 0);
    return output.Flush();
}

// Writes local time with its distance from UTC. The century is fixed text, so the result holds for
// the years 2000 to 2099.
void LEmailFormatDate(char* out, uint64_t outSize, int64_t when)
{
    const time_t t = time_t(when);
    struct tm local;
    localtime_r(&t, &local);
    const long offset = local.tm_gmtoff;
    // The sign is taken off before the division, so hours and minutes both come out positive:
    // -12,600 seconds are 210 minutes, written as "-0330".
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    snprintf(out, outSize, "%s, %.2d %s 20%.2d %.2d:%.2d:%.2d %s%.2ld%.2ld", LDateTime::szWeekDays[local.tm_wday % 7],
             local.tm_mday, LDateTime::szMonths[local.tm_mon % 12], local.tm_year % 100, local.tm_hour, local.tm_min,
             local.tm_sec, offset >= 0 ? "+" : "-", minutes / 60, minutes % 60);
}

// Only the message text has to be searched. Attachments travel as base64, whose alphabet has no
// '-', so none of their lines can look like a boundary line.
void LEmailBoundary(char* out, uint64_t outSize, const char* body)
{
    for (int n = 0; n < 100; ++n) {
        snprintf(out, outSize, "%s%d", kLEmailBoundaryStem, n);
        if (!strstr(body, out)) return;
    }
}

const char* LEmailAttachmentType(const char* path)
{
    const char* dot = strrchr(path, '.');
    const char* slash = strrchr(path, '/');
    // A dot before the last slash belongs to a folder's name, so "/a.b/file" counts as a file
    // without an ending.
    if (!dot || (slash && dot < slash)) return "application/octet-stream";
    if (strcasecmp(dot, ".wav") == 0) return "audio/wav";
    if (strcasecmp(dot, ".mp3") == 0) return "audio/mpeg";
    return "application/octet-stream";
}

// Runs before any connection is made, so a missing attachment ends the job before a server has
// seen anything of the message.
LProcessResult LEmailCheckAttachments(LProcessInterface& job, const char* const* attachments, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) {
        const int fd = open(attachments[i], O_RDONLY | O_CLOEXEC);
        struct stat info;
        // The chain matters: info is filled only after a good open and fstat. A folder can be
        // opened for reading too, and S_ISREG is what refuses it.
        const bool readable = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        if (fd >= 0) close(fd);
        if (!readable) {
            job.SetErrorF("The attachment \"%s\" does not exist", attachments[i]);
            return LProcessResultFailure;
        }
    }
    return LProcessResultSuccess;
}

// Takes the part after the last slash of either kind, so the recipient does not see the sender's
// folders. The result points into path.
static const char* LEmailFileName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

// The text with its lines cut at 700 characters (at a blank where one is) and dot-stuffed.
static LProcessResult LEmailSendText(LEmailOutput& output, const char* text)
{
    const char* p = text;
    while (*p) {
        const char* end = strstr(p, "\r\n");
        // A last line without a line end gets one on output, so "a" and "a\r\n" are sent alike.
        // Only "\r\n" ends a line here.
        const bool lastLine = end == nullptr;
        uint64_t lineLength = lastLine ? strlen(p) : uint64_t(end - p);
        const char* line = p;
        for (;;) {
            // An empty line comes through with piece 0 and sends just its line end.
            uint64_t piece = lineLength;
            if (piece > kLEmailBodyLine) {
                piece = kLEmailBodyLine;
                // Looks backwards for the last blank among the first 700 characters and cuts
                // behind it: with a blank at index 650, 651 characters go out. With none, the cut
                // is at 700. A blank at index 0 is not used, since it would make a line of one
                // blank.
                for (uint64_t k = kLEmailBodyLine; k >= 2; --k)
                    if (line[k - 1] == ' ') {
                        piece = k;
                        break;
                    }
            }
            LProcessResult result = LProcessResultSuccess;
            // SMTP ends a message at a line with a single dot, and the receiver takes one leading
            // dot off each line. The test is made for each piece, because every cut starts a new
            // line and a dot may then come first.
            if (line[0] == '.' && piece > 0) result = output.Put(".", 1);
            if (result == LProcessResultSuccess) result = output.Put(line, piece);
            if (result == LProcessResultSuccess) result = output.Put("\r\n", 2);
            if (result != LProcessResultSuccess) return result;
            line += piece;
            lineLength -= piece;
            if (lineLength == 0) break;
        }
        p = lastLine ? p + strlen(p) : end + 2;
    }
    return LProcessResultSuccess;
}

// Sends a file as base64 lines through sink, which gets each block as soon as it is encoded, so a
// large file is not held in memory. The data passed is overwritten by the next block. Progress
// runs from start to start + span.
LProcessResult LEmailAttachmentBase64(LProcessInterface& job, const char* path, double start, double span,
                                     const char* lineEnd, LEmailBase64Sink sink, void* context)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LProcessResultSuccess;
    if (flocktimed(fd, LOCK_SH | LOCK_NB, 1000) != 0) {
        // Sent without the lock.
    }
    struct stat info;
    // An empty file succeeds without sending any lines. A size of zero must not get further, as
    // the progress below divides by it.
    if (fstat(fd, &info) != 0 || info.st_size <= 0) {
        close(fd);
        return LProcessResultSuccess;
    }
    const uint64_t size = uint64_t(info.st_size);
    const uint64_t endLength = strlen(lineEnd);
    job.SetProgress(start);
    uint64_t lastReport = LIPNowMs();
    uint64_t position = 0;
    static const uint64_t kPieces = 256;
    // 256 pieces of 57 bytes, so one read takes up to 14,592 bytes and fills up to 256 lines.
    unsigned char block[kLEmailBase64Piece * kPieces];
    // Leaves two characters a line for lineEnd, so that must not be longer.
    char lines[(kLEmailBase64Line + 2) * kPieces + 1];
    LProcessResult result = LProcessResultSuccess;
    while (position < size) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0) {
            job.SetErrorF("The attachment \"%s\" could not be read.", path);
            result = LProcessResultFailure;
            break;
        }
        if (got == 0) break;
        uint64_t linesLength = 0;
        // The last piece may be short: 100 bytes are split into 57 and 43 and give lines of 76 and
        // 60 characters.
        for (uint64_t offset = 0; offset < uint64_t(got); offset += kLEmailBase64Piece) {
            const uint64_t n = uint64_t(got) - offset < kLEmailBase64Piece ? uint64_t(got) - offset : kLEmailBase64Piece;
            {
                // The writer ends its text when it goes: before the line end is put.
                LFixedLengthStringWriterTemplate<char> writer(lines + linesLength, kLEmailBase64Line);
                LBase64Encode<char>(block + offset, n, writer, kLBase64NoLineBreaks);
                linesLength += writer.position;
            }
            memcpy(lines + linesLength, lineEnd, endLength);
            linesLength += endLength;
        }
        result = sink(context, lines, linesLength);
        if (result != LProcessResultSuccess) break;
        position += uint64_t(got);
        // Asked once a block, so a stop takes effect in the middle of a large attachment.
        if (job.IsToStop()) {
            result = LProcessResultStopped;
            break;
        }
        const uint64_t now = LIPNowMs();
        // Keeps the progress display to about two updates a second, however fast the blocks go
        // out.
        if (now - lastReport >= 501) {
            lastReport = now;
            // With start 0.3 and span 0.6, a file that is half sent stands at 0.6.
            job.SetProgress(start + double(position) / double(size) * span);
        }
    }
    close(fd);
    return result;
}

// --- The SMTP dialogue ---

// A login credential as one base64 line, whatever its length.
static LProcessResult LEmailSendCredential(LProcessInterface& job, LSSLSocketTCP& socket, const char* text)
{
    LStringLongTemplate<char> line;
    LBase64Encode(reinterpret_cast<const unsigned char*>(text), strlen(text), line, kLBase64NoLineBreaks);
    line.Append("\r\n");
    const LProcessResult result = ProcessSend(job, socket, line.GetBuffer(), line.GetLength(), kLEmailCommandMs);
    // The encoded name or password is overwritten before the buffer is given back. Without
    // volatile the compiler could drop these writes, since nothing reads them afterwards.
    volatile char* wipe = line.GetBufferWritable();
    for (uint64_t i = 0; i < line.GetLength(); ++i) wipe[i] = 0;
    return result;
}

// Everything one dialogue needs, passed to each of its steps. It holds only references and
// pointers, so the job, record, socket and texts must stay in place until LEmailDialogue returns.
struct LEmailSession {
    LProcessInterface& job;        // not owned
    EmailSMTPSendProcess& record;  // not owned
    LSSLSocketTCP& socket;         // not owned
    const char* recipients;        // not owned; this session's recipients
    const char* serverText;        // not owned; the host or domain named in messages
    bool configured;               // the user's server (login allowed) rather than direct delivery
};

static void LEmailConnectionLost(LEmailSession& s)
{
    s.job.SetErrorF("The connection to the mail server \"%s\" was lost while sending an email to \"%s\".",
                    s.serverText, s.recipients);
}

// Sends a command; a failed send is worded.
static LProcessResult LEmailCommand(LEmailSession& s, const char* text)
{
    // The text must bring its own line end. Only a failure gets a message; a stop is handed up
    // without one.
    const LProcessResult result = ProcessSend(s.job, s.socket, text, strlen(text), kLEmailCommandMs);
    if (result == LProcessResultFailure) LEmailConnectionLost(s);
    return result;
}

// Reads a reply; a failed read is worded.
static LProcessResult LEmailReply(LEmailSession& s, int& code, LStringLongTemplate<char>* text = nullptr)
{
    // Success means only that a reply arrived. Whether the server agreed is in code, which the
    // caller has to test.
    const LProcessResult result = ProcessSendEmailSMTPRecv(s.job, s.socket, code, text);
    if (result == LProcessResultFailure) LEmailConnectionLost(s);
    return result;
}

// out must hold kLIPHostSize + 2 characters, the two for brackets. SMTP wants a bare IPv4 address
// in square brackets, while a name goes as it is.
static void LEmailHelloName(char* out)
{
    char name[kLIPHostSize];
    LIPGetLocalFQDN(name);
    struct in_addr literal;
    if (inet_pton(AF_INET, name, &literal) == 1)
        snprintf(out, kLIPHostSize + 2, "[%s]", name);
    else
        snprintf(out, kLIPHostSize + 2, "%s", name);
}

// Sends the headers, the text and the attachments, but not the closing dot, which LEmailDialogue
// sends once this has succeeded. sender has already been through LEmailHeaderValue.
static LProcessResult LEmailSendMessage(LEmailSession& s, const char* sender)
{
    LProcessInterface& job = s.job;
    const EmailSMTPSendProcess& r = s.record;
    job.SetProgress(0.2);
    job.SetStatus("Sending Message Text", 1);
    char date[64];
    LEmailFormatDate(date, sizeof date, int64_t(time(nullptr)));
    LStringLongTemplate<char> from, to, subject;
    LEmailHeaderValue(from, sender);
    LEmailHeaderValue(to, s.recipients);
    LRFC2047Encode(subject, r.subject);
    LEmailOutput output(job, s.socket);
    LStringLongTemplate<char> head;
    head.sprintf("MIME-Version: 1.0\r\nFrom: %s\r\nTo: %s\r\nSubject: %s\r\nDate: %s\r\n", from.GetBuffer(),
                 to.GetBuffer(), subject.GetBuffer(), date);
    head.Append(kLEmailMailer);
    LProcessResult result = output.Put(head.GetBuffer(), head.GetLength());
    char boundary[64];
    LEmailBoundary(boundary, sizeof boundary, r.body);
    // With attachments the text becomes the first part of a multipart message. The blank line here
    // ends the message's headers, and the boundary line opens that part.
    if (result == LProcessResultSuccess && r.attachmentCount > 0) {
        char text[200];
        snprintf(text, sizeof text, "Content-Type: multipart/mixed; boundary=%s\r\n\r\n--%s\r\n", boundary, boundary);
        result = output.Put(text);
    }
    // Serves both forms: it ends the message's own headers when there are no attachments, and is
    // the first part's header when there are.
    if (result == LProcessResultSuccess) result = output.Put("Content-Type: text/plain; charset=\"utf-8\"\r\n\r\n");
    if (result == LProcessResultSuccess) result = LEmailSendText(output, r.body);
    if (result == LProcessResultSuccess && r.attachmentCount > 0) {
        // The text goes out before the status speaks of attachments. The result is tested by the
        // loop below, which does not start after a failure.
        result = output.Flush();
        job.SetProgress(0.3);
        job.SetStatus("Sending Message Attachment(s)", 1);
        const uint64_t n = r.attachmentCount;
        for (uint64_t j = 0; j < n && result == LProcessResultSuccess; ++j) {
            LStringLongTemplate<char> name;
            // The encoded words of a long name are joined by a blank, so the quoted name stays on
            // one line.
            LRFC2047Encode(name, LEmailFileName(r.attachments[j]), " ");
            LStringLongTemplate<char> part;
            part.sprintf("\r\n--%s\r\nContent-Type: %s; name=\"%s\"\r\nContent-Transfer-Encoding: base64\r\n"
                         "Content-Disposition: attachment; filename=\"%s\"\r\n\r\n",
                         boundary, LEmailAttachmentType(r.attachments[j]), name.GetBuffer(), name.GetBuffer());
            result = output.Put(part.GetBuffer(), part.GetLength());
            // The attachments share the progress from 0.3 to 0.9: with two of them, the second
            // starts at 0.6 and covers 0.3.
            if (result == LProcessResultSuccess)
                result = LEmailAttachmentBase64(
                    job, r.attachments[j], 0.3 + 0.6 * double(j) / double(n), 0.6 / double(n), "\r\n",
                    [](void* o, const char* data, uint64_t length) {
                        // The function has no captures, so it can be passed as a plain pointer;
                        // the output reaches it as the context.
                        return static_cast<LEmailOutput*>(o)->Put(data, length);
                    },
                    &output);
        }
        if (result == LProcessResultSuccess) {
            char end[80];
            // The two dashes after the boundary mark the end of the last part.
            snprintf(end, sizeof end, "\r\n--%s--\r\n", boundary);
            result = output.Put(end);
        }
    }
    // The closing dot is sent past this buffer, straight to the socket, so without the flush it
    // would arrive before the end of the message.
    if (result == LProcessResultSuccess) result = output.Flush();
    // An unreadable attachment has already set its own message, which must not be replaced by one
    // about the connection.
    if (result == LProcessResultFailure && output.sendFailed) LEmailConnectionLost(s);
    return result;
}

// Asks the socket for the address it is really connected to instead of judging by the host's name.
// When that cannot be found the answer is false, and the password is held back.
static bool LEmailPeerIsLoopback(const LSSLSocketTCP& socket)
{
    struct sockaddr_in peer;
    socklen_t length = sizeof peer;
    if (getpeername(socket.socket, reinterpret_cast<struct sockaddr*>(&peer), &length) != 0) return false;
    return gLEmailLoopbackTest(ntohl(peer.sin_addr.s_addr));
}

static LProcessResult LEmailHello(LEmailSession& s, const char* hello, bool withEhloReader, int& code,
                                  bool& startTLS)
{
    LProcessResult result = LEmailCommand(s, hello);
    if (result != LProcessResultSuccess) return result;
    // Cleared before the reply is read, so an offer from an earlier hello does not count. The
    // plain reader does not report offers and leaves it false.
    startTLS = false;
    result = withEhloReader ? ProcessSendEmailSMTPRecvEhloResponse(s.job, s.socket, startTLS, code)
                            : ProcessSendEmailSMTPRecv(s.job, s.socket, code, nullptr);
    if (result == LProcessResultFailure) LEmailConnectionLost(s);
    return result;
}

// Runs one SMTP session on a connected socket, from the greeting to QUIT. The order is fixed by
// the protocol, and the first step that fails ends it with a message set. Closing the socket is
// left to the caller.
static LProcessResult LEmailDialogue(LEmailSession& s)
{
    LProcessInterface& job = s.job;
    const EmailSMTPSendProcess& r = s.record;
    int code = 0;
    LStringLongTemplate<char> text;

    // Greeting.
    LProcessResult result = ProcessSendEmailSMTPRecv(job, s.socket, code, nullptr);
    // Tested before the general case, so a stop by the user is not reported as a server that does
    // not respond.
    if (result == LProcessResultStopped) return result;
    if (result != LProcessResultSuccess || code != 220) {
        job.SetErrorF("Mail server not responding: %s (%d)", s.recipients, code);
        return LProcessResultFailure;
    }

    // Hello; a secure session needs EHLO to learn of STARTTLS.
    const bool wantTLS = s.configured && r.useTLS;
    // The login is an extension as well, so a user name also calls for EHLO. With neither, the
    // older HELO is enough.
    const bool extended = r.userName[0] || wantTLS;
    char name[kLIPHostSize + 2];
    LEmailHelloName(name);
    char hello[kLIPHostSize + 16];
    // Kept for the whole dialogue, as it is sent again after STARTTLS and after a 503.
    snprintf(hello, sizeof hello, "%s %s\r\n", extended ? "EHLO" : "HELO", name);
    bool startTLS = false;
    result = LEmailHello(s, hello, wantTLS, code, startTLS);
    if (result != LProcessResultSuccess) return result;
    if (code == 504) {
        job.SetErrorF("Mail host server error (HELO not accepted, error code 504) for destination email %s - "
                      "usually this means the email address is not valid.",
                      s.recipients);
        return LProcessResultFailure;
    }
    if (code != 250) {
        job.SetErrorF("Mail host server error (HELO not accepted): %d emailto: %s", code, s.recipients);
        return LProcessResultFailure;
    }

    // STARTTLS: asked for, it is never given up for a plain session.
    if (wantTLS) {
        if (!startTLS) {
            job.SetErrorF("The mail server \"%s\" does not offer a secure connection (STARTTLS). Turn off the "
                          "secure connection in Email Settings only if you trust the network.",
                          s.serverText);
            return LProcessResultFailure;
        }
        result = LEmailCommand(s, "STARTTLS\r\n");
        if (result == LProcessResultSuccess) result = LEmailReply(s, code);
        if (result != LProcessResultSuccess) return result;
        // The handshake may begin only after the server's 220, so its reply is read in full first.
        if (code != 220) {
            job.SetErrorF("The mail server \"%s\" refused to start a secure connection (%d).", s.serverText, code);
            return LProcessResultFailure;
        }
        result = s.socket.ConvertSocketToSSLTimeOut(job, kLEmailConnectMs);
        if (result == LProcessResultStopped) return result;
        if (result != LProcessResultSuccess) {
            job.SetErrorF("A secure connection to the mail server \"%s\" could not be made: its certificate or "
                          "name could not be verified.",
                          s.serverText);
            return LProcessResultFailure;
        }
        // Under SMTP's rules for STARTTLS, what was learned before the handshake no longer counts,
        // so the hello is said again inside the secure session.
        result = LEmailHello(s, hello, true, code, startTLS);
        if (result != LProcessResultSuccess) return result;
    }

    // Login, on the user's server only, and never in clear text to another machine.
    if (s.configured && r.userName[0]) {
        // Without TLS a login is allowed only to this same machine, as with the bridge entries of
        // the provider list, which listen on the loopback address.
        if (!s.socket.session && !LEmailPeerIsLoopback(s.socket)) {
            job.SetErrorF("The password for the mail server \"%s\" is not sent over a connection that is not "
                          "secure. Turn on the secure connection in Email Settings.",
                          s.serverText);
            return LProcessResultFailure;
        }
        result = LEmailCommand(s, "AUTH LOGIN\r\n");
        if (result == LProcessResultSuccess) result = LEmailReply(s, code);
        if (result != LProcessResultSuccess) return result;
        // 503 means commands in the wrong order. The hello is repeated and the login tried once
        // more, not in a loop.
        if (code == 503) {
            result = LEmailHello(s, hello, false, code, startTLS);
            if (result != LProcessResultSuccess) return result;
            if (code == 250) {
                result = LEmailCommand(s, "AUTH LOGIN\r\n");
                if (result == LProcessResultSuccess) result = LEmailReply(s, code);
                if (result != LProcessResultSuccess) return result;
            }
        }
        if (code == 530) {
            job.SetError("Encryption required for requested Email server. Please check your Email Settings.");
            return LProcessResultFailure;
        }
        // 334 asks for the next item: first the user name, then the password, and 235 accepts
        // both. If the server does not ask, the dialogue goes on without a login, and its answers
        // to the commands below decide.
        if (code == 334) {
            result = LEmailSendCredential(job, s.socket, r.userName);
            if (result == LProcessResultFailure) LEmailConnectionLost(s);
            if (result == LProcessResultSuccess) result = LEmailReply(s, code);
            if (result != LProcessResultSuccess) return result;
            if (code == 334) {
                result = LEmailSendCredential(job, s.socket, r.password);
                if (result == LProcessResultFailure) LEmailConnectionLost(s);
                if (result == LProcessResultSuccess) result = LEmailReply(s, code);
                if (result != LProcessResultSuccess) return result;
                if (code != 235) {
                    job.SetErrorF("Email authentication username or password not accepted (%d): %s", code,
                                  s.recipients);
                    return LProcessResultFailure;
                }
            }
        }
    }

    // MAIL FROM.
    char sender[kLEmailAddressSize + kLIPHostSize + 16];
    // Without a sender of its own, the message gets one at the configured host, with the port
    // taken off, or at the recipient's domain when no host is set.
    if (r.sender[0]) {
        snprintf(sender, sizeof sender, "%s", r.sender);
    } else {
        char domain[kLIPHostSize] = {};
        if (r.host[0]) {
            SplitPortFromAddr(r.host, domain, 1);
        } else {
            // The domain starts out as zeros, so a recipient without '@' leaves it empty and is
            // caught below.
            const char* at = strrchr(s.recipients, '@');
            if (at) snprintf(domain, sizeof domain, "%s", at + 1);
        }
        if (!domain[0]) {
            job.SetErrorF("Invalid email address to send to: %s", s.recipients);
            return LProcessResultFailure;
        }
        snprintf(sender, sizeof sender, "Vellumgraph@%s", domain);
    }
    LStringLongTemplate<char> senderClean;
    // Done once, as this text goes both into the command and into the From header of the message.
    LEmailHeaderValue(senderClean, sender);
    LStringLongTemplate<char> command;
    command.sprintf("MAIL FROM:<%s>\r\n", senderClean.GetBuffer());
    result = LEmailCommand(s, command.GetBuffer());
    if (result == LProcessResultSuccess) result = LEmailReply(s, code, &text);
    if (result != LProcessResultSuccess) return result;
    if (code != 250) {
        job.SetErrorF("Mail host server error (MAIL FROM not accepted). Please check your Email Settings. %s - "
                      "(%d - %s)",
                      senderClean.GetBuffer(), code, text.GetBuffer());
        return LProcessResultFailure;
    }

    // RCPT TO: every recipient must be taken, or nothing is sent.
    LEmailAddressListIterator list(s.recipients);
    // The iterator's constructor has already taken the first address, so the command comes before
    // the first call of Next.
    do {
        LStringLongTemplate<char> address;
        LEmailHeaderValue(address, list.address);
        command.sprintf("RCPT TO:<%s>\r\n", address.GetBuffer());
        result = LEmailCommand(s, command.GetBuffer());
        if (result == LProcessResultSuccess) result = LEmailReply(s, code);
        if (result != LProcessResultSuccess) return result;
        // 251 is an acceptance too: the user is not local and the server will forward the message.
        if (code != 250 && code != 251) {
            job.SetErrorF("Error while trying to send email. Email address may be wrong or your SMTP server may "
                          "require a username or password. Please check address again and see Email Settings. "
                          "(%d): %s",
                          code, address.GetBuffer());
            return LProcessResultFailure;
        }
    } while (list.Next());

    // DATA, the message and its end.
    job.SetProgressIndeterminateOff();
    result = LEmailCommand(s, "DATA\r\n");
    if (result == LProcessResultSuccess) result = LEmailReply(s, code);
    if (result != LProcessResultSuccess) return result;
    // 354 is the go-ahead for the message; until then nothing of it may be sent.
    if (code != 354) {
        job.SetError("Mail host server error (DATA not accepted)");
        return LProcessResultFailure;
    }
    result = LEmailSendMessage(s, senderClean.GetBuffer());
    if (result != LProcessResultSuccess) return result;
    // The last point at which a stop still holds the message back, because the server takes it
    // only with the closing dot sent next.
    if (job.IsToStop()) return LProcessResultStopped;
    // The line end in front makes sure that the dot stands alone on its line, whatever the message
    // ended with.
    result = LEmailCommand(s, "\r\n.\r\n");
    if (result == LProcessResultSuccess) result = LEmailReply(s, code, &text);
    if (result != LProcessResultSuccess) return result;
    if (code != 250) {
        if (code == 554)
            job.SetError("The recipient's email server rejected this email because of an unspecified reason.  Try "
                         "using an SMTP account for sending email to this address.");
        else if (code == 552)
            job.SetError("The email exceeds the size limits set for this account.");
        else if (code == 550)
            job.SetErrorF("The recipient's email server does not allow email to be received in this manner.  "
                          "Please use an SMTP account for sending email to this address. emailto: %s mailhost: %s "
                          "error: %s",
                          s.recipients, r.host, text.GetBuffer());
        else
            job.SetErrorF("Mail host server error (data terminator not accepted) emailto: %s mailhost: %s error: %d",
                          s.recipients, r.host, code);
        return LProcessResultFailure;
    }
    job.SetProgress(0.95);
    job.SetStatus("Email sent", 1);
    result = ProcessSend(job, s.socket, "QUIT\r\n", 6, kLEmailCommandMs);
    // By now the server has accepted the message, so a QUIT that could not be sent still counts as
    // success. A stop is passed on all the same.
    if (result != LProcessResultSuccess) return result == LProcessResultStopped ? result : LProcessResultSuccess;
    // The message is taken; a QUIT that is not answered changes nothing.
    return ProcessSendEmailSMTPRecv(job, s.socket, code, nullptr) == LProcessResultStopped ? LProcessResultStopped
                                                                                           : LProcessResultSuccess;
}

// --- Connection plan ---

static LProcessResult LEmailConnectHost(LProcessInterface& job, LSSLSocketTCP& socket, const char* host,
                                        uint16_t defaultPort)
{
    LIPAddressMultiHomedWithPort address;
    char name[kLIPHostSize];
    // A port written with the host wins; defaultPort is used only when there is none. The port map
    // is applied after that, so it sees either kind.
    address.port = SplitPortFromAddr(host, name, defaultPort);
    if (!name[0]) return LProcessResultFailure;
    address.port = gLEmailPortMap(address.port);
    address.address.Resolve(name);
    return ProcessConnect(job, socket, host, address, kLEmailConnectMs);
}

// One recipient by direct delivery to its domain's mail exchanger.
static LProcessResult LEmailSendDirect(LProcessInterface& job, EmailSMTPSendProcess& record, const char* recipient)
{
    // The last '@' is the one that counts, and something must follow it, since the domain is what
    // the exchanger is looked up by.
    const char* at = strrchr(recipient, '@');
    if (!at || !at[1]) {
        job.SetErrorF("Invalid email address to send to: %s", recipient);
        return LProcessResultFailure;
    }
    const char* domain = at + 1;
    LSSLSocketTCP socket;
    LProcessResult result = LProcessResultFailure;
    // Two attempts with 5 seconds between them. A failed lookup and a failed connection both leave
    // the result at failure, which is what starts the second. A stop ends the wait.
    for (int attempt = 0; attempt < 2 && result == LProcessResultFailure; ++attempt) {
        if (attempt > 0 && job.ProcessWait(5000) == LProcessResultStopped) return LProcessResultStopped;
        LIPAddressWithPort exchanger;
        exchanger.EmailMXLookup(domain);
        if (exchanger.address == kLIPAddressUnresolved) continue;
        // This port is in network byte order while the map works in host order, so it is converted
        // before and after. LEmailConnectHost needs no conversion.
        exchanger.port = htons(gLEmailPortMap(ntohs(exchanger.port)));
        result = ProcessConnect(job, socket, domain, exchanger, kLEmailConnectMs);
        if (result == LProcessResultStopped) return result;
    }
    if (result != LProcessResultSuccess) {
        // A host in the record means that the user's server was tried first, so the message names
        // both.
        if (record.host[0])
            job.SetErrorF("Unable to connect to either mail server \"%s\" or the mail server at \"%s\".", record.host,
                          domain);
        else
            job.SetErrorF("Unable to connect to mail server \"%s\".", domain);
        return LProcessResultFailure;
    }
    job.SetProgress(0.1);
    job.SetStatus("Connected to server", 1);
    // The final false keeps this session from using STARTTLS or the login, even when the record
    // holds a user name and password for the configured server.
    LEmailSession session{job, record, socket, recipient, domain, false};
    result = LEmailDialogue(session);
    socket.CloseSocketAndContext();
    return result;
}

// Sends through the configured server when the record names one, and otherwise, or when that
// server cannot be reached and sendDirectly allows it, straight to each recipient's own server.
LProcessResult Process(LProcessInterface& job, EmailSMTPSendProcess& record)
{
    job.SetProgressIndeterminateOn();
    if (!record.recipients[0]) {
        job.SetError("No recipients listed to receive email.");
        return LProcessResultFailure;
    }
    // The servers' replies decide; the check is only advice.
    (void)LEmail::ValidateAddress(record.recipients);
    LProcessResult result = LEmailCheckAttachments(job, record.attachments, record.attachmentCount);
    if (result != LProcessResultSuccess) return result;
    LStringLongTemplate<char> status;
    status.sprintf("To: %s", record.recipients);
    job.SetStatus(status.GetBuffer(), 0);
    job.SetStatus("Connecting to server", 1);
    job.SetProgress(0);

    if (record.host[0]) {
        LSSLSocketTCP socket;
        // The submission port 587 is tried first.
        result = LEmailConnectHost(job, socket, record.host, 587);
        if (result == LProcessResultFailure) {
            char name[kLIPHostSize];
            // The default 0 reveals whether the host names a port. Only without one is port 25
            // tried as well; a port that the user wrote is not replaced by another.
            if (SplitPortFromAddr(record.host, name, 0) == 0) result = LEmailConnectHost(job, socket, record.host, 25);
        }
        if (result == LProcessResultStopped) return result;
        if (result == LProcessResultSuccess) {
            job.SetProgress(0.1);
            job.SetStatus("Connected to server", 1);
            LEmailSession session{job, record, socket, record.recipients, record.host, true};
            // Once connected, the outcome of the dialogue is final. Direct delivery is a way round
            // a server that cannot be reached, not round one that refused the message.
            result = LEmailDialogue(session);
            socket.CloseSocketAndContext();
            return result;
        }
        if (!record.sendDirectly) {
            job.SetErrorF("Unable to connect to mail server \"%s\" when sending an email to \"%s\".", record.host,
                          record.recipients);
            return LProcessResultFailure;
        }
    }

    // Direct delivery: one connection per recipient; the first failure ends the job.
    LEmailAddressListIterator list(record.recipients);
    if (!list.address[0]) {
        job.SetErrorF("Invalid email address to send to: %s", record.recipients);
        return LProcessResultFailure;
    }
    do {
        char recipient[kLEmailAddressSize];
        memcpy(recipient, list.address, sizeof recipient);
        result = LEmailSendDirect(job, record, recipient);
        // Recipients before the one that failed have already been served, so sending the same
        // record again reaches them twice.
        if (result != LProcessResultSuccess) return result;
        if (job.IsToStop()) return LProcessResultStopped;
    } while (list.Next());
    return result;
}

// --- The "Email Settings" form ---

static bool LEmailSettingSet(const char* key)
{
    char value[kLEmailAddressSize];
    _LUserSettingGetString(kLEmailSection, key, "", value);
    // A setting counts as on when it is neither empty nor "0", so a missing one is off.
    return value[0] && strcmp(value, "0") != 0;
}

// Fills the form from the settings, after the defaults have been put in place. The form is reset
// first, so nothing of its earlier contents is left.
void LEmailSettingsFormLoad(LEmailSettingsForm& form)
{
    LEmail::CheckInstallDefaults();
    form = LEmailSettingsForm();
    const bool smtp = LEmailSettingSet("UseSMTPHost");
    // When several methods are switched on, SMTP wins over direct delivery and that over sendmail.
    // SendDirect has two meanings: beside SMTP it is the fallback, without SMTP it is the method
    // itself.
    if (smtp) {
        form.method = kLEmailIdSMTP;
        form.fallback = LEmailSettingSet("SendDirect");
    } else if (LEmailSettingSet("SendDirect")) {
        form.method = kLEmailIdDirect;
    } else if (LEmailSettingSet("UseSendMail")) {
        form.method = kLEmailIdSendMail;
    }
    if (!smtp) form.fallback = LEmailSettingSet("SMTPDownSend");
    _LUserSettingGetString(kLEmailSection, "MailSMTPHost", "", form.host);
    _LUserSettingGetString(kLEmailSection, "SMTPUserName", "", form.userName);
    _LUserSettingGetString(kLEmailSection, "ReplyToEmail", "", form.reply);
    // A password that cannot be read shows as an empty field.
    if (!LUserSettingGetPassword(kLEmailSection, "SMTPPassword", "", form.password)) form.password[0] = 0;
    form.secure = LEmailSettingSet("UseSSL");
}

// Returns the id of the first field that needs attention, or 0 with an empty message. The order is
// reply address, host, user name, password. The messages are fixed texts and must not be freed.
int LEmailSettingsFormCheck(const LEmailSettingsForm& form, const char** message)
{
    const bool smtp = form.method == kLEmailIdSMTP;
    // SMTP and direct delivery both need a reply address; the other methods pass without any
    // check.
    if (smtp || form.method == kLEmailIdDirect) {
        if (!form.reply[0]) {
            *message = "If you choose SMTP you must enter a valid reply-to address. Enter your email address.";
            return kLEmailIdReply;
        }
        if (!LEmail::ValidateAddress(form.reply)) {
            *message = "Please enter a valid reply-to email address.";
            return kLEmailIdReply;
        }
    }
    if (smtp) {
        if (!form.host[0]) {
            *message = "If you choose SMTP you must enter an SMTP mail host. Call your ISP if you don't know what "
                       "your SMTP mail host is.";
            return kLEmailIdHost;
        }
        if (!form.userName[0]) {
            *message = "If your SMTP server requires authentication, you must enter a SMTP username to connect to "
                       "your server.";
            return kLEmailIdUserName;
        }
        if (!form.password[0]) {
            *message = "If your SMTP server requires authentication, you must enter a valid SMTP password to "
                       "connect to your server.";
            return kLEmailIdPassword;
        }
    }
    *message = "";
    return 0;
}

// Writes each setting even after one has failed, because the call stands before "&& ok" and so is
// not skipped. The result is true only when all were stored.
bool LEmailSettingsFormStore(const LEmailSettingsForm& form)
{
    const bool smtp = form.method == kLEmailIdSMTP;
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    // The counterpart of the load: with SMTP this key holds the fallback, otherwise whether direct
    // delivery is the method.
    bool ok = LUserSettingSetString(kLEmailSection, "SendDirect", flag(smtp ? form.fallback : form.method == kLEmailIdDirect));
    ok = LUserSettingSetString(kLEmailSection, "UseAppleMail", flag(form.method == kLEmailIdAppleMail)) && ok;
    ok = LUserSettingSetString(kLEmailSection, "UseSendMail", flag(form.method == kLEmailIdSendMail)) && ok;
    ok = LUserSettingSetString(kLEmailSection, "UseSMTPHost", flag(smtp)) && ok;
    ok = LUserSettingSetString(kLEmailSection, "MailSMTPHost", form.host) && ok;
    ok = LUserSettingSetString(kLEmailSection, "SMTPUserName", form.userName) && ok;
    ok = LUserSettingSetPassword(kLEmailSection, "SMTPPassword", form.password) && ok;
    ok = LUserSettingSetString(kLEmailSection, "ReplyToEmail", form.reply) && ok;
    ok = LUserSettingSetString(kLEmailSection, "UseSSL", flag(form.secure)) && ok;
    ok = LUserSettingSetString(kLEmailSection, "SetViewed", "1") && ok;
    return ok;
}

// Each entry is a name with its host in square brackets, with a port where one is needed.
// LEmailHostFromEntry and LEmailProviderFind rely on the brackets. The first entry is a heading
// and the empty one a separator, and both count in the index.
static const char* const kLEmailProviders[] = {
    "--Most Popular--",
    "Gmail [smtp.gmail.com]",
    "Outlook.com [smtp-mail.outlook.com]",
    "Yahoo Mail [smtp.mail.yahoo.com]",
    "iCloud Mail [smtp.mail.me.com]",
    "AOL Mail [smtp.aol.com]",
    "GMX [mail.gmx.com]",
    "Zoho Mail [smtp.zoho.com]",
    "Fastmail [smtp.fastmail.com]",
    "Proton Mail Bridge [127.0.0.1:1025]",
    "",
    "1&1 IONOS [smtp.ionos.com]",
    "A1 Telekom [smtp.a1.net]",
    "Aruba [smtps.aruba.it]",
    "AT&T [smtp.mail.att.net]",
    "BT Internet [mail.btinternet.com]",
    "Comcast Xfinity [smtp.comcast.net]",
    "Cox [smtp.cox.net]",
    "Earthlink [smtpauth.earthlink.net]",
    "Free.fr [smtp.free.fr]",
    "Freenet [mx.freenet.de]",
    "Hover [mail.hover.com]",
    "Hushmail [smtp.hushmail.com]",
    "Infomaniak [mail.infomaniak.com]",
    "Interia [poczta.interia.pl]",
    "Laposte [smtp.laposte.net]",
    "Libero [smtp.libero.it]",
    "Mail.com [smtp.mail.com]",
    "Mail.ru [smtp.mail.ru]",
    "Mailbox.org [smtp.mailbox.org]",
    "Mailfence [smtp.mailfence.com]",
    "Naver [smtp.naver.com]",
    "Netcourrier [smtp.netcourrier.com]",
    "Office 365 [smtp.office365.com]",
    "Onet [smtp.poczta.onet.pl]",
    "Optus [mail.optusnet.com.au:25]",
    "Orange [smtp.orange.fr]",
    "Posteo [posteo.de]",
    "QQ Mail [smtp.qq.com]",
    "Rackspace [secure.emailsrvr.com]",
    "Rediffmail [smtp.rediffmail.com]",
    "Runbox [mail.runbox.com]",
    "Seznam [smtp.seznam.cz]",
    "SFR [smtp.sfr.fr]",
    "Shaw [mail.shaw.ca:25]",
    "Spectrum [mail.twc.com]",
    "Strato [smtp.strato.de]",
    "T-Online [securesmtp.t-online.de]",
    "Telstra BigPond [mail.bigpond.com:25]",
    "Tiscali [smtp.tiscali.it]",
    "Tuta Bridge [127.0.0.1:2525]",
    "Verizon [smtp.verizon.net]",
    "Virgin Media [smtp.virginmedia.com]",
    "Web.de [smtp.web.de]",
};

// The count includes the heading and the separator. The list is static, so the caller must not
// free it.
const char* const* LEmailProviderList(uint64_t& count)
{
    count = sizeof kLEmailProviders / sizeof kLEmailProviders[0];
    return kLEmailProviders;
}

// Accepts an entry of the list or a host typed by hand: "Name [mail.example.com:25]" and
// "mail.example.com:25" give the same result. A blank text or the heading succeeds with an empty
// host, and false means only that the text is too long. out must hold kLEmailAddressSize
// characters.
bool LEmailHostFromEntry(const char* text, bool headingSelected, char* out)
{
    out[0] = 0;
    char trimmed[kLEmailAddressSize * 2];
    if (strlen(text) >= sizeof trimmed) return false;
    snprintf(trimmed, sizeof trimmed, "%s", text);
    LStringTrim(trimmed);
    if (!trimmed[0] || headingSelected) return true;
    const char* start = trimmed;
    uint64_t length = strlen(trimmed);
    if (const char* open = strchr(trimmed, '[')) {
        start = open + 1;
        const char* close = strchr(start, ']');
        // Without a closing bracket the rest of the text is taken as the host.
        length = close ? uint64_t(close - start) : strlen(start);
    }
    if (length >= kLEmailAddressSize) return false;
    memcpy(out, start, length);
    out[length] = 0;
    // Trimmed a second time for blanks inside the brackets.
    LStringTrim(out);
    return true;
}

// Says no only for port 25. In ":2525" the character after ":25" is a '2', so the search goes on,
// finds nothing more and the answer is yes, as it is for an entry without a port.
bool LEmailEntryWantsSecure(const char* entry)
{
    // ":25" as the whole port, not the start of another.
    for (const char* p = strstr(entry, ":25"); p; p = strstr(p + 1, ":25"))
        if (p[3] == ']' || p[3] == 0 || p[3] == ' ') return false;
    return true;
}

// Finds the entry for a stored host and returns its index in the list, or -1. The host must match
// as listed, port included.
int LEmailProviderFind(const char* host)
{
    if (!host[0]) return -1;
    char wanted[kLEmailAddressSize + 2];
    // With both brackets the whole host has to match: "[mail.com]" is not found in an entry that
    // ends in "[smtp.mail.com]".
    snprintf(wanted, sizeof wanted, "[%s]", host);
    uint64_t count = 0;
    const char* const* list = LEmailProviderList(count);
    // Starts behind the heading, so index 0 is not returned.
    for (uint64_t i = 1; i < count; ++i)
        if (list[i][0] && strstr(list[i], wanted)) return int(i);
    return -1;
}
