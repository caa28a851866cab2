/*
 * Keeps waiting keys in a fixed ring: head_ marks the oldest, and a new key goes count_ places
 * after it, wrapping round.
 */
#include "services/key_queue.h"

#include <utility>

bool KeyQueue::push(std::string key) {
    if (count_ == kKeyQueueCapacity) return false;
    keys_[(head_ + count_) % kKeyQueueCapacity] = std::move(key);
    ++count_;
    return true;
}

std::string KeyQueue::pop() {
    if (count_ == 0) return {};
    std::string key = std::move(keys_[head_]);
    keys_[head_].clear();
    head_ = (head_ + 1) % kKeyQueueCapacity;
    --count_;
    return key;
}
