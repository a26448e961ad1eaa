/*
 * Wraps another gateway and logs the table calls on their way through, leaving answers and results
 * to the wrapped one. A test puts it in front of the gateway, runs the code, then reads the
 * request bodies by action. Only calls made through CallTable on this object are logged.
 */
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/CloudGateway.h"

// A gateway that passes everything on to `inner` and keeps every table request as it was sent
// (its action and body), so a test reads the exact request texts the service received.
class RecordingTables : public spotdiff::CloudGateway {
  public:
    struct Sent {
        std::string action;
        nlohmann::json body;
    };

    // Shares ownership of the inner gateway, which must not be null because each forwarded call
    // dereferences it unchecked.
    explicit RecordingTables(std::shared_ptr<spotdiff::CloudGateway> inner)
        : inner_(std::move(inner)) {}

    spotdiff::CloudSendStatus CallTable(const std::string& action, nlohmann::json request,
                                        std::function<void(const TableAnswer&)> done) override {
        // Copied before the request is moved on, since a moved-from body would be useless. Logging
        // first also keeps the order right if the inner gateway answers at once and the callback
        // sends another request.
        sent.push_back({action, request});
        return inner_->CallTable(action, std::move(request), std::move(done));
    }
    // Goes straight to the inner gateway and adds nothing to the log, as does GetItem.
    spotdiff::CloudSendStatus UpdateItem(const std::string& table,
                                         std::vector<spotdiff::AttributeField> key,
                                         std::vector<spotdiff::AttributeField> attributes,
                                         std::function<void(bool)> done) override {
        return inner_->UpdateItem(table, std::move(key), std::move(attributes), std::move(done));
    }
    spotdiff::CloudSendStatus GetItem(
        const std::string& table, std::vector<spotdiff::AttributeField> key,
        std::function<void(bool, std::optional<spotdiff::CloudItem>)> done) override {
        return inner_->GetItem(table, std::move(key), std::move(done));
    }
    spotdiff::CloudSendStatus FetchIdentity(std::function<void(std::string)> done) override {
        return inner_->FetchIdentity(std::move(done));
    }
    // The identity lives only in the inner gateway; no copy is kept here that could go out of
    // step.
    std::string CachedIdentity() override { return inner_->CachedIdentity(); }
    void ClearCachedIdentity() override { inner_->ClearCachedIdentity(); }
    void Rebuild(spotdiff::GameUser user) override { inner_->Rebuild(user); }
    void IdentityStored(const std::string& id) override { inner_->IdentityStored(id); }

    // The requests of `action`, in the order they were sent.
    std::vector<nlohmann::json> Bodies(const std::string& action) const {
        // Returns copies, so they stay valid when later calls extend the log; an action that was
        // not sent gives an empty list.
        std::vector<nlohmann::json> bodies;
        for (const Sent& request : sent) {
            if (request.action == action)
                bodies.push_back(request.body);
        }
        return bodies;
    }

    std::vector<Sent> sent;

  private:
    std::shared_ptr<spotdiff::CloudGateway> inner_;
};
