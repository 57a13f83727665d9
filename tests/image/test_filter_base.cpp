// The node model: registration of edges, the base answers, progress weights
// counted once per node, and the format the engine reads off an image.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "image/ClearFilter.h"
#include "image/FilterLayer.h"
#include "image/PixelFormat.h"
#include "support/StubEffect.h"
#include "support/TestFilters.h"

namespace {

using ZQ::Image::ClearFilter;
using ZQ::Image::FilterBase;
using ZQ::Image::FilterLayer;
using ZQ::Image::ImageLayer;
using ZQ::Image::PixelFormat;
using ZQ::Image::Rect;
using support::AddRedFilter;

// Only the name is overridden, so every other answer checked below is the FilterBase default.
struct Bare : FilterBase {
    const char* name() const override { return "bare"; }
};

TEST(FilterBase, InputsAndConsumersRegisterPerEdge) {
    FilterLayer leaf;
    AddRedFilter once(&leaf, 1);
    // Each edge registers separately. An input named twice is listed twice on both sides, while
    // leaf gains only its direct consumer, once.
    AddRedFilter twice({&once, &once}, 1);
    ASSERT_EQ(twice.inputs.size(), 2u);
    EXPECT_EQ(once.consumers, (std::vector<FilterBase*>{&twice, &twice}));
    EXPECT_EQ(leaf.consumers, (std::vector<FilterBase*>{&once}));
}

TEST(FilterBase, BaseAnswers) {
    Bare bare;
    Bare other;
    EXPECT_TRUE(ZQ::Image::isUnbounded(bare.regionOfDefinition()));
    EXPECT_EQ(bare.inputRegion(Rect{1, 2, 3, 4}, 0), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(bare.progressWeight(), 1u);
    EXPECT_EQ(bare.nameString(), "bare");
    // Two nodes of the same kind with no settings count as equivalent. The base names no bypass
    // input and gives a fuse answer of 0.
    EXPECT_TRUE(bare.isEquivalent(other));
    EXPECT_EQ(bare.bypassInput(), -1);
    EXPECT_EQ(bare.fuseWithInput(&other), 0);
    EXPECT_FALSE(bare.canProcessInPlace(0));
    EXPECT_EQ(bare.heldImage(), nullptr);
    EXPECT_EQ(bare.canRenderOnDevice(nullptr), 0);
    // A default-constructed DeviceContext is not enough for the base to claim device capability.
    ZQ::Image::DeviceContext disabled;
    EXPECT_FALSE(bare.deviceCapable(&disabled));
}

TEST(FilterBase, EquivalenceComparesSettings) {
    FilterLayer leaf;
    AddRedFilter a(&leaf, 1), b(&leaf, 1), c(&leaf, 2);
    EXPECT_TRUE(a.isEquivalent(b));
    EXPECT_FALSE(a.isEquivalent(c));
    // Equal settings over the same leaf are equivalent; a different amount or a different node
    // kind is not.
    EXPECT_FALSE(a.isEquivalent(Bare()));
}

TEST(FilterBase, RegionOfDefinitionFollowsInputZero) {
    FilterLayer bounded(Rect{0, 0, 8, 6});
    AddRedFilter over(&bounded, 1);
    EXPECT_EQ(over.regionOfDefinition(), (Rect{0, 0, 8, 6}));
    // A ClearFilter has no input 0 to follow, so its region stays unbounded.
    ClearFilter clear;
    EXPECT_TRUE(ZQ::Image::isUnbounded(clear.regionOfDefinition()));
}

TEST(FilterBase, ProgressWeightCountsEachNodeOnce) {
    // A blend over two point filters that share one point filter over a leaf.
    FilterLayer leaf;
    AddRedFilter shared(&leaf, 1), left(&shared, 1), right(&shared, 1);
    AddRedFilter blend({&left, &right}, 0);
    // Four nodes of weight 1 plus the FilterLayer leaf at 0 give 4. shared is reached through both
    // left and right but counted once. The walk marks nodes as counted, so a second walk over the
    // same graph yields 0.
    EXPECT_EQ(blend.totalProgressWeight(), 4u);
    EXPECT_EQ(blend.totalProgressWeight(), 0u);

    ClearFilter clear;
    // A ClearFilter adds nothing, on the first walk as on the second.
    EXPECT_EQ(clear.totalProgressWeight(), 0u);
    EXPECT_EQ(clear.totalProgressWeight(), 0u);
    // The leaf's stored subtree weight stays 0 even after the walk above passed through it.
    EXPECT_EQ(leaf.subtreeWeight, 0u);
}

TEST(FilterLayer, RegionOfDefinitionIsTheImagesWhenItHasOne) {
    support::StubEffect adaptor;
    ImageLayer image(&adaptor);
    image.regionOfDefinition = Rect{-4, -4, 4, 4};
    FilterLayer withImage(&image);
    withImage.bounds = Rect{0, 0, 1, 1};
    // The held image's region wins over the layer's own bounds. The Rect constructor supplies the
    // region only when no image is held.
    EXPECT_EQ(withImage.regionOfDefinition(), (Rect{-4, -4, 4, 4}));
    EXPECT_EQ(withImage.heldImage(), &image);
    EXPECT_EQ(FilterLayer(Rect{1, 2, 3, 4}).regionOfDefinition(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(withImage.progressWeight(), 0u);
}

// The table pins componentType 0, 2 and 5 to depths 8, 16 and 32, and a white level of 65535 to 16
// bits only. rowOrder is 0 instead of 2 when rowBytes is negative, and the unlisted depth 12 gets
// the 8-bit answer.
TEST(PixelFormatOf, HostImages) {
    struct Case {
        int32_t depth;
        bool isFloat;
        int32_t rowBytes;
        PixelFormat expected;
    } cases[] = {
        {8, false, 64, {4, 1.0f, 0, 0x1B, 2, 0}},
        {16, false, 128, {4, 1.0f, 2, 0x1B, 2, 65535}},
        {32, true, 256, {4, 1.0f, 5, 0x1B, 2, 0}},
        {8, false, -64, {4, 1.0f, 0, 0x1B, 0, 0}},
        {12, false, 64, {4, 1.0f, 0, 0x1B, 2, 0}},
    };
    support::StubEffect adaptor;
    for (const Case& c : cases) {
        ImageLayer image(&adaptor);
        image.bitDepth = c.depth;
        image.isFloat = c.isFloat;
        image.components = 4;
        image.rowBytes = c.rowBytes;
        const PixelFormat f = ZQ::Image::pixelFormatOf(image);
        EXPECT_EQ(f.components, c.expected.components);
        EXPECT_EQ(f.scale, 1.0f);
        EXPECT_EQ(f.componentType, c.expected.componentType) << c.depth;
        EXPECT_EQ(f.swizzle, c.expected.swizzle);
        EXPECT_EQ(f.rowOrder, c.expected.rowOrder);
        EXPECT_EQ(f.whiteLevel, c.expected.whiteLevel) << c.depth;
    }
}

TEST(PixelFormat, BytesSaturate) {
    EXPECT_EQ(ZQ::Image::bytesPerComponent(5), 4u);
    EXPECT_EQ(ZQ::Image::bytesPerComponent(6), 0u);
    // Type 5 is 4 bytes, so 4 components over 100 pixels give 4 * 4 * 100 = 1600.
    EXPECT_EQ(ZQ::Image::imageBytes(4, 5, Rect{0, 0, 10, 10}), 1600u);
    // An unbounded area saturates at UINT64_MAX instead of wrapping. Type 9 has no byte size, so
    // its product is 0 and no overflow arises.
    EXPECT_EQ(ZQ::Image::imageBytes(4, 5, ZQ::Image::unboundedRect()), UINT64_MAX);
    EXPECT_EQ(ZQ::Image::imageBytes(4, 9, ZQ::Image::unboundedRect()), 0u);
}

}  // namespace
