// The e-mail job and its routes: the system mail program, the sendmail tool, or SMTP.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"

// The job record; the texts belong to the caller and live for the call.
struct LEmailSendProcess {
    const char* recipients = "";  // not owned; addresses separated by commas
    const char* subject = "";     // not owned
    const char* body = "";        // not owned; lines separated by CR LF
    const char* const* attachments = nullptr;  // not owned; file paths
    uint64_t attachmentCount = 0;
    char sender[260] = {};  // the reply address
};

// The sendmail route's record.
struct LEmailSendProcessSendMail {
    const char* recipients = "";
    const char* sender = "";
    const char* subject = "";
    const char* body = "";
    const char* const* attachments = nullptr;
    uint64_t attachmentCount = 0;
};

// Sends by the route of the settings in section "Email".
LProcessResult Process(LProcessInterface& job, LEmailSendProcess& record);
// The system mail program ("xdg-email"), which opens a message for the user to send; send is
// not honoured here.
LProcessResult LEmailSendProcessAppleMail(LProcessInterface& job, const char* recipients, const char* subject,
                                          const char* body, const char* const* attachments, uint64_t count,
                                          bool send);
// The sendmail tool, fed through a pipe.
LProcessResult Process(LProcessInterface& job, LEmailSendProcessSendMail& record);
