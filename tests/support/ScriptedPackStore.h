/*
 * Gives tests a pack delivery in which nothing moves by itself. RequestPack returns the same
 * Request object that it keeps in `requests`, so whatever the test changes there shows through the
 * PackRequest getters the caller reads. Deliver and Fail are the two shortcuts to a finished
 * request.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/PackStore.h"

namespace platform {

// A store pack delivery the test drives: each request stays as the test sets it (status,
// progress, done, error, bundle), the requested names and the confirmations shown are
// recorded, and a confirmation answers `cellularAnswer` at once, lifting every Wi-Fi hold when
// it accepts.
class ScriptedPackStore : public PackStore {
  public:
    class Request : public PackRequest {
      public:
        bool IsDone() const override { return done; }
        PackError Error() const override { return error; }
        PackStatus Status() const override { return status; }
        float DownloadProgress() const override { return progress; }
        std::shared_ptr<const PackBundle> Bundle() const override {
            // A bundle set by hand stays hidden until `done` is true as well.
            return done ? bundle : nullptr;
        }

        // Answers with the pack.
        void Deliver(std::shared_ptr<const PackBundle> pack) {
            bundle = std::move(pack);
            status = PackStatus::Loaded;
            progress = 1.0f;
            done = true;
        }
        // Progress keeps its last value: a request that fails at 0.4 still reports 0.4.
        void Fail(PackError why) {
            error = why;
            status = PackStatus::Failed;
            done = true;
        }

        bool done = false;
        PackError error = PackError::None;
        PackStatus status = PackStatus::Pending;
        float progress = 0.0f;
        std::shared_ptr<const PackBundle> bundle;
    };

    class Confirmation : public CellularConfirmation {
      public:
        explicit Confirmation(CellularAnswer given) : answer(given) {}
        bool IsDone() const override { return true; }
        PackError Error() const override { return PackError::None; }
        CellularAnswer Answer() const override { return answer; }
        CellularAnswer answer;
    };

    std::shared_ptr<PackRequest> RequestPack(const std::string& packName) override {
        requested.push_back(packName);
        // Each call adds a new request, even for a repeated name, so requests[i] belongs to
        // requested[i].
        requests.push_back(std::make_shared<Request>());
        return requests.back();
    }
    std::shared_ptr<CellularConfirmation> ShowCellularDataConfirmation() override {
        ++confirmationsShown;
        // Requests in other states are untouched: Pending and WaitingForWifi become Pending and
        // Retrieving. `done` stays false, so the test must still finish them.
        if (cellularAnswer == CellularAnswer::Accepted)
            for (const auto& request : requests)
                if (request->status == PackStatus::WaitingForWifi)
                    request->status = PackStatus::Retrieving;
        // The answer is copied, so changing `cellularAnswer` later affects only later
        // confirmations.
        return std::make_shared<Confirmation>(cellularAnswer);
    }
    // Only records the name; earlier requests for the pack keep their state and bundle.
    void RemovePack(const std::string& packName) override { removed.push_back(packName); }

    CellularAnswer cellularAnswer = CellularAnswer::Accepted;
    std::vector<std::string> requested;
    std::vector<std::shared_ptr<Request>> requests;
    std::vector<std::string> removed;
    int confirmationsShown = 0;
};

}  // namespace platform
