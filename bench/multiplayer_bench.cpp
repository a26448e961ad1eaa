// The multiplayer service on Redis, against a redis-server this program starts on a free
// loopback port (and stops by its process id at the end).
//
// CallPair: a remote call from one client to the other through the service (the sender's
// script appends it to the room's stream; the receiver's blocked stream read wakes and the call
// is delivered on the main loop) against a bare hiredis round trip of the same bytes along the
// same path (XADD on one connection, a blocked XREAD on another, woken on its own thread). Both
// run in one loop, each iteration timing both; the ratio comes from those pairs (goal 1.5x).
//
// Matchmaking/1000: 1,000 connected clients search at once (join-random with the duel filter,
// or create) until all are in 500 rooms of two; the time from the first search to the last
// joining.
#include <benchmark/benchmark.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchClock.h"
#include "engine/Engine.h"
#include "platform/MultiplayerClient.h"
#include "platform/RedisMultiplayer.h"

namespace {

using namespace platform;

int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// The server for the whole run.
class Server {
  public:
    Server() {
        port_ = FreePort();
        const std::string port = std::to_string(port_);
        pid_ = fork();
        if (pid_ == 0) {
            execlp("redis-server", "redis-server", "--bind", "127.0.0.1", "--port", port.c_str(),
                   "--save", "", "--appendonly", "no", "--maxclients", "10000", "--logfile",
                   "/dev/null", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            redisContext* c = redisConnect("127.0.0.1", port_);
            const bool up = c != nullptr && c->err == 0;
            if (c != nullptr)
                redisFree(c);
            if (up)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "multiplayer_bench: redis-server did not start (is it installed?)\n");
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int Port() const { return port_; }

  private:
    int port_ = 0;
    pid_t pid_ = -1;
};

Server& TheServer() {
    static Server server;
    return server;
}

class Counter : public MultiplayerListener {
  public:
    int calls = 0;
    void OnCall(const MultiplayerPlayer&, const MultiplayerCall&) override { ++calls; }
};

std::unique_ptr<MultiplayerClient> NewClient(const std::string& user, const std::string& version) {
    MultiplayerSettings settings;
    settings.appId = "bench";
    settings.version = version;
    settings.userId = user;
    settings.methods = {"QJVInfo"};
    return std::make_unique<MultiplayerClient>(
        std::make_unique<RedisMultiplayerBackend>(RedisAddress{"127.0.0.1", TheServer().Port()}),
        settings);
}

template <typename F>
void StepUntil(engine::Engine& engine, F done) {
    while (!done())
        engine.Step(0.0);
}

MultiplayerRoomOptions DuelOptions() {
    MultiplayerRoomOptions options;
    options.lobby = "UserGameMode";
    options.properties = {{"C0", std::int64_t{0}}, {"C1", std::int64_t{2}}};
    options.lobbyProperties = {"C0", "C1"};
    return options;
}

void CallPair(benchmark::State& state) {
    engine::Engine engine;
    // Every run of the benchmark in a namespace of its own.
    static int run = 0;
    const std::string version = "call" + std::to_string(getpid()) + "_" + std::to_string(++run);
    auto a = NewClient("a", version);
    auto b = NewClient("b", version);
    Counter received;
    b->AddListener(&received);
    a->Connect();
    b->Connect();
    StepUntil(engine, [&] { return a->IsConnectedAndReady() && b->IsConnectedAndReady(); });
    a->CreateRoom("Room_bench", DuelOptions());
    StepUntil(engine, [&] { return a->InRoom(); });
    b->JoinRandom("UserGameMode", "C0=0 AND C1=2", 2);
    StepUntil(engine, [&] { return b->InRoom() && a->Room()->players.size() == 2; });
    const std::string argument = "diff_12;3;1;1;True";
    const MultiplayerBytes encoded = EncodeCall({1, "QJVInfo", MultiplayerValue(argument)});
    const std::string bytes(encoded.begin(), encoded.end());

    // The floor: the same bytes along the same path with hiredis alone.
    redisContext* writer = redisConnect("127.0.0.1", TheServer().Port());
    redisContext* reader = redisConnect("127.0.0.1", TheServer().Port());
    const std::string stream = "bench:floor:" + version;
    std::atomic<int> seen{0};
    std::atomic<bool> stop{false};
    std::thread readThread([&] {
        std::string last = "0-0";
        while (!stop.load()) {
            auto* r = static_cast<redisReply*>(redisCommand(
                reader, "XREAD COUNT 16 BLOCK 100 STREAMS %s %s", stream.c_str(), last.c_str()));
            if (r == nullptr)
                return;
            if (r->type == REDIS_REPLY_ARRAY) {
                const redisReply* entries = r->element[0]->element[1];
                last = entries->element[entries->elements - 1]->element[0]->str;
                seen.fetch_add(static_cast<int>(entries->elements));
            }
            freeReplyObject(r);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    double serviceSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int before = received.calls;
        a->Call("QJVInfo", argument, CallTarget::Others);
        StepUntil(engine, [&] { return received.calls > before; });
        const double service = SecondsSince(t0);
        const auto t1 = std::chrono::steady_clock::now();
        const int had = seen.load();
        freeReplyObject(redisCommand(writer, "XADD %s MAXLEN ~ 1000 * d %b", stream.c_str(),
                                     bytes.data(), bytes.size()));
        while (seen.load() == had) {
        }
        const double floor = SecondsSince(t1);
        serviceSeconds += service;
        floorSeconds += floor;
        state.SetIterationTime(service + floor);
    }
    stop = true;
    readThread.join();
    redisFree(writer);
    redisFree(reader);
    const double rounds = static_cast<double>(state.iterations());
    state.counters["service_us"] = serviceSeconds / rounds * 1e6;
    state.counters["floor_us"] = floorSeconds / rounds * 1e6;
    state.counters["ratio"] = floorSeconds > 0 ? serviceSeconds / floorSeconds : 0;
}
BENCHMARK(CallPair)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void Matchmaking(benchmark::State& state) {
    engine::Engine engine;
    const int n = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string version = "mm" + std::to_string(getpid()) + "_" + std::to_string(++round);
        std::vector<std::unique_ptr<MultiplayerClient>> clients;
        for (int i = 0; i < n; ++i) {
            clients.push_back(NewClient("u" + std::to_string(i), version));
            clients.back()->Connect();
        }
        StepUntil(engine, [&] {
            for (const auto& c : clients)
                if (!c->IsConnectedAndReady())
                    return false;
            return true;
        });
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            clients[i]->JoinRandomOrCreate("UserGameMode", "C0=0 AND C1=2", 2,
                                           "Room_" + std::to_string(i), DuelOptions());
        StepUntil(engine, [&] {
            for (const auto& c : clients)
                if (!c->InRoom() || c->Room()->players.size() != 2)
                    return false;
            return true;
        });
        state.PauseTiming();
        clients.clear();
        state.ResumeTiming();
    }
    state.counters["clients"] = n;
}
BENCHMARK(Matchmaking)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
