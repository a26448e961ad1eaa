#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cloud/CloudGateway.h"

// A gateway that records every request and keeps its answers until the test hands them out.
class RecordingCloudGateway : public CloudGateway {
  public:
    struct Update {
        std::string table;
        std::vector<AttributeField> key;
        std::vector<AttributeField> attributes;
        std::function<void(bool)> done;
    };
    struct Read {
        std::string table;
        std::vector<AttributeField> key;
        std::function<void(bool, std::optional<CloudItem>)> done;
    };

    CloudSendStatus UpdateItem(const std::string& table, std::vector<AttributeField> key,
                               std::vector<AttributeField> attributes,
                               std::function<void(bool)> done) override {
        updates.push_back({table, std::move(key), std::move(attributes), std::move(done)});
        return CloudSendStatus::Sent;
    }
    CloudSendStatus GetItem(const std::string& table, std::vector<AttributeField> key,
                            std::function<void(bool, std::optional<CloudItem>)> done) override {
        reads.push_back({table, std::move(key), std::move(done)});
        return CloudSendStatus::Sent;
    }
    CloudSendStatus FetchIdentity(std::function<void(std::string)> done) override {
        identityRequests.push_back(std::move(done));
        return CloudSendStatus::Sent;
    }

    std::vector<Update> updates;
    std::vector<Read> reads;
    std::vector<std::function<void(std::string)>> identityRequests;
};
