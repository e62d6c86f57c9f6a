// Opening a web page or a local file in the desktop's default application.
#pragma once

// Opens address: "file://" and a leading "/" name a local file; a text without "://" is a web
// host and path and gets "https://" in front. Web (http, https), mail (mailto) and file
// addresses open through the links' opener (the desktop's default handler); other schemes and
// texts that give no address open nothing. True when the address was handed over.
bool LOpenWebPage(const char* address);
