#include "site/html/gumbo_memory.h"
#include "site/html/html_anchors.h"
#include "site/html/page_tree.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <memory>
#include <string>
#include <thread>

namespace {

// Runs `body` on a thread of its own, which starts with nothing kept.
template <typename Body> void OnNewThread(Body body) {
    std::thread thread(body);
    thread.join();
}

void* AllocateFrom(GumboMemory& memory, std::size_t size) {
    const GumboOptions options = memory.Options();
    return options.allocator(options.userdata, size);
}

// Bytes the allocator has handed out and not had back, on every thread.
std::size_t InUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Whether InUse() counts anything: a sanitizer's allocator answers nothing but zeros.
bool InUseIsCounted() {
    return InUse() > 0;
}

// A page whose tree takes many chunks.
std::string PageOfManyNodes() {
    std::string page;
    for (int i = 0; i < 200000; ++i)
        page += "<p class=c>x";
    return page;
}

TEST(GumboMemory, ChunksOfAReleasedParseServeTheNextOnTheSameThread) {
    OnNewThread([] {
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), 0u);
        void* first = nullptr;
        {
            GumboMemory memory;
            first = AllocateFrom(memory, 16);
        }
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), GumboMemory::chunkSize);
        GumboMemory memory;
        EXPECT_EQ(AllocateFrom(memory, 16), first);
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), 0u);
    });
}

TEST(GumboMemory, AHugeParseGivesBackAllButTheBound) {
    const std::string page = PageOfManyNodes();
    const bool counted = InUseIsCounted(); // the bytes in use are checked where they are known
    OnNewThread([&page, counted] {
        const std::size_t before = InUse();
        {
            const PageTree tree(page);
            if (counted) {
                EXPECT_GT(InUse() - before, 4 * GumboMemory::keptAtMost);
            }
        }
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), GumboMemory::keptAtMost);
        if (counted) {
            EXPECT_LE(InUse() - before, GumboMemory::keptAtMost + GumboMemory::chunkSize / 4);
        }
    });
}

TEST(GumboMemory, WhatAThreadKeepsIsFreedWhenItEnds) {
    if (!InUseIsCounted())
        GTEST_SKIP() << "the allocator keeps no count of the bytes in use";
    const std::size_t before = InUse();
    OnNewThread([] { PageTree tree(PageOfManyNodes()); });
    EXPECT_LE(InUse(), before + GumboMemory::chunkSize / 4);
}

TEST(GumboMemory, ATreeReleasedOnAnotherThreadLeavesItsChunksThere) {
    std::shared_ptr<PageScan> scan;
    OnNewThread([&scan] {
        scan = std::make_shared<PageScan>(ScanPage("<p><a href=mailto:a@x.org>a</a>"));
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), 0u);
    });
    OnNewThread([&scan] {
        scan.reset();
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), GumboMemory::chunkSize);
        // The next parse there takes the chunk and builds a sound tree in it.
        const PageScan next = ScanPage("<b><a href=mailto:b@x.org>b</a></b>");
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), 0u);
        ASSERT_EQ(next.anchors.size(), 1u);
        EXPECT_EQ(next.anchors[0].href, "mailto:b@x.org");
    });
}

} // namespace
