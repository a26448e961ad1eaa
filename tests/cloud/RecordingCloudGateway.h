/*
 * Stands in for the cloud in tests: each request returns Sent at once and is stored with its
 * callback, and nothing is answered until the test calls that callback. Tests can so answer late,
 * out of order or not at all.
 */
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
        // The callback is stored, not run. A later request can make the vector reallocate, so a
        // reference to an element holds only until then.
        updates.push_back({table, std::move(key), std::move(attributes), std::move(done)});
        return spotdiff::CloudSendStatus::Sent;
    }
    spotdiff::CloudSendStatus GetItem(
        const std::string& table, std::vector<spotdiff::AttributeField> key,
        std::function<void(bool, std::optional<spotdiff::CloudItem>)> done) override {
        reads.push_back({table, std::move(key), std::move(done)});
        return spotdiff::CloudSendStatus::Sent;
    }
    // The id a test answers with is kept, as the identity client keeps it.
    spotdiff::CloudSendStatus FetchIdentity(std::function<void(std::string)> done) override {
        // The wrapper captures this, so the gateway must still exist when the test answers.
        identityRequests.push_back([this, done = std::move(done)](std::string id) {
            // An empty id leaves an earlier cached one in place.
            if (!id.empty())
                cachedIdentity = id;
            // Comes after the caching, so a callback that asks for CachedIdentity already gets the
            // new id; the id may be moved only now that it has been copied.
            done(std::move(id));
        });
        return spotdiff::CloudSendStatus::Sent;
    }
    std::string CachedIdentity() override { return cachedIdentity; }
    void ClearCachedIdentity() override { cachedIdentity.clear(); }

    std::vector<Update> updates;
    std::vector<Read> reads;
    std::vector<std::function<void(std::string)>> identityRequests;
    std::string cachedIdentity;
};
