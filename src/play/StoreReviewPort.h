#pragma once

namespace spotdiff {

// What the level screen asks of the store review service (folder services). The bodies here
// are what happens without it: no review reward is offered.
class StoreReviewPort {
  public:
    virtual ~StoreReviewPort() = default;

    // Whether the review reward may be offered at level `levelNo` (asking changes nothing).
    virtual bool ReviewRewardAvailable(int /*levelNo*/) { return false; }
    // The store's review request, made only when the offer is shown.
    virtual void RequestStoreReview() {}
};

}  // namespace spotdiff
