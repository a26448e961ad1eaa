#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/CurrentInstance.h"
#include "engine/Routine.h"

namespace platform {

// Why an object-store request failed.
enum class ObjectStoreError {
    None,
    NotFound,        // no such object or bucket
    Refused,         // the store refused the credentials or their signature, or denied access
    Unreachable,     // no connection to the store, or no answer in time
    InvalidRequest,  // a bucket or key the store cannot hold (empty, "..", outside the store)
    TooLarge,        // the object is larger than the request's byte limit
    Service,         // any other failure the store or the transfer reported
    Cancelled,       // the store was shut down while the request ran
};

// "None", "NotFound", ...
std::string_view ObjectStoreErrorName(ObjectStoreError error);

// How a request ended. `code` is the store's own name for the failure when it gave one
// ("NoSuchKey", "SignatureDoesNotMatch"); `message` says in words what failed, naming the
// bucket and key, and is empty on success.
struct ObjectStoreStatus {
    ObjectStoreError error = ObjectStoreError::None;
    std::string code;
    std::string message;

    bool Ok() const { return error == ObjectStoreError::None; }
};

// A failed answer of any kind (ObjectData, KeyList, ObjectStoreStatus) with its error, the
// store's code and the message.
template <typename Answer>
Answer Failure(ObjectStoreError error, std::string code, std::string message) {
    Answer answer;
    answer.error = error;
    answer.code = std::move(code);
    answer.message = std::move(message);
    return answer;
}

// One object's content, on success.
struct ObjectData : ObjectStoreStatus {
    std::vector<std::uint8_t> body;
};

// The keys under a prefix, on success: every key, in the store's order (ascending bytes).
struct KeyList : ObjectStoreStatus {
    std::vector<std::string> keys;
};

// One request in flight, awaited by a routine (co_await operation). The answer is written
// once, from whichever thread carried the request; Result() may be read only after IsDone()
// said true on the reading thread.
template <typename Answer>
class ObjectStoreOperation : public engine::AsyncOperation {
  public:
    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    float Progress() const override { return IsDone() ? 1.0f : 0.0f; }
    const Answer& Result() const { return answer_; }

    // Implementations only; the first call wins and later ones are ignored.
    void Complete(Answer answer) {
        std::lock_guard<std::mutex> lock(completing_);
        if (done_.load(std::memory_order_relaxed))
            return;
        answer_ = std::move(answer);
        done_.store(true, std::memory_order_release);
    }

  private:
    std::mutex completing_;
    Answer answer_;
    std::atomic<bool> done_{false};
};

using GetOperation = ObjectStoreOperation<ObjectData>;
using ListOperation = ObjectStoreOperation<KeyList>;
using PutOperation = ObjectStoreOperation<ObjectStoreStatus>;

// Objects by bucket and key, read, and written where the store takes uploads. Each call starts one
// request and returns at once; the answer arrives on the operation, never before the call returns
// to a routine that awaits it (a routine sees it at the earliest in the next frame). Main loop
// callers; implementations may carry the requests on other threads.
//
// The most recently constructed store still alive that asked to be current is current on its
// thread; with none, callers have no object store and say so.
class ObjectStore {
  public:
    static constexpr std::size_t kDefaultMaxBytes = 256u * 1024u * 1024u;

    // `makeCurrent` false: a private store that Current() never returns.
    explicit ObjectStore(bool makeCurrent = true);
    virtual ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    static ObjectStore* Current();

    // The object `key` of `bucket`; an object larger than `maxBytes` fails as TooLarge.
    virtual std::shared_ptr<GetOperation> GetObject(const std::string& bucket,
                                                    const std::string& key,
                                                    std::size_t maxBytes = kDefaultMaxBytes) = 0;
    // Every key of `bucket` that begins with `prefix` (all keys for an empty prefix).
    virtual std::shared_ptr<ListOperation> ListKeys(const std::string& bucket,
                                                    const std::string& prefix) = 0;
    // Stores `body` as the private object `key` of `bucket`, replacing one of that key. A
    // store that takes no uploads (these bodies) answers InvalidRequest.
    virtual std::shared_ptr<PutOperation> PutObject(const std::string& bucket,
                                                    const std::string& key,
                                                    std::vector<std::uint8_t> body);

  private:
    engine::CurrentInstance<ObjectStore> current_;
};

}  // namespace platform
