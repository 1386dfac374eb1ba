// Hands items from one thread to another through a queue of bounded length,
// so that a run's two halves (reading a file and storing its records, or
// reading a table and writing its pages) overlap while the memory held stays
// that of a few items.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace kelvra {

template <class T> class Handoff {
public:
    explicit Handoff(std::size_t capacity) : capacity_(capacity) {}

    // Waits while the queue is full. False once the taker has stopped.
    bool Push(T item)
    {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [this] { return items_.size() < capacity_ || stopped_; });
        if (stopped_)
            return false;
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
        return true;
    }

    // Waits for the next item; empty once Close was called and all were taken.
    std::optional<T> Pop()
    {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [this] { return !items_.empty() || closed_; });
        if (items_.empty())
            return std::nullopt;
        std::optional<T> item(std::move(items_.front()));
        items_.pop_front();
        notFull_.notify_one();
        return item;
    }

    // The giver has no more items.
    void Close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        notEmpty_.notify_all();
    }

    // The taker takes no more: waiting and later pushes return false.
    void Stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        items_.clear();
        notFull_.notify_all();
    }

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::deque<T> items_;
    bool closed_ = false;
    bool stopped_ = false;
};

} // namespace kelvra
