#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cloud/CloudGateway.h"

// A gateway that records every request and keeps its answers until the test hands them out.
class RecordingCloudGateway : public spotdiff::CloudGateway {
  public:
    struct Update {
        std::string table;
        std::vector<spotdiff::AttributeField> key;
        std::vector<spotdiff::AttributeField> attributes;
        std::function<void(bool)> done;
    };
    struct Read {
        std::string table;
        std::vector<spotdiff::AttributeField> key;
        std::function<void(bool, std::optional<spotdiff::CloudItem>)> done;
    };

    spotdiff::CloudSendStatus UpdateItem(const std::string& table,
                                         std::vector<spotdiff::AttributeField> key,
                                         std::vector<spotdiff::AttributeField> attributes,
                                         std::function<void(bool)> done) override {
        updates.push_back({table, std::move(key), std::move(attributes), std::move(done)});
        return spotdiff::CloudSendStatus::Sent;
    }
    spotdiff::CloudSendStatus GetItem(
        const std::string& table, std::vector<spotdiff::AttributeField> key,
        std::function<void(bool, std::optional<spotdiff::CloudItem>)> done) override {
        reads.push_back({table, std::move(key), std::move(done)});
        return spotdiff::CloudSendStatus::Sent;
    }
    spotdiff::CloudSendStatus FetchIdentity(std::function<void(std::string)> done) override {
        identityRequests.push_back(std::move(done));
        return spotdiff::CloudSendStatus::Sent;
    }

    std::vector<Update> updates;
    std::vector<Read> reads;
    std::vector<std::function<void(std::string)>> identityRequests;
};
