/*
 * Tests the parallel-for of WorkerPool, which is expected to call a body once for each index in
 * [begin, end) across a fixed number of threads. The first suite runs one index-coverage check
 * over many range and thread-count cases. The remaining tests cover empty ranges and empty bodies,
 * the refusal of zero threads, teardown without work, and exception handling. The exception tests
 * expect pfor to rethrow one body's exception with its type and text, and only after the other
 * bodies have finished. They also check that a pool stays usable after a failure and that pools
 * can be nested.
 */
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/worker_pool.hpp"

using qorm::utils::default_thread_count;
using qorm::utils::WorkerPool;

namespace {

struct RangeCase {
    std::int64_t begin;
    std::int64_t end;
    std::size_t threads;
};

class PforRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PforRange, RunsEveryIndexExactlyOnce) {
    const RangeCase c = GetParam();
    // A reversed range yields zero here, not a negative size: {5, 2} gives max(0, -3) = 0, so hits
    // is empty and only the outside counter can catch stray calls.
    const std::int64_t n = std::max<std::int64_t>(0, c.end - c.begin);
    std::vector<std::atomic<int>> hits(static_cast<std::size_t>(n));
    std::atomic<int> outside{0};
    WorkerPool pool(c.threads);
    pool.pfor(c.begin, c.end, [&](std::int64_t i) {
        // An index outside [begin, end) is counted instead of used to index hits, so a bad index
        // fails the test rather than writing out of bounds.
        if (i < c.begin || i >= c.end) {
            ++outside;
            return;
        }
        // Shifts indices to start at slot zero: with begin -500, index -500 maps to slot 0 and
        // index 499 maps to slot 999.
        ++hits[static_cast<std::size_t>(i - c.begin)];
    });
    EXPECT_EQ(outside.load(), 0);
    for (const auto& h : hits) EXPECT_EQ(h.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PforRange,
                         ::testing::Values(RangeCase{0, 0, 4},        // empty
                                           RangeCase{5, 2, 4},        // reversed
                                           RangeCase{-3, -3, 1},      // empty, negative
                                           RangeCase{7, 8, 8},        // one index on eight threads
                                           RangeCase{0, 1000, 1},     // many indices, one thread
                                           RangeCase{0, 1000, 8},     // many indices, eight threads
                                           RangeCase{-500, 500, 3}),  // negative begin
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                             const RangeCase& c = info.param;
                             auto number = [](std::int64_t v) {
                                 // Test names cannot contain '-', so negatives get an "m" prefix:
                                 // {-3, -3, 1} becomes "from_m3_to_m3_on_1".
                                 return (v < 0 ? "m" : "") + std::to_string(v < 0 ? -v : v);
                             };
                             return "from_" + number(c.begin) + "_to_" + number(c.end) + "_on_" +
                                    std::to_string(c.threads);
                         });

TEST(WorkerPool, EmptyRangeNeverCallsBody) {
    WorkerPool pool(2);
    bool called = false;
    pool.pfor(3, 3, [&](std::int64_t) { called = true; });
    pool.pfor(3, -10, [&](std::int64_t) { called = true; });
    EXPECT_FALSE(called);
}

TEST(WorkerPool, EmptyRangeToleratesEmptyBody) {
    WorkerPool pool(2);
    // With no indices to run, the empty function is never invoked, so no bad_function_call may
    // surface.
    EXPECT_NO_THROW(pool.pfor(1, 0, std::function<void(std::int64_t)>()));
}

TEST(WorkerPool, EmptyBodyThrowsBadFunctionCall) {
    WorkerPool pool(2);
    // A non-empty range does invoke the empty function, and its std::bad_function_call must reach
    // the caller.
    EXPECT_THROW(pool.pfor(0, 3, std::function<void(std::int64_t)>()), std::bad_function_call);
}

TEST(WorkerPool, ZeroThreadsIsRefused) {
    try {
        WorkerPool pool(0);
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "worker pool must contain at least one thread");
    }
}

