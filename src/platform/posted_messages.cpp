/*
 * Messages posted from other threads are handed out under the lock ahead of the wrapped queue's
 * own, after the device poll, so notices that poll posts are taken by this same call.
 */
#include "platform/posted_messages.h"

namespace lv {

bool PostedMessages::peek(WindowMessage& out) {
    if (polled_ != nullptr) polled_->poll();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!posted_.empty()) {
            out = posted_.front();
            posted_.pop_front();
            return true;
        }
    }
    return inner_.peek(out);
}

void PostedMessages::post(const WindowMessage& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(message);
}

}  // namespace lv
