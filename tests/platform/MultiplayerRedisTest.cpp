// The multiplayer contract against redis-server (the CTest fixture starts it; label redis).

#include <hiredis/hiredis.h>

#include <chrono>
#include <thread>

#include "platform/MultiplayerContract.h"
#include "platform/RedisMultiplayer.h"
#include "support/RedisServer.h"

namespace mptest {
namespace {

// The world's own commands build their keys from this, so it has to match the prefix the backend
// uses. Otherwise RoomExists and ActivePlaces would find nothing and InjectCall would write to a
// stream nobody reads.
std::string Prefix() {
    return "mp:contract:" + ContractVersion() + ":";
}

// Runs the contract in real time against a live server. The clients talk through their own
// backends, while admin is a separate connection for looking at keys, writing to streams and
// killing clients behind their backs.
class RedisWorld : public World {
  public:
    RedisWorld() : server(RedisServer::FromEnvironment()) {
        // Leaves admin null when there is no server. A failed connect can also give a non-null
        // context with err set, which is why MakeRedisWorld tests for both.
        if (!server.Running())
            return;
        admin = redisConnect(server.host.c_str(), server.port);
        start = std::chrono::steady_clock::now();
    }
    ~RedisWorld() override {
        if (admin != nullptr)
            redisFree(admin);
    }

    std::unique_ptr<MultiplayerBackend> NewBackend() override {
        return std::make_unique<RedisMultiplayerBackend>(RedisAddress{server.host, server.port});
    }
    void Pass() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    double Patience() const override { return 60.0; }
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Short enough for quick tests, long enough that a machine under heavy load does not count
    // a slow client as gone.
    int PlayerTtlMs() const override { return 4000; }
    int PresenceMs() const override { return 3000; }

