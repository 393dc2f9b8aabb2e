// The hand-over of results from a worker thread to the GUI thread: a locked queue and one ring
// per batch.
//
// How a worker uses it (scene/image_loaders.cpp's page loader and viewer/touch_pinch.cpp do):
// - The worker makes pixels, never textures or windows: the Direct3D device and the windows
//   belong to the GUI thread.
// - It pushes a result that carries ids (a list generation, a slot, a path), not pointers the GUI
//   thread may have freed meanwhile. Push rings (the ring posts a message to a window of the GUI
//   thread) only when the queue goes from empty to non-empty, so a burst of results costs one
//   message; the message carries nothing.
// - On that message the GUI thread takes everything queued at once (TakeAll) and checks each
//   result against what it shows now before using it (scene/page_items.cpp, OnPageImagesLoaded).
// - Results asked for before a Clear are dropped: Clear starts a new generation, and PushFor
//   with an older one queues nothing. A bound keeps the queue from growing while the GUI thread
//   is busy by dropping the oldest results (touch reports, which only the latest matter of).
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/win_handles.h"

template <typename T>
class HandoverQueue {
public:
    // ring is called on the pushing thread, outside the lock; bound is the most results kept
    // (0 for no bound).
    explicit HandoverQueue(std::function<void()> ring, size_t bound = 0) : ring_(std::move(ring)), bound_(bound) {}
    HandoverQueue(const HandoverQueue&) = delete;
    HandoverQueue& operator=(const HandoverQueue&) = delete;

    // Queues a result (any thread).
    void Push(T item) { Queue(std::move(item), nullptr); }
    // Queues a result asked for in the given generation; false (nothing queued) when a Clear has
    // started a newer one since.
    bool PushFor(unsigned generation, T item) { return Queue(std::move(item), &generation); }

    // Everything queued, oldest first; the queue is empty afterwards (GUI thread).
    std::vector<T> TakeAll()
    {
        std::deque<T> taken;
        {
            const CriticalSectionLock hold(lock_);
            taken.swap(items_);
        }
        return std::vector<T>(std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    }

    // Drops everything queued and starts a new generation, which it returns. The dropped results
    // are freed outside the lock.
    unsigned Clear()
    {
        std::deque<T> dropped;
        const CriticalSectionLock hold(lock_);
        dropped.swap(items_);
        return ++generation_;
    }

    // How many results wait (any thread).
    size_t size() const
    {
        const CriticalSectionLock hold(lock_);
        return items_.size();
    }

    unsigned generation() const
    {
        const CriticalSectionLock hold(lock_);
        return generation_;
    }

private:
    bool Queue(T item, const unsigned* generation)
    {
        bool ring = false;
        {
            const CriticalSectionLock hold(lock_);
            if (generation && *generation != generation_)
                return false;  // item goes outside the lock
            ring = items_.empty();
            if (bound_ && items_.size() >= bound_)
                items_.pop_front();
            items_.push_back(std::move(item));
        }
        if (ring && ring_)
            ring_();
        return true;
    }

    const std::function<void()> ring_;
    const size_t bound_;
    mutable CriticalSection lock_;
    // Guarded by lock_.
    std::deque<T> items_;
    unsigned generation_ = 0;
};
