#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

// The Redis server that tests/support/redis-fixture.sh started for these tests, read from the
// file SPOT_REDIS_ENV names ("name=value" lines); port 0 when the fixture did not run.
struct RedisServer {
    std::string host = "127.0.0.1";
    int port = 0;

    bool Running() const { return port != 0; }

    static RedisServer FromEnvironment() {
        RedisServer server;
        const char* file = std::getenv("SPOT_REDIS_ENV");
        if (file == nullptr)
            return server;
        std::map<std::string, std::string> values;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        if (!values["host"].empty())
            server.host = values["host"];
        server.port = std::atoi(values["port"].c_str());
        return server;
    }
};
