// E-mail addresses, header encoding, the settings of section "Email" and SMTP sending.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

class LSSLSocketTCP;

// Settings section and the size of the fixed address texts.
#define kLEmailSection "Email"
constexpr uint64_t kLEmailAddressSize = 260;

namespace LEmail {
// The atext set of RFC 5322: ASCII letters, digits and ! # $ % & ' * + - / = ? ^ _ ` { | } ~.
bool IsAtextCharacter(int c);
// One plain address: atext local part with single inner dots, a dotted host name.
[[nodiscard]] bool ValidateAddressSingle(const char* address);
// Addresses separated by commas, blanks allowed after a comma and before it, none at the ends.
[[nodiscard]] bool ValidateAddress(const char* list);
// Marks the first-run defaults as taken; this system has no mail configuration to read.
void CheckInstallDefaults();
}  // namespace LEmail

// Walks a comma-separated address list; address is empty at the end.
class LEmailAddressListIterator {
public:
    explicit LEmailAddressListIterator(const char* list);
    [[nodiscard]] bool Next();

    const char* position;  // not owned
    char address[kLEmailAddressSize] = {};

private:
    void TakeAddress();
};

// A header value with every CR, LF and other control byte turned into a blank, so that it never
// starts a header line of its own.
void LEmailHeaderValue(LStringLongTemplate<char>& out, const char* text);

// A header text as RFC 2047 "Q" encoded words: pure ASCII stays as it is (control bytes
// blanked); otherwise words of at most 75 characters, cut between characters, joined by
// separator ("\r\n " folds the header line).
void LRFC2047Encode(LStringLongTemplate<char>& out, const char* text, const char* separator = "\r\n ");
// The same into a fixed buffer; false (out empty) when the words and the terminator do not fit.
[[nodiscard]] bool LRFC2047Encode(char* out, const char* text, uint64_t outSize);

// --- SMTP sending ---

struct EmailSMTPSendProcess {
    const char* recipients = "";  // not owned; addresses separated by commas
    const char* sender = "";      // not owned; may be empty
    const char* subject = "";     // not owned; UTF-8
    const char* body = "";        // not owned; lines separated by CR LF
    const char* const* attachments = nullptr;  // not owned; file paths
    uint64_t attachmentCount = 0;
    const char* host = "";      // not owned; "host" or "host:port"; empty for direct delivery
    const char* userName = "";  // not owned; empty: no login
    const char* password = "";  // not owned; never logged or shown
    bool sendDirectly = false;
    bool useTLS = false;
};

// Sends one message: 0 sent, 1 stopped, 2 failed with the reason set through SetError.
LProcessResult Process(LProcessInterface& job, EmailSMTPSendProcess& record);

// One reply (all its lines): its code, and the text after the first ":" when replyText is given.
LProcessResult ProcessSendEmailSMTPRecv(LProcessInterface& job, LSSLSocketTCP& socket, int& code,
                                        LStringLongTemplate<char>* replyText, unsigned int ms = 60000);
// The reply to EHLO; startTLSOffered when "STARTTLS" occurs in it.
LProcessResult ProcessSendEmailSMTPRecvEhloResponse(LProcessInterface& job, LSSLSocketTCP& socket,
                                                    bool& startTLSOffered, int& code);
// A byte block as base64 in lines of at most 76 characters, each ending in CR LF.
LProcessResult ProcessSendEmailStringBase64(LProcessInterface& job, LSSLSocketTCP& socket, const void* data,
                                            uint64_t length);

// "Mon, 07 Dec 2026 09:05:03 +0100" for the local time of when.
void LEmailFormatDate(char* out, uint64_t outSize, int64_t when);
// The multipart boundary: the stem and the first number 0..99 whose text is not in body.
void LEmailBoundary(char* out, uint64_t outSize, const char* body);
// "audio/wav", "audio/mpeg" or "application/octet-stream" by the path's extension.
const char* LEmailAttachmentType(const char* path);
// The check every route makes before it starts: the first attachment that cannot be read is
// named in the failure "The attachment \"%s\" does not exist".
LProcessResult LEmailCheckAttachments(LProcessInterface& job, const char* const* attachments, uint64_t count);

// One attachment's content as base64 lines of 76 characters (57 bytes each) ending in lineEnd,
// handed to sink in blocks, with progress from start over span at most every 501 ms. A file
// that cannot be opened or is empty gives nothing (0); a read error fails with a message; a stop
// after a block gives 1.
using LEmailBase64Sink = LProcessResult (*)(void* context, const char* data, uint64_t length);
LProcessResult LEmailAttachmentBase64(LProcessInterface& job, const char* path, double start, double span,
                                     const char* lineEnd, LEmailBase64Sink sink, void* context);

// Test seams. The port map turns the standard ports (587, 25) into others; the loopback test
// decides whether a peer address (host byte order) counts as this machine. Each returns the
// previous function; null restores the default.
using LEmailPortMapFunction = uint16_t (*)(uint16_t port);
LEmailPortMapFunction LEmailSetPortMapFunction(LEmailPortMapFunction map);
using LEmailLoopbackTestFunction = bool (*)(uint32_t address);
LEmailLoopbackTestFunction LEmailSetLoopbackTestFunction(LEmailLoopbackTestFunction test);

// --- The "Email Settings" form ---

// Control ids of the dialog.
enum : int {
    kLEmailIdAppleMail = 104,
    kLEmailIdSendMail = 105,
    kLEmailIdDirect = 106,
    kLEmailIdSMTP = 108,
    kLEmailIdHost = 110,
    kLEmailIdUserName = 113,
    kLEmailIdPassword = 115,
    kLEmailIdSecure = 117,
    kLEmailIdFallback = 118,
    kLEmailIdReply = 123,
};

// What the dialog shows and the user changes.
struct LEmailSettingsForm {
    int method = kLEmailIdAppleMail;  // the chosen radio button
    bool secure = false;              // 117
    bool fallback = false;            // 118
    char host[kLEmailAddressSize] = {};
    char userName[kLEmailAddressSize] = {};
    char password[kLEmailAddressSize] = {};  // never logged or shown in clear
    char reply[kLEmailAddressSize] = {};
};

// The form from the settings. A stored server with the fall-back ("UseSMTPHost" and
// "SendDirect" set) opens as the SMTP choice with the fall-back box checked, so that OK without
// changes keeps it.
void LEmailSettingsFormLoad(LEmailSettingsForm& form);
// The first check that fails: its control id, and the message for its tip; 0 when all pass.
int LEmailSettingsFormCheck(const LEmailSettingsForm& form, const char** message);
// Stores the form ("SetViewed" included); the password goes to the password store.
[[nodiscard]] bool LEmailSettingsFormStore(const LEmailSettingsForm& form);

// The provider list of the host box: the heading, the popular providers, an empty text for the
// separator, then the others; each "Name [host]".
const char* const* LEmailProviderList(uint64_t& count);
// The host of a host-box text: the text between "[" and "]" when it holds a "[", else the whole
// text, trimmed; empty for the heading. False when it does not fit (out empty).
[[nodiscard]] bool LEmailHostFromEntry(const char* text, bool headingSelected, char* out);
// Whether choosing this entry checks the secure-connection box (not for a ":25" host).
bool LEmailEntryWantsSecure(const char* entry);
// The index of the first entry after the heading holding "[host]", or -1.
int LEmailProviderFind(const char* host);
