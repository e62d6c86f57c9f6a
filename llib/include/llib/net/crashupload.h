// Uploading a crash report to the maker's server over TLS.
#pragma once

#include "llib/gen/process.h"

// Uploads one file (at most 16 MiB) to an https url as the multipart form field "file" with the
// given file name and type; status is the reply's status code. 2 when the file cannot be read,
// is too large, or the exchange failed.
LProcessResult ProcessHTTPSPostFileAsFormData(LProcessInterface& job, const char* url, const char* filePath,
                                              const char* fileName, const char* contentType, int& status,
                                              unsigned int ms);
// Its signature is the crash reporter's upload function (LDebugSetUploadFunction).
