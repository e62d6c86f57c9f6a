// A local TLS server for the maker's hosts: it logs every request (head and body) and answers
// each with one fixed reply. The hosts point at it through their settings.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "../../net/tests/nettest.h"
#include "llib/gen/settings.h"
#include "llib/qnv/webaddresses.h"

using nettest::MakeServerContext;
using nettest::Material;
using nettest::ScriptedServer;
using nettest::ServerConnection;

class VGTLSStub {
public:
    explicit VGTLSStub(std::string reply_, int connections = 8)
        : reply(std::move(reply_)),
          server(
              [this](ServerConnection& c) {
                  const std::string head = c.ReadRequestHead();
                  size_t length = 0;
                  const size_t at = head.find("Content-Length: ");
                  if (at != std::string::npos) length = strtoul(head.c_str() + at + 16, nullptr, 10);
                  const std::string body = length ? c.ReadBytes(length) : std::string();
                  {
                      std::lock_guard<std::mutex> guard(mutex);
                      requests.push_back(head + body);
                  }
                  c.Send(reply);
              },
              MakeServerContext(Material().server), connections)
    {
    }

    // Points kind at the stub ("localhost:port", the name its certificate holds).
    void Serve(LQNVHost kind) const
    {
        (void)LUserSettingSetString("WebHosts", LQNVHostSettingName(kind), server.HostText("localhost").c_str());
    }

    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return requests;
    }

    static std::string Ok(const std::string& body)
    {
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

private:
    std::string reply;
    std::mutex mutex;
    std::vector<std::string> requests;
    ScriptedServer server;
};