TEST(WorkerPool, DestroyedWithoutPfor) {
    // Each pool is built and destroyed at once; the test passes only if the destructor returns
    // without any pfor call.
    for (int repeat = 0; repeat < 20; ++repeat) WorkerPool pool(8);
    SUCCEED();
}

TEST(WorkerPool, RethrowsTypeAndTextAfterAllTasksFinished) {
    WorkerPool pool(4);
    std::atomic<int> running{0};
    std::atomic<int> still_running_at_throw{0};
    try {
        pool.pfor(0, 64, [&](std::int64_t i) {
            ++running;
            // The throwing body skips the decrement below, so if pfor waits for every other
            // started body, exactly one count remains when the exception arrives.
            if (i == 10) throw std::out_of_range("index ten");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --running;
        });
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "index ten");
        // Only the throwing index is left counted: every other body ran to its end.
        still_running_at_throw = running.load();
    }
    EXPECT_EQ(still_running_at_throw.load(), 1);
}

TEST(WorkerPool, OneOfSeveralExceptionsIsRethrown) {
    WorkerPool pool(4);
    try {
        pool.pfor(0, 100, [](std::int64_t i) {
            if (i % 7 == 3) throw std::runtime_error("failed at " + std::to_string(i));
        });
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        ASSERT_EQ(text.rfind("failed at ", 0), 0u);
        // Skips the ten characters of "failed at ": "failed at 45" gives 45, and 45 % 7 == 3.
        EXPECT_EQ(std::stoll(text.substr(10)) % 7, 3);
    }
}

TEST(WorkerPool, ThrowAtFirstIndexOnOneThreadStopsLaterIndices) {
    WorkerPool pool(1);
    std::vector<std::int64_t> seen;
    EXPECT_THROW(pool.pfor(0, 50,
                           [&](std::int64_t i) {
                               seen.push_back(i);
                               if (i == 0) throw std::invalid_argument("first");
                           }),
                 std::invalid_argument);
    // On a single thread, the failure at index 0 must keep indices 1 to 49 from running at all.
    EXPECT_EQ(seen, std::vector<std::int64_t>{0});
}

TEST(WorkerPool, PoolIsReusableAfterFailure) {
    WorkerPool pool(3);
    EXPECT_THROW(pool.pfor(0, 10, [](std::int64_t) { throw std::logic_error("x"); }), std::logic_error);
    std::atomic<std::int64_t> sum{0};
    pool.pfor(0, 100, [&](std::int64_t i) { sum += i; });
    // The sum of 0 to 99 is 99 * 100 / 2 = 4950, so a missed or repeated index shows here.
    EXPECT_EQ(sum.load(), 4950);
}

TEST(WorkerPool, NestedPoolsComplete) {
    WorkerPool outer(4);
    std::vector<std::atomic<int>> hits(16 * 32);
    outer.pfor(0, 16, [&](std::int64_t r) {
        WorkerPool inner(4);
        // Row-major slot: row 2, column 5 is 2 * 32 + 5 = 69, so the 16 * 32 slots are each hit
        // once.
        inner.pfor(0, 32, [&](std::int64_t c) { ++hits[static_cast<std::size_t>(r * 32 + c)]; });
    });
    for (const auto& h : hits) EXPECT_EQ(h.load(), 1);
}

TEST(WorkerPool, NestedExceptionPassesBothLevels) {
    WorkerPool outer(2);
    try {
        outer.pfor(0, 4, [](std::int64_t r) {
            WorkerPool inner(2);
            inner.pfor(0, 4, [r](std::int64_t c) {
                if (r == 2 && c == 1) throw std::domain_error("inner failure");
            });
        });
        FAIL() << "expected std::domain_error";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "inner failure");
    }
}

TEST(DefaultThreadCount, HalfTheHardwareAndAtLeastOne) {
    const std::size_t hardware = std::thread::hardware_concurrency();
    // hardware_concurrency may report 0, and the max(1, ...) covers that: 8 gives 4, 1 gives 0 and
    // then 1.
    EXPECT_EQ(default_thread_count(), std::max<std::size_t>(1, hardware / 2));
}

}  // namespace
