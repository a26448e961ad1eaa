#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

// The cloud test server that scripts/moto-fixture.sh started for these tests: its address, region,
// the test bucket and the access key the fixture created, read from the file that SPOT_MOTO_ENV
// names ("name=value" lines). Empty values when the fixture did not run.
struct MotoServer {
    std::string endpoint;
    std::string region;
    std::string bucket;
    // The bucket of real level archives (chapter 53, hostile ones, updated levels).
    std::string archiveBucket;
    std::string accessKeyId;
    std::string secretAccessKey;
    // The identity pools ("region:UUID") and their regions; every table exists in both.
    std::string livePool;
    std::string testPool;
    std::string liveRegion;
    std::string testRegion;

    bool Running() const { return !endpoint.empty() && !accessKeyId.empty(); }

    static MotoServer FromEnvironment() {
        MotoServer server;
        const char* file = std::getenv("SPOT_MOTO_ENV");
        if (file == nullptr)
            return server;
        std::map<std::string, std::string> values;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        server.endpoint = values["endpoint"];
        server.region = values["region"];
        server.bucket = values["bucket"];
        server.archiveBucket = values["archiveBucket"];
        server.accessKeyId = values["accessKeyId"];
        server.secretAccessKey = values["secretAccessKey"];
        server.livePool = values["livePool"];
        server.testPool = values["testPool"];
        server.liveRegion = values["liveRegion"];
        server.testRegion = values["testRegion"];
        return server;
    }
};
