/*
 * Serves packs from a local folder while acting out a download and a wait for Wi-Fi. A request has
 * no thread or timer: it moves on when one of its getters is called and finds the download time
 * gone by, and that call then reads the zip file. The store keeps weak references to the requests
 * it holds back, and an accepted cellular confirmation releases them, which starts their download
 * time. A finished request has either a bundle or an error, never both.
 */
#include "platform/LocalPackStore.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/Log.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A confirmation that already has its answer when it is made, so a caller that polls it is done at
// the first look.
class Confirmation : public CellularConfirmation {
  public:
    Confirmation(PackError error, CellularAnswer answer) : error_(error), answer_(answer) {}
    bool IsDone() const override { return true; }
    PackError Error() const override { return error_; }
    CellularAnswer Answer() const override { return answer_; }

  private:
    PackError error_;
    CellularAnswer answer_;
};

// A pack name that is one plain file name.
bool PlainName(const std::string& name) {
    // The explicit length 3 keeps the NUL in the searched set, since a view made from the literal
    // alone would end before it. "a/b", ".." and the empty name are refused; "a.b" passes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

class LocalPackStore::Request : public PackRequest {
  public:
    Request(std::filesystem::path file, std::chrono::milliseconds duration, bool held)
        : file_(std::move(file)), duration_(duration), held_(held), start_(Clock::now()) {}

    // The clock restarts here, so time spent held is not counted as download: with a duration of
    // 1500 ms, a request held for 10 s still needs 1500 ms after its release. A second release
    // changes nothing.
    void Release() {
        if (held_) {
            held_ = false;
            start_ = Clock::now();
        }
    }

    bool IsDone() const override {
        Settle();
        return done_;
    }
    PackError Error() const override {
        Settle();
        return error_;
    }
    PackStatus Status() const override {
        Settle();
        if (held_)
            return PackStatus::WaitingForWifi;
        if (!done_)
            return PackStatus::Retrieving;
        return error_ == PackError::None ? PackStatus::Loaded : PackStatus::Failed;
    }
    float DownloadProgress() const override {
        Settle();
        // A failed request reports full progress too, so progress alone does not tell success.
        if (done_)
            return 1.0f;
        // A duration of zero or less must not reach the division below. With 1500 ms, 600 ms gone
        // by give 0.4.
        if (held_ || duration_.count() <= 0)
            return 0.0f;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
        return std::min(
            1.0f, static_cast<float>(elapsed.count()) / static_cast<float>(duration_.count()));
    }
    std::shared_ptr<const PackBundle> Bundle() const override {
        Settle();
        return bundle_;
    }

  private:
    // Reads the pack once its download time has passed.
    void Settle() const {
        // The body runs once: done_ is set before the file is opened, so a failed read is final.
        // The results are mutable because the const getters settle the request before they answer.
        if (done_ || held_ || Clock::now() - start_ < duration_)
            return;
        done_ = true;
        std::ifstream in(file_, std::ios::binary);
        if (!in) {
            error_ = PackError::PackUnavailable;
            engine::LogWarning("LocalPackStore") << "no pack " << file_.string();
            return;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        auto archive = ZipArchive::Open(std::move(bytes));
        if (!archive) {
            error_ = PackError::BundleUnavailable;
            engine::LogWarning("LocalPackStore") << file_.string() << ": " << archive.message;
            return;
        }
        bundle_ = std::make_shared<PackBundle>(std::move(archive.value));
    }

    std::filesystem::path file_;
    std::chrono::milliseconds duration_;
    bool held_;
    Clock::time_point start_;
    mutable bool done_ = false;
    mutable PackError error_ = PackError::None;
    mutable std::shared_ptr<const PackBundle> bundle_;
};

LocalPackStore::LocalPackStore(std::filesystem::path folder, bool makeCurrent)
    : PackStore(makeCurrent), folder_(std::move(folder)) {}

std::shared_ptr<PackRequest> LocalPackStore::RequestPack(const std::string& packName) {
    // An unsafe name is served as a pack that does not exist.
    const std::filesystem::path file =
        PlainName(packName) ? folder_ / (packName + ".zip") : std::filesystem::path();
    // A refused name comes as an empty path, which cannot be opened, so its error appears only
    // after the download time, as for an absent file.
    auto request = std::make_shared<Request>(file, downloadTime, holdForWifi);
    if (holdForWifi)
        held_.push_back(request);
    return request;
}

std::shared_ptr<CellularConfirmation> LocalPackStore::ShowCellularDataConfirmation() {
    // Requests whose callers have let them go must not count as waiting for Wi-Fi.
    std::erase_if(held_, [](const std::weak_ptr<Request>& held) { return held.expired(); });
    if (held_.empty())
        return std::make_shared<Confirmation>(PackError::NoPackWaitingForWifi,
                                              CellularAnswer::Unknown);
    // Any other answer keeps the list, so a later accepted confirmation can still release the same
    // requests.
    if (cellularAnswer == CellularAnswer::Accepted) {
        for (const auto& held : held_)
            if (auto request = held.lock())
                request->Release();
        held_.clear();
    }
    return std::make_shared<Confirmation>(PackError::None, cellularAnswer);
}

void LocalPackStore::RemovePack(const std::string& /*packName*/) {}

}  // namespace platform
