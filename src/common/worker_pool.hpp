// A fixed-size thread pool built for one call of a parallel algorithm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace qorm::utils {

// Half the reported hardware threads (the other half are usually SMT
// siblings that add little to these memory-bound loops), and at least one.
std::size_t default_thread_count();

class WorkerPool {
public:
    // Starts n threads; n = 0 throws std::invalid_argument before any starts.
    explicit WorkerPool(std::size_t n);
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs fn(i) once for every begin <= i < end on the pool threads and
    // returns when all of them have finished; then rethrows the first
    // exception any of them threw. Indices are handed out one at a time.
    // end must not exceed INT64_MAX minus the number of threads.
    void pfor(std::int64_t begin, std::int64_t end, const std::function<void(std::int64_t)>& fn);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qorm::utils