    // Arguments go out with explicit lengths, so payloads may hold spaces or zero bytes. The
    // pointers refer into args and are needed only during the call. The caller owns the reply and
    // frees it; it is null when the connection fails.
    redisReply* Command(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        return static_cast<redisReply*>(
            redisCommandArgv(admin, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    }

    // Cuts the link the way a network does: the server drops both of the client's connections.
    void CutLink(MultiplayerClient& client) override {
        // The trailing space ends the field in the CLIENT LIST line, so a name that is merely the
        // beginning of another does not match.
        const std::string name = "name=" + RedisConnectionName(client.Settings()) + " ";
        redisReply* list = Command({"CLIENT", "LIST"});
        ASSERT_NE(list, nullptr);
        const std::string text(list->str, list->len);
        freeReplyObject(list);
        std::size_t at = 0;
        while ((at = text.find("id=", at)) != std::string::npos) {
            const std::size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            // Moving to the line's end before the name check makes the next search find the id
            // that opens the following line, not a later "id=" in this one. If the last line has
            // no newline, end is npos and the search stops.
            at = end;
            if (line.find(name) == std::string::npos)
                continue;
            // In "id=12 addr=..." the first space is at 5, so 5 - 3 = 2 characters from position 3
            // give "12".
            const std::string id = line.substr(3, line.find(' ') - 3);
            freeReplyObject(Command({"CLIENT", "KILL", "ID", id}));
        }
    }
    // A kill closes only the existing connections and the server goes on accepting new ones, so
    // there is nothing to undo.
    void RestoreLink(MultiplayerClient&) override {}
    bool RoomExists(const std::string& room) override {
        // The braces are a Redis hash tag: in a cluster only the text inside them picks the slot,
        // which keeps keys with the same room tag together.
        redisReply* r = Command({"EXISTS", Prefix() + "rm:{" + room + "}:meta"});
        const bool exists = r != nullptr && r->integer == 1;
        freeReplyObject(r);
        return exists;
    }
    void InjectCall(const std::string& room, int actor, const std::string& payload,
                    bool cached) override {
        // Goes straight to the room's stream, past any client's own checks, so a test can choose
        // any actor and payload. The "*" lets the server assign the entry id.
        freeReplyObject(Command({"XADD", Prefix() + "rm:{" + room + "}:ev", "*", "t", "c", "a",
                                 std::to_string(actor), "x", payload, "y", cached ? "1" : "0"}));
    }
    std::map<std::string, int> ActivePlaces() override {
        std::map<std::string, int> places;
        std::string cursor = "0";
        // SCAN starts from cursor "0" and is finished only when it returns "0" again. A batch may
        // be empty before that, so the cursor decides, not the number of keys.
        do {
            redisReply* r =
                Command({"SCAN", cursor, "MATCH", Prefix() + "rm:*:pl:*", "COUNT", "1000"});
            cursor = std::string(r->element[0]->str, r->element[0]->len);
            for (std::size_t i = 0; i < r->element[1]->elements; ++i) {
                const redisReply* key = r->element[1]->element[i];
                redisReply* p = Command({"HMGET", std::string(key->str, key->len), "u", "i"});
                // The type is tested first because a missing field, or a key that expired since
                // the scan, comes back as nil without a string to read.
                if (p->element[1]->type == REDIS_REPLY_STRING &&
                    std::string(p->element[1]->str) == "0")
                    ++places[std::string(p->element[0]->str, p->element[0]->len)];
                freeReplyObject(p);
            }
            freeReplyObject(r);
        } while (cursor != "0");
        return places;
    }

    RedisServer server;
    redisContext* admin = nullptr;
    std::chrono::steady_clock::time_point start;
};

std::unique_ptr<World> MakeRedisWorld() {
    auto world = std::make_unique<RedisWorld>();
    // Records a failure instead of throwing and still returns the world, so a missing server shows
    // as a failed test with this explanation, not as a skipped one.
    if (!world->server.Running() || world->admin == nullptr || world->admin->err != 0)
        ADD_FAILURE() << "no Redis server: these tests run under CTest, whose fixture "
                         "(tests/support/redis-fixture.sh) starts redis-server and names it in "
                         "SPOT_REDIS_ENV";
    return world;
}

INSTANTIATE_TEST_SUITE_P(Redis, MultiplayerContractTest,
                         ::testing::Values(WorldFactory(MakeRedisWorld)));

TEST(RedisAddressTest, ReadsTheSettingsForms) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // A missing port becomes 6379 and a missing host 127.0.0.1. Ports must lie in 1 to 65535, so 0
    // and 70000 are refused, as are trailing letters and a user part. The host and port of refused
    // rows are not compared.
    const Case cases[] = {
        {"127.0.0.1:6380", true, "127.0.0.1", 6380},
        {"redis://duel.local:7000/", true, "duel.local", 7000},
        {"duel.local", true, "duel.local", 6379},
        {":6390", true, "127.0.0.1", 6390},
        {"host:0", false, "", 0},
        {"host:70000", false, "", 0},
        {"host:12ab", false, "", 0},
        {"user@host:1", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto address = platform::ParseRedisAddress(c.text);
        ASSERT_EQ(address.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address->host, c.host) << c.text;
            EXPECT_EQ(address->port, c.port) << c.text;
        }
    }
}

TEST(RedisUnreachableTest, ANoServerConnectionFailsAsUnreachable) {
    engine::Engine engine;
    Log log;
    MultiplayerSettings settings;
    settings.userId = "nobody";
    // A port nothing listens on: the fixture's port plus one is as good as any.
    MultiplayerClient client(
        std::make_unique<RedisMultiplayerBackend>(RedisAddress{"127.0.0.1", 1}, 1.0), settings);
    client.AddListener(&log);
    // Connect succeeds even with no server, since it only starts the attempt. The failure arrives
    // later through the listener, while the loop below steps the engine.
    ASSERT_EQ(client.Connect(), MultiplayerError::None);
    for (int i = 0; i < 3000 && !log.Has("disconnected ServerUnreachable"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Step(1.0 / 60);
    }
    EXPECT_TRUE(log.Has("disconnected ServerUnreachable"));
    EXPECT_EQ(client.State(), MultiplayerState::Disconnected);
}

}  // namespace
}  // namespace mptest
