// Shared results: owned objects die with their last handle, exactly once;
// a borrowed object (the host's output image) is never destroyed.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "image/SharedHandle.h"

namespace {

// A test object that counts its own destruction through this pointer.
struct Tracked {
    int* destroyed;
};

}  // namespace

namespace ZQ::Image {
// The handle destroys owned objects through destroyShared; this version counts each destruction
// before deleting.
template <>
void destroyShared<Tracked>(Tracked* object) noexcept {
    ++*object->destroyed;
    delete object;
}
}  // namespace ZQ::Image

namespace {

using Handle = ZQ::Image::SharedHandle<Tracked>;

TEST(SharedHandle, LastOfThreeCopiesDestroysOnce) {
    int destroyed = 0;
    Handle a = Handle::owning(new Tracked{&destroyed});
    Handle b = a, c;
    c = b;
    // All copies share one atomic count.
    EXPECT_EQ(a.count->load(), 3);
    // Release empties the handle that makes it, while the object lives on in the other copies.
    a.release();
    b.release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_FALSE(a);
    c.release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(c.object, nullptr);
    EXPECT_EQ(c.count, nullptr);
}

TEST(SharedHandle, BorrowedIsClearedAndLeftAlone) {
    int destroyed = 0;
    Tracked object{&destroyed};
    Handle h = Handle::borrowed(&object);
    Handle copy = h;
    // A borrowed handle has no count, and neither do its copies.
    EXPECT_EQ(copy.count, nullptr);
    h.release();
    copy.release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(h.object, nullptr);
}

TEST(SharedHandle, AssignmentReleasesTheTargetFirst) {
    int first = 0, second = 0;
    Handle a = Handle::owning(new Tracked{&first});
    Handle b = Handle::owning(new Tracked{&second});
    // Assignment drops a's only reference, so the first object is destroyed at once.
    a = b;
    EXPECT_EQ(first, 1);
    // Self-assignment leaves the count at 2; the object is not released and then reused.
    a = a;
    EXPECT_EQ(b.count->load(), 2);
    a.release();
    b.release();
    EXPECT_EQ(second, 1);
}

TEST(SharedHandle, CopiesOnManyThreadsBalance) {
    int destroyed = 0;
    Handle root = Handle::owning(new Tracked{&destroyed});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&root] {
            // Each iteration copies and then releases, so after all threads join the count is back
            // to 1.
            for (int i = 0; i < 10000; ++i) Handle copy = root;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(root.count->load(), 1);
    root.release();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
