#include "common/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qorm::utils {

namespace {

// Shared state of one pfor call. The caller and every queued task hold a
// reference, so it outlives whichever of them finishes last.
struct ParallelBatch {
    std::atomic<std::int64_t> next;
    std::int64_t end;
    std::atomic<std::int64_t> pending;
    std::atomic<bool> failed{false};
    std::function<void(std::int64_t)> fn;
    std::mutex done_mutex;
    std::condition_variable done_cv;
    std::mutex error_mutex;
    std::exception_ptr error;

    ParallelBatch(std::int64_t begin, std::int64_t end_, std::int64_t ntasks,
                  const std::function<void(std::int64_t)>& body)
        : next(begin), end(end_), pending(ntasks), fn(body) {}
};

void run_batch(ParallelBatch& batch) {
    try {
        while (!batch.failed.load()) {
            const std::int64_t i = batch.next.fetch_add(1);
            if (i >= batch.end) break;
            batch.fn(i);
        }
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(batch.error_mutex);
            if (!batch.error) batch.error = std::current_exception();
        }
        batch.failed.store(true);
    }
    if (batch.pending.fetch_sub(1) == 1) {
        // Notify under the mutex so the caller cannot test pending and then
        // start waiting after this signal was sent.
        std::lock_guard<std::mutex> lock(batch.done_mutex);
        batch.done_cv.notify_all();
    }
}

}  // namespace

std::size_t default_thread_count() {
    return std::max<std::size_t>(1, std::thread::hardware_concurrency() / 2);
}

struct WorkerPool::Impl {
    std::vector<std::thread> threads;
    std::deque<std::function<void()>> tasks;
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;

    explicit Impl(std::size_t n) {
        if (n == 0) throw std::invalid_argument("worker pool must contain at least one thread");
        try {
            threads.reserve(n);
            for (std::size_t t = 0; t < n; ++t) threads.emplace_back([this] { worker_loop(); });
        } catch (...) {
            shut_down();
            throw;
        }
    }

    void shut_down() noexcept {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        cv.notify_all();
        for (auto& thread : threads) thread.join();
    }

    void worker_loop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            cv.wait(lock, [this] { return stop || !tasks.empty(); });
            if (tasks.empty()) return;  // stop requested and nothing left to run
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;  // drop the batch reference before sleeping again
            lock.lock();
        }
    }

    void pfor(std::int64_t begin, std::int64_t end, const std::function<void(std::int64_t)>& fn) {
        if (end <= begin) return;
        const auto span = static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(begin);
        const auto ntasks = static_cast<std::int64_t>(std::min<std::uint64_t>(threads.size(), span));
        auto batch = std::make_shared<ParallelBatch>(begin, end, ntasks, fn);
        std::exception_ptr queue_error;
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::int64_t queued = 0;
            try {
                for (; queued < ntasks; ++queued) tasks.emplace_back([batch] { run_batch(*batch); });
            } catch (...) {
                // The tasks already queued reference the caller's loop body:
                // let them run out without claiming an index, and wait for them.
                queue_error = std::current_exception();
                batch->failed.store(true);
                batch->pending.fetch_sub(ntasks - queued);
            }
        }
        cv.notify_all();

        std::unique_lock<std::mutex> done(batch->done_mutex);
        batch->done_cv.wait(done, [&batch] { return batch->pending.load() == 0; });
        if (queue_error) std::rethrow_exception(queue_error);
        // Moved out rather than copied, so that the exception dies on this
        // thread with its handler, not with a pool thread's last reference
        // to the batch.
        std::exception_ptr error;
        {
            std::lock_guard<std::mutex> lock(batch->error_mutex);
            error = std::move(batch->error);
        }
        if (error) std::rethrow_exception(error);
    }
};

WorkerPool::WorkerPool(std::size_t n) : impl_(std::make_unique<Impl>(n)) {}

WorkerPool::~WorkerPool() { impl_->shut_down(); }

void WorkerPool::pfor(std::int64_t begin, std::int64_t end, const std::function<void(std::int64_t)>& fn) {
    impl_->pfor(begin, end, fn);
}

}  // namespace qorm::utils
