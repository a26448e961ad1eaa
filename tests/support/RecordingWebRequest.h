#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WebRequest.h"

namespace platform {

// Scripted web answers for tests: each address answers what the test served for it, and any
// other address answers 404. Answers are ready at once (a waiting routine sees them on its
// next pass), or held until Release() while holding is on. Every requested address is logged
// in order.
class RecordingWebRequest : public WebRequest {
  public:
    void Serve(const std::string& url, std::string_view body, long status = 200) {
        WebResponse answer;
        answer.status = status;
        answer.body.assign(body.begin(), body.end());
        if (status >= 400) {
            answer.error = WebError::HttpStatus;
            answer.message = "GET " + url + ": HTTP " + std::to_string(status);
        }
        answers_[url] = std::move(answer);
    }
    void Fail(const std::string& url, WebError error, std::string message) {
        WebResponse answer;
        answer.error = error;
        answer.message = "GET " + url + ": " + std::move(message);
        answers_[url] = std::move(answer);
    }
    void Forget(const std::string& url) { answers_.erase(url); }
    // Forgets every answer and the request log, and completes nothing that is held.
    void Reset() {
        answers_.clear();
        requested_.clear();
        held_.clear();
        holding_ = false;
    }

    void SetHolding(bool holding) { holding_ = holding; }
    // Completes every held request.
    void Release() {
        for (auto& [operation, answer] : held_)
            operation->Complete(std::move(answer));
        held_.clear();
    }

    const std::vector<std::string>& Requested() const { return requested_; }

    std::shared_ptr<WebRequestOperation> Get(const std::string& url, double /*timeoutSeconds*/,
                                             std::size_t /*maxBytes*/) override {
        requested_.push_back(url);
        WebResponse answer;
        if (const auto found = answers_.find(url); found != answers_.end()) {
            answer = found->second;
        } else {
            answer.status = 404;
            answer.error = WebError::HttpStatus;
            answer.message = "GET " + url + ": HTTP 404";
        }
        auto operation = std::make_shared<WebRequestOperation>();
        if (holding_)
            held_.emplace_back(operation, std::move(answer));
        else
            operation->Complete(std::move(answer));
        return operation;
    }

  private:
    std::map<std::string, WebResponse> answers_;
    std::vector<std::string> requested_;
    bool holding_ = false;
    std::vector<std::pair<std::shared_ptr<WebRequestOperation>, WebResponse>> held_;
};

}  // namespace platform
