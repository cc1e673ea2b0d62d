// The ring of ordered batches: whatever worker fills a batch and however long it takes, the
// owner gets the batches back in the order it handed them out, each filled once; it fills a
// batch no worker has begun rather than wait, and while it waits for a worker it fills a later
// batch no worker has begun; a failure reaches the owner at its batch; close() ends the workers
// with batches still out.
#include "card_printer/ordered_batches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using card_printer::OrderedBatches;

struct Job {
  int number = -1;  // written by the owner
  int result = -1;  // written by the thread that fills it
  int fills = 0;    // times it was filled
  bool by_owner = false;
};

// Fills a job; some take a while, so that later jobs finish first.
void square(Job& job, bool owner) {
  if (job.number % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
  job.result = job.number * job.number;
  ++job.fills;
  job.by_owner = owner;
}

// Hands out `count` jobs to `workers` threads through a ring of `slots` and takes them back.
// Returns the numbers in the order taken; `by_owner` counts the jobs the owner filled.
std::vector<int> run(int workers, std::size_t slots, int count, int& by_owner) {
  OrderedBatches<Job> ring(slots);
  std::vector<std::thread> threads;
  for (int i = 0; i < workers; ++i) {
    threads.emplace_back([&] { ring.work([](Job& job) { square(job, false); }); });
  }
  std::vector<int> taken;
  int next = 0;
  by_owner = 0;
  for (;;) {
    while (next < count) {
      Job* job = ring.free_batch();
      if (!job) break;
      job->number = next++;
      job->fills = 0;
      ring.post();
    }
    const Job* job = ring.take([](Job& j) { square(j, true); });
    if (!job) break;
    EXPECT_EQ(job->result, job->number * job->number);
    EXPECT_EQ(job->fills, 1) << job->number;
    by_owner += job->by_owner;
    taken.push_back(job->number);
    ring.release();
  }
  ring.close();
  for (std::thread& thread : threads) thread.join();
  return taken;
}

TEST(OrderedBatches, TakenInTheOrderHandedOut) {
  struct Case {
    int workers;
    std::size_t slots;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{1, 4}, Case{3, 2}, Case{6, 12}, Case{8, 3}}) {
    int by_owner = 0;
    const std::vector<int> taken = run(c.workers, c.slots, 2000, by_owner);
    ASSERT_EQ(taken.size(), 2000u) << c.workers << " workers, " << c.slots << " slots";
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(taken[static_cast<std::size_t>(i)], i);
    }
    if (c.workers == 0) {
      EXPECT_EQ(by_owner, 2000);
    }
  }
}

TEST(OrderedBatches, NoSlotIsHandedOutTwiceBeforeItIsReleased) {
  OrderedBatches<Job> ring(3);
  for (int i = 0; i < 3; ++i) {
    Job* job = ring.free_batch();
    ASSERT_NE(job, nullptr);
    job->number = i;
    ring.post();
  }
  EXPECT_EQ(ring.free_batch(), nullptr);
  const Job* first = ring.take([](Job& j) { square(j, true); });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->number, 0);
  EXPECT_EQ(ring.free_batch(), nullptr);  // taken, not yet released
  ring.release();
  EXPECT_NE(ring.free_batch(), nullptr);
  EXPECT_EQ(ring.take([](Job& j) { square(j, true); })->number, 1);
  ring.release();
  EXPECT_EQ(ring.take([](Job& j) { square(j, true); })->number, 2);
  ring.release();
  EXPECT_EQ(ring.take([](Job& j) { square(j, true); }), nullptr);  // nothing out
}

TEST(OrderedBatches, AFailureReachesTheOwnerAtItsBatch) {
  for (int workers : {0, 2}) {
    OrderedBatches<Job> ring(4);
    const auto fill = [](Job& job) {
      if (job.number == 5) throw std::runtime_error("batch 5 failed");
      square(job, false);
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) threads.emplace_back([&] { ring.work(fill); });
    int next = 0;
    int good = 0;
    std::string failure;
    try {
      for (;;) {
        while (Job* job = ring.free_batch()) {
          job->number = next++;
          ring.post();
        }
        const Job* job = ring.take(fill);
        EXPECT_EQ(job->number, good);
        ++good;
        ring.release();
      }
    } catch (const std::runtime_error& error) {
      failure = error.what();
    }
    ring.close();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failure, "batch 5 failed") << workers << " workers";
    EXPECT_EQ(good, 5) << workers << " workers";
  }
}

TEST(OrderedBatches, WhileItWaitsTheOwnerFillsALaterBatchNoWorkerHasBegun) {
  OrderedBatches<Job> ring(2);
  std::atomic<bool> first_begun{false};
  std::atomic<bool> second_filled{false};
  std::thread worker([&] {
    ring.work([&](Job& job) {
      if (job.number == 0) {
        first_begun = true;
        // The first batch takes until the owner has filled the second one.
        while (!second_filled) std::this_thread::yield();
      }
      square(job, false);
    });
  });
  for (int i = 0; i < 2; ++i) {
    ring.free_batch()->number = i;
    ring.post();
  }
  while (!first_begun) std::this_thread::yield();
  const auto owner_fill = [&](Job& job) {
    square(job, true);
    if (job.number == 1) second_filled = true;
  };
  const Job* first = ring.take(owner_fill);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->number, 0);
  EXPECT_FALSE(first->by_owner);
  ring.release();
  const Job* second = ring.take(owner_fill);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->number, 1);
  EXPECT_TRUE(second->by_owner);
  EXPECT_EQ(second->fills, 1);
  ring.release();
  ring.close();
  worker.join();
}

TEST(OrderedBatches, CloseEndsTheWorkersWithBatchesStillOut) {
  OrderedBatches<Job> ring(8);
  std::atomic<int> filled{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&] {
      ring.work([&](Job& job) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        square(job, false);
        ++filled;
      });
    });
  }
  for (int i = 0; i < 8; ++i) {
    ring.free_batch()->number = i;
    ring.post();
  }
  ring.close();
  for (std::thread& thread : threads) thread.join();  // returns: nothing waits forever
  EXPECT_LE(filled.load(), 8);
}

}  // namespace
