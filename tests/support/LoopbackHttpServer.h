/*
 * Turns canned routes into real HTTP replies over a local socket, so that client code can be
 * tested end to end. The constructor is listening before it returns; from then on the accept
 * thread hands each client to a thread of its own, which reads up to the blank line, records the
 * request, looks its path up and sends one reply before closing. Routes, counters and the stop
 * flag are shared between the test and these threads under one mutex. Shutdown sets the flag,
 * which the loops poll and hanging routes wait for.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, inside the test process: each
// path answers its route (status and body, or no answer at all until the server stops), any
// other path 404. One thread accepts and one serves each connection; the destructor wakes and
// joins them all. Routes are set before the requests that use them.
class LoopbackHttpServer {
  public:
    struct Route {
        int status = 200;
        std::string body;
        // Reads the request and never answers, as a stalled server would.
        bool hang = false;
    };

    LoopbackHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listen_ < 0)
            throw std::runtime_error("loopback server: no socket");
        sockaddr_in address = Loopback(0);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listen_, 16) != 0) {
            ::close(listen_);
            throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
        }
        // Port 0 was bound, so the kernel chose the number; it has to be read back before anyone
        // can build a URL.
        port_ = BoundPort(listen_);
        // Started last: the loop uses the listening socket at once, and a throw above leaves no
        // thread to join.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer() {
        {
            // The flag changes under the mutex, so a hanging connection cannot check it, miss the
            // notify and then sleep for good.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // The acceptor goes first because it appends to connections_; once it has ended, the
        // vector can be walked without a lock.
        acceptor_.join();
        for (std::thread& connection : connections_)
            connection.join();
        ::close(listen_);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Setting the same path again replaces its route. The path is compared whole, so a query
    // string counts as part of it.
    void Add(const std::string& path, Route route) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(route);
    }
    // `path` answers `status` with a "Location" header naming `location`.
    void AddRedirect(const std::string& path, int status, const std::string& location) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = Route{status, "", false};
        locations_[path] = location;
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // How many requests for `path` arrived so far.
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A path never requested gives 0; the lookup inserts that entry, which is why this method
        // is not const.
        return hits_[path];
    }
    // The request lines and headers of every request for `path`, in arrival order.
    std::vector<std::string> Requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_[path];
    }

    // A port on 127.0.0.1 with nobody listening: bound for a moment, then closed unlistened.
    static int UnusedPort() {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int port = BoundPort(probe);
        ::close(probe);
        return port;
    }

  private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Asks the kernel which port a bound socket got, converted from network to host byte order.
    static int BoundPort(int socket) {
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
        return ntohs(bound.sin_port);
    }

    bool Stopping() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stop_;
    }

    void AcceptLoop() {
        while (!Stopping()) {
            // Waits at most 20 ms at a time, so that the stop flag is looked at again even when no
            // client comes; a plain accept would block the destructor's join.
            pollfd waiting{listen_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client >= 0)
                connections_.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(int client) {
        std::string request;
        char buffer[4096];
        // The headers may arrive in several pieces, so reading goes on until the blank line, the
        // client's close or the stop flag.
        while (request.find("\r\n\r\n") == std::string::npos && !Stopping()) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // "GET /path HTTP/1.1"
        const std::size_t start = request.find(' ');
        // The guard matters: npos + 1 wraps to 0 and would restart the search. For "GET /a
        // HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
        const std::size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        const std::string path =
            end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
        // Stays in force when no route matches the path.
        Route route{404, "not found", false};
        std::string location;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++hits_[path];
            requests_[path].push_back(request);
            if (const auto found = routes_.find(path); found != routes_.end())
                route = found->second;
            if (const auto found = locations_.find(path); found != locations_.end())
                location = found->second;
            if (route.hang) {
                // Waiting releases the mutex, so other connections are still served while this one
                // hangs.
                wake_.wait(lock, [this] { return stop_; });
                ::close(client);
                return;
            }
        }
        // A redirect to /b with status 302 starts "HTTP/1.1 302 OK", then "Location: /b".
        // Content-Length is the body's byte count, so binary bodies arrive whole.
        const std::string reply = "HTTP/1.1 " + std::to_string(route.status) + " " +
                                  (route.status < 400 ? "OK" : "Error") +
                                  (location.empty() ? "" : "\r\nLocation: " + location) +
                                  "\r\nContent-Length: " + std::to_string(route.body.size()) +
                                  "\r\nContent-Type: application/octet-stream"
                                  "\r\nConnection: close\r\n\r\n" +
                                  route.body;
        std::size_t sent = 0;
        while (sent < reply.size()) {
            // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t put =
                ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                break;
            sent += static_cast<std::size_t>(put);
        }
        ::close(client);
    }

    int listen_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::vector<std::string>> requests_;
    std::map<std::string, std::string> locations_;
    std::thread acceptor_;
    // Touched only by the accept thread until the destructor has joined it, so it needs no lock.
    std::vector<std::thread> connections_;
};
