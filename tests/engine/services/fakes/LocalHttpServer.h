/*
 * Gives upload tests a real socket to talk to. A background thread accepts one connection, reads
 * the request and answers it, while the test thread uses url() to reach it and request() to see
 * what arrived. The two threads share `received`, guarded by the mutex, and the atomic `stopping`,
 * which the destructor sets to end a wait.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Engine::Tests {

// A one-request HTTP server on 127.0.0.1 at a free port, for upload tests. It answers the first request
// with the given status, or never answers when `silent` (to run a client into its timeout).
class LocalHttpServer {
public:
    explicit LocalHttpServer(int status, bool silent = false) : status(status), silent(silent) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, because Serve needs the listener. The socket is already listening, so a
        // client may connect as soon as the constructor returns.
        worker = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // The order matters: the flag ends the polling, join waits for the thread, and only then
        // is the listener closed, so the thread never polls a closed descriptor.
        stopping = true;
        worker.join();
        ::close(listener);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/reports"; }
    // Headers and body of the request as received so far.
    [[nodiscard]] std::string request() const {
        // The server thread may be appending at this moment. The text is returned as a copy, so
        // the caller keeps no reference to guarded data.
        const std::lock_guard lock(mutex);
        return received;
    }

    // A port on which nothing listens (bound, then closed again).
    static int FreePort() {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        // The address still holds the chosen port after the socket is closed.
        return ntohs(address.sin_port);
    }

private:
    // Polls so that the destructor can stop a server that is waiting.
    bool Readable(int fd) const {
        while (!stopping) {
            pollfd entry{fd, POLLIN, 0};
            // The 20 ms limit is how long a stop request can go unnoticed. A client that hangs up
            // also makes poll return above 0, and the following recv then reports the end.
            if (::poll(&entry, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    void Serve() {
        if (!Readable(listener)) {
            return;
        }
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        ReadRequest(client);
        if (!silent) {
            // Content-Length 2 matches the body "ok". MSG_NOSIGNAL keeps a client that has already
            // gone from raising SIGPIPE, which would end the test process.
            const std::string answer =
                "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        } else {
            // Holds the connection open and discards input until the client hangs up or the
            // destructor stops the server; closing early would give the client an error instead of
            // a timeout.
            while (Readable(client)) {
                char byte;
                if (::recv(client, &byte, 1, 0) <= 0) {
                    break;
                }
            }
        }
        ::close(client);
    }

    void ReadRequest(int client) {
        // npos means "length not known yet". As the largest value it also keeps the size check
        // below false until the headers are complete.
        std::size_t expected = std::string::npos;
        char buffer[4096];
        while (Readable(client)) {
            const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0) {
                return;
            }
            // Taken after recv, so request() isn't blocked while the server waits for data.
            const std::lock_guard lock(mutex);
            received.append(buffer, static_cast<std::size_t>(count));
            const std::size_t headerEnd = received.find("\r\n\r\n");
            if (headerEnd != std::string::npos && expected == std::string::npos) {
                const std::size_t at = received.find("Content-Length: ");
                // The searched text is 16 characters long, and stoul stops at the line's end. With
                // the blank line found at 120 and a length of 300, the request is complete at 120
                // + 4 + 300 = 424 bytes. Without the header the body counts as empty.
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(received.substr(at + 16));
                expected = headerEnd + 4 + length;
            }
            if (received.size() >= expected) {
                return;
            }
        }
    }

    int status;
    bool silent;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    // Mutable so that the const request() can lock it.
    mutable std::mutex mutex;
    std::string received;
    std::thread worker;
};

} // namespace Engine::Tests
