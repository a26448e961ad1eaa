#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A stand-in for a web service on 127.0.0.1 (an ephemeral port), inside the test process: each
// route (method and path, or path alone for any method) answers its status and body, optionally
// after a delay, or a list of answers in turn; any other request answers 404. Every request is kept
// with its body, so a test can read what was sent. One thread accepts and one serves each
// connection; the destructor cuts every delay short and joins them all. Routes may change while
// requests run.
class WebStandIn {
  public:
    struct Route {
        int status = 200;
        std::string body;
        // Seconds the answer waits before it leaves.
        double delaySeconds = 0.0;
        std::string contentType = "text/plain";
    };
    struct Request {
        std::string method;
        std::string path;
        std::string head;  // request line and headers
        std::string body;
    };

    WebStandIn() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listen_ < 0)
            throw std::runtime_error("web stand-in: no socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listen_, 16) != 0) {
            ::close(listen_);
            throw std::runtime_error("web stand-in: cannot listen on 127.0.0.1");
        }
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~WebStandIn() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        acceptor_.join();
        for (std::thread& connection : connections_)
            connection.join();
        ::close(listen_);
    }

    WebStandIn(const WebStandIn&) = delete;
    WebStandIn& operator=(const WebStandIn&) = delete;

    // `key` is "METHOD /path" or "/path".
    void Answer(const std::string& key, Route route) {
        std::lock_guard<std::mutex> lock(mutex_);
        turns_.erase(key);
        routes_[key] = std::move(route);
    }
    // The requests for `key` take these answers in turn; the last one answers every later
    // request.
    void AnswerInTurn(const std::string& key, std::vector<Route> routes) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (routes.empty())
            return;
        routes_[key] = routes.back();
        routes.pop_back();
        turns_[key] = std::move(routes);
    }

    std::string Url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The requests that arrived for `path` (any method), in arrival order.
    std::vector<Request> Requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Request> found;
        for (const Request& request : requests_) {
            if (request.path == path)
                found.push_back(request);
        }
        return found;
    }
    // The requests whose head holds `text` (a header such as "X-Amz-Target: ...GetId").
    int Count(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        int count = 0;
        for (const Request& request : requests_)
            count += request.head.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

  private:
    bool Stopping() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stop_;
    }

    void AcceptLoop() {
        while (!Stopping()) {
            pollfd waiting{listen_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client >= 0)
                connections_.emplace_back([this, client] { Serve(client); });
        }
    }

    // Reads until the head is complete and then the body its Content-Length announces.
    bool Receive(int client, std::string& data, std::size_t& headEnd) {
        char buffer[4096];
        std::size_t wanted = std::string::npos;
        while (!Stopping()) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos && wanted == std::string::npos) {
                wanted = headEnd + 4;
                const std::string head = data.substr(0, headEnd);
                for (const char* name : {"Content-Length:", "content-length:"}) {
                    if (const std::size_t at = head.find(name); at != std::string::npos)
                        wanted += std::strtoul(head.c_str() + at + 15, nullptr, 10);
                }
            }
            if (wanted != std::string::npos && data.size() >= wanted)
                return true;
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            data.append(buffer, static_cast<std::size_t>(got));
        }
        return false;
    }

    void Serve(int client) {
        std::string data;
        std::size_t headEnd = 0;
        if (!Receive(client, data, headEnd)) {
            ::close(client);
            return;
        }
        Request request;
        request.head = data.substr(0, headEnd);
        request.body = data.substr(headEnd + 4);
        const std::size_t space = request.head.find(' ');
        const std::size_t second = request.head.find(' ', space + 1);
        request.method = request.head.substr(0, space);
        request.path = request.head.substr(space + 1, second - space - 1);
        Route route{404, "not found", 0.0, "text/plain"};
        {
            std::unique_lock<std::mutex> lock(mutex_);
            requests_.push_back(request);
            std::string key = request.method + " " + request.path;
            if (routes_.find(key) == routes_.end())
                key = request.path;
            if (const auto turn = turns_.find(key); turn != turns_.end() && !turn->second.empty()) {
                route = turn->second.front();
                turn->second.erase(turn->second.begin());
            } else if (const auto found = routes_.find(key); found != routes_.end()) {
                route = found->second;
            }
            if (route.delaySeconds > 0.0)
                wake_.wait_for(lock, std::chrono::duration<double>(route.delaySeconds),
                               [this] { return stop_; });
        }
        const std::string reply = "HTTP/1.1 " + std::to_string(route.status) + " " +
                                  (route.status < 400 ? "OK" : "Error") +
                                  "\r\nContent-Length: " + std::to_string(route.body.size()) +
                                  "\r\nContent-Type: " + route.contentType +
                                  "\r\nConnection: close\r\n\r\n" + route.body;
        std::size_t sent = 0;
        while (sent < reply.size()) {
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
    std::map<std::string, std::vector<Route>> turns_;
    std::vector<Request> requests_;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};
