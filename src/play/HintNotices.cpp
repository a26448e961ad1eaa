/*
 * Each notice is a function-local static, built at its first call and shared by all callers.
 */
#include "play/HintNotices.h"

namespace spotdiff {

engine::Notice<>& HintNotices::OnHintStatusUpdate() {
    static engine::Notice<> notice;
    return notice;
}

engine::Notice<>& HintNotices::OnHintUseStatus() {
    static engine::Notice<> notice;
    return notice;
}

}  // namespace spotdiff
