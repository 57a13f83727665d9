// Image layers over hand-made host images: what is read from the host, and
// the layer operations over rows of any direction and alignment.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "host/ofx/ClipImage.h"
#include "host/ofx/ImageLayer.h"
#include "host/ofx/OfxNames.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Host::OFX::ClipImage;
using ZQ::Host::OFX::Error;
using ZQ::Host::OFX::ImageLayer;
using Rect = ZQ::Image::Rect;
using Box = std::array<int32_t, 4>;

// The Rect is converted to an array so that gtest compares and prints all four edges in one
// expectation.
Box box(const Rect& r) { return {r.x1, r.y1, r.x2, r.y2}; }

// Host pixels with guard bytes around them, at any misalignment, rows going up
// or down in memory; every byte starts non-zero and distinct from its neighbours.
struct HostPixels {
    // Sixteen guard bytes sit before and after the pixels. A write outside the image changes them,
    // and the whole-buffer comparisons then catch it.
    static constexpr int kGuard = 16;

    // stride is the row's pixel bytes plus 5 bytes of padding, so rows never line up with the
    // buffer's alignment. For example, bounds (-3, -2, 6, 4) with 6-byte pixels give 9 pixels
    // wide, a 59-byte stride, 6 rows, and 32 + misalign + 354 bytes in all.
    HostPixels(Rect bounds, int pixelBytes, int misalign, bool downward, uint8_t seed = 11)
        : bounds(bounds), pixelBytes(pixelBytes) {
        const int height = bounds.y2 - bounds.y1;
        const int stride = (bounds.x2 - bounds.x1) * pixelBytes + 5;  // rows end in padding
        bytes.resize(2 * kGuard + misalign + height * stride);
        // OR-ing in 1 makes every byte odd and so non-zero, which lets a cleared byte always stand
        // out.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + seed) | 1;
        // For downward rows, the first image row (y1) is stored where the last stride of the
        // buffer begins, and the negative rowBytes walks back toward lower addresses. With 6 rows
        // of 59 bytes, origin is 16 + misalign + 295.
        origin = kGuard + misalign + (downward ? (height - 1) * stride : 0);
        rowBytes = downward ? -stride : stride;
    }
    // at gives the index in bytes of pixel (x, y), going through the signed rowBytes so that it
    // works for either row direction.
    long at(int x, int y) const { return origin + long(y - bounds.y1) * rowBytes + long(x - bounds.x1) * pixelBytes; }
    // data is the pointer that the host image hands out for pixel (x1, y1), and it is not the
    // start of the buffer.
    uint8_t* data() { return bytes.data() + origin; }

    Rect bounds;
    int pixelBytes;
    long origin;
    int rowBytes;
    std::vector<uint8_t> bytes;
};

struct ImageLayerTest : ::testing::Test {
    // The fixture's in-argument set is attached by reference, so a test can change it after attach
    // and the layer's later reads see the change.
    ImageLayerTest() { adaptor.attach(host.ofxHost(), effect.handle(), in.handle(), nullptr); }
    void TearDown() override {
        EXPECT_EQ(host.memory().liveBlocks(), 0u);
        EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    }

    // Each property set is owned by a unique_ptr, so the reference returned stays valid when the
    // vector grows. Every image starts out premultiplied.
    testhost::PropertySet& image(const char* depth, const char* layout, void* data, int rowBytes, Box bounds) {
        images.push_back(std::make_unique<testhost::PropertySet>());
        testhost::PropertySet& p = *images.back();
        p.setString(kOfxImageEffectPropPixelDepth, depth);
        p.setString(kOfxImageEffectPropComponents, layout);
        p.setPointer(kOfxImagePropData, data);
        p.setInt(kOfxImagePropRowBytes, rowBytes);
        p.setInts(kOfxImagePropBounds, {bounds[0], bounds[1], bounds[2], bounds[3]});
        p.setString(kOfxImageEffectPropPreMultiplication, kOfxImageAlphaPremultiplied);
        return p;
    }
    testhost::PropertySet& image(const char* depth, const char* layout, HostPixels& pixels) {
        return image(depth, layout, pixels.data(), pixels.rowBytes, box(pixels.bounds));
    }
    void read(ImageLayer& layer, testhost::PropertySet& img, OfxImageClipHandle clip = nullptr,
              bool forceCpu = false, bool forceGl = false) {
        layer.readProperties(&adaptor, img.handle(), clip, forceCpu, forceGl, 0.0);
    }
    OfxImageClipHandle clip(const char* name, std::vector<double> rod) {
        testhost::Clip& c = effect.defineClip(name);
        c.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, std::move(rod));
        return c.handle();
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    testhost::PropertySet in;
    std::vector<std::unique_ptr<testhost::PropertySet>> images;
    support::StubEffect adaptor;
    // The OpenGL render suite is value-initialised. Tests only point adaptor.openGLRenderSuite at
    // it so that the suite is seen as present, and its functions are never called here.
    const OfxImageEffectOpenGLRenderSuiteV1 glSuite{};
};

// A layer built without a clip image holds no pixels and has empty rectangles. Its pixel scale is
// 1, its rows are aligned, it reads as straight, and its memory block is already tied to the
// effect.
TEST_F(ImageLayerTest, WithoutClipImageTheLayerIsEmpty) {
    ImageLayer layer(&adaptor);
    EXPECT_EQ(layer.host, &adaptor);
    EXPECT_EQ(layer.data, nullptr);
    EXPECT_EQ(layer.hostImage, nullptr);
    EXPECT_EQ(box(layer.bounds), (Box{0, 0, 0, 0}));
    EXPECT_EQ(box(layer.regionOfDefinition), (Box{0, 0, 0, 0}));
    EXPECT_EQ(layer.pixelScale, 1.0f);
    EXPECT_TRUE(layer.alignRows);
    EXPECT_FALSE(layer.premultiplied);
    EXPECT_EQ(layer.memory.effect, effect.handle());
}

// A byte depth maxes out at 255, while a short or a half depth maxes out at 65535 even though half
// is a float. A float depth gives 1, and hasAlpha holds for RGBA and alpha. Unknown depth or
// component strings read like "none", with zero bits, zero components and a maximum of 1, and they
// do not throw.
TEST_F(ImageLayerTest, ReadsDepthAndComponents) {
    const struct {
        const char *depth, *layout;
        int32_t bitDepth, components;
        bool isFloat, hasAlpha;
        int32_t maxValue;
    } cases[] = {
        {kOfxBitDepthByte, kOfxImageComponentRGBA, 8, 4, false, true, 255},
        {kOfxBitDepthShort, kOfxImageComponentRGB, 16, 3, false, false, 65535},
        {kOfxBitDepthHalf, kOfxImageComponentAlpha, 16, 1, true, true, 65535},
        {kOfxBitDepthFloat, kOfxImageComponentRGBA, 32, 4, true, true, 1},
        {kOfxBitDepthNone, kOfxImageComponentNone, 0, 0, false, false, 1},
        {"OfxBitDepthDouble", "OfxImageComponentYUVA", 0, 0, false, false, 1},
    };
    uint8_t pixels[4] = {};
    for (const auto& c : cases) {
        ImageLayer layer(&adaptor);
        // A negative rowBytes is used to show that it is stored exactly as the host gives it.
        testhost::PropertySet& img = image(c.depth, c.layout, pixels, -4, {1, 2, 2, 3});
        read(layer, img);
        SCOPED_TRACE(std::string(c.depth) + " " + c.layout);
        EXPECT_EQ(layer.bitDepth, c.bitDepth);
        EXPECT_EQ(layer.components, c.components);
        EXPECT_EQ(layer.isFloat, c.isFloat);
        EXPECT_EQ(layer.hasAlpha, c.hasAlpha);
        EXPECT_EQ(layer.maxChannelValue(), c.maxValue);
        EXPECT_EQ(layer.data, pixels);
        EXPECT_EQ(layer.rowBytes, -4);
        EXPECT_EQ(layer.hostImage, img.handle());
        EXPECT_EQ(box(layer.bounds), (Box{1, 2, 2, 3}));
        EXPECT_EQ(box(layer.regionOfDefinition), (Box{1, 2, 2, 3}));  // no clip: the bounds
    }
}

// A failure in any one of the image's property reads throws Error with the host's status. The
// texture properties are only read when the OpenGL suite is present and a texture is requested.
TEST_F(ImageLayerTest, FailingImageReadThrowsTheHostStatus) {
    const struct { const char *function, *property; bool texture; } cases[] = {
        {"propGetString", kOfxImageEffectPropPixelDepth, false},
        {"propGetString", kOfxImageEffectPropComponents, false},
        {"propGetPointer", kOfxImagePropData, false},
        {"propGetInt", kOfxImagePropRowBytes, false},
        {"propGetIntN", kOfxImagePropBounds, false},
        {"propGetInt", kOfxImageEffectPropOpenGLTextureIndex, true},
        {"propGetInt", kOfxImageEffectPropOpenGLTextureTarget, true},
    };
    adaptor.openGLRenderSuite = &glSuite;
    uint8_t pixels[4] = {};
    testhost::PropertySet& img = image(kOfxBitDepthByte, kOfxImageComponentRGBA, pixels, 4, {0, 0, 1, 1});
    img.setInt(kOfxImageEffectPropOpenGLTextureIndex, 3);
    img.setInt(kOfxImageEffectPropOpenGLTextureTarget, 4);
    for (const auto& c : cases) {
        host.failures().clear();
        // The failure is tied to one property, so the other reads made through the same suite
        // function still succeed.
        host.failures().inject(c.function, kOfxStatErrBadIndex, 1, c.property);
        ImageLayer layer(&adaptor);
        try {
            // Pixel cases force the CPU path and texture cases force OpenGL, so the property under
            // test is actually read.
            read(layer, img, nullptr, !c.texture, c.texture);
            ADD_FAILURE() << c.property << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.status, kOfxStatErrBadIndex) << c.property;
        }
    }
}

// Only the exact unpremultiplied string makes a layer straight. Any other value, an empty string,
// a missing property or a failed read leaves it premultiplied, and none of these throws. A subView
// takes on the flag of its source.
TEST_F(ImageLayerTest, OnlyUnpremultipliedReadsAsStraight) {
    const struct { const char* value; bool fails; bool premultiplied; } cases[] = {
        {kOfxImageAlphaUnPremultiplied, false, false},
        {kOfxImageAlphaPremultiplied, false, true},
        {"OfxImageOpaque", false, true},
        {"", false, true},
        {nullptr, false, true},                        // absent
        {kOfxImageAlphaUnPremultiplied, true, true},   // unreadable
    };
    uint8_t pixels[4] = {};
    for (const auto& c : cases) {
        host.failures().clear();
        testhost::PropertySet& img = image(kOfxBitDepthByte, kOfxImageComponentRGBA, pixels, 4, {0, 0, 1, 1});
        if (c.value) img.setString(kOfxImageEffectPropPreMultiplication, c.value);
        else img.erase(kOfxImageEffectPropPreMultiplication);
        if (c.fails) host.failures().inject("propGetString", kOfxStatFailed, 1, kOfxImageEffectPropPreMultiplication);
        ImageLayer layer(&adaptor);
        ASSERT_NO_THROW(read(layer, img));
        EXPECT_EQ(layer.premultiplied, c.premultiplied) << (c.value ? c.value : "(absent)") << c.fails;

        ImageLayer view(&adaptor);
        view.subView(layer, layer.bounds);
        EXPECT_EQ(view.premultiplied, c.premultiplied);
    }
}

// No suite means no texture, even when OpenGL is forced, and forcing the CPU beats forcing OpenGL.
// If neither is forced, the in-argument must read as non-zero (2 counts), while 0, a missing value
// or a failed read all keep the CPU pixels. A texture layer has null data.
TEST_F(ImageLayerTest, TextureOnlyWithTheGLSuiteAndARequest) {
    const struct {
        bool suite, forceCpu, forceGl;
        int enabled;  // in-argument "OfxImageEffectPropOpenGLEnabled"; -1 absent
        bool readFails, texture;
    } cases[] = {
        {false, false, true, 1, false, false}, {true, true, true, 1, false, false},
        {true, false, true, -1, false, true},  {true, false, false, -1, false, false},
        {true, false, false, 0, false, false}, {true, false, false, 2, false, true},
        {true, false, false, 1, true, false},
    };
    uint8_t pixels[4] = {};
    testhost::PropertySet& img = image(kOfxBitDepthByte, kOfxImageComponentRGBA, pixels, 4, {0, 0, 1, 1});
    img.setInt(kOfxImageEffectPropOpenGLTextureIndex, 7);
    img.setInt(kOfxImageEffectPropOpenGLTextureTarget, 0x0DE1);
    for (const auto& c : cases) {
        host.failures().clear();
        adaptor.openGLRenderSuite = c.suite ? &glSuite : nullptr;
        in.erase(kOfxImageEffectPropOpenGLEnabled);
        if (c.enabled >= 0) in.setInt(kOfxImageEffectPropOpenGLEnabled, c.enabled);
        if (c.readFails) host.failures().inject("propGetInt", kOfxStatFailed, 1, kOfxImageEffectPropOpenGLEnabled);
        ImageLayer layer(&adaptor);
        read(layer, img, nullptr, c.forceCpu, c.forceGl);
        // The row's index is streamed with each expectation, because the table has no names.
        const size_t i = &c - cases;
        EXPECT_EQ(layer.textureIndex, c.texture ? 7 : 0) << i;
        EXPECT_EQ(layer.textureTarget, c.texture ? 0x0DE1 : 0) << i;
        EXPECT_EQ(layer.data, c.texture ? nullptr : pixels) << i;
    }
}

// The clip's region of definition is widened to whole pixels, rounding x1 and y1 down and x2 and
// y2 up: 0.5 becomes 0, -0.5 becomes -1 and 10.2 becomes 11. Values beyond the int32 range
// saturate to INT_MIN or INT_MAX, and bounds stay the image's own.
TEST_F(ImageLayerTest, RegionOfDefinitionIsWholePixelsSaturated) {
    const struct { std::vector<double> rod; Box expected; } cases[] = {
        {{0.5, -0.5, 10.2, 20.0}, {0, -1, 11, 20}},
        {{-1e12, -3e9, 1e12, 3e9}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
    };
    uint8_t pixels[4] = {};
    for (const auto& c : cases) {
        ImageLayer layer(&adaptor);
        read(layer, image(kOfxBitDepthByte, kOfxImageComponentRGBA, pixels, 4, {0, 0, 1, 1}), clip("Source", c.rod));
        EXPECT_EQ(box(layer.regionOfDefinition), c.expected);
        EXPECT_EQ(box(layer.bounds), (Box{0, 0, 1, 1}));
    }
}

// A failed region query is tolerated for the first two host names whatever their status, and for
// kOfxStatErrUnsupported from a host of no special kind. When tolerated, the region falls back to
// the image bounds. Any other status from the ordinary host, or any failure from the last host's
// kind, throws that status.
TEST_F(ImageLayerTest, FailedRegionQueryIsToleratedOnlyWhereHostsNeedIt) {
    const struct { const char* host; OfxStatus status; bool throws; } cases[] = {
        {"com.sonycreativesoftware.vegas", kOfxStatFailed, false},
        {"Nucoda Film Master", kOfxStatErrBadHandle, false},
        {"com.example.host", kOfxStatErrUnsupported, false},
        {"com.example.host", kOfxStatFailed, true},
        {"DaVinciResolve", kOfxStatErrBadHandle, true},
    };
    uint8_t pixels[4] = {};
    const OfxImageClipHandle source = clip("Source", {0, 0, 50, 50});
    for (const auto& c : cases) {
        // The name is set before the layer reads, since the host kind is looked up anew on each
        // query.
        host.setName(c.host);
        host.failures().clear();
        host.failures().inject("clipGetRegionOfDefinition", c.status);
        ImageLayer layer(&adaptor);
        testhost::PropertySet& img = image(kOfxBitDepthByte, kOfxImageComponentRGBA, pixels, 4, {2, 3, 4, 5});
        if (c.throws) {
            try {
                read(layer, img, source);
                ADD_FAILURE() << c.host << " tolerated " << c.status;
            } catch (const Error& e) {
                EXPECT_EQ(e.status, c.status);
            }
        } else {
            ASSERT_NO_THROW(read(layer, img, source)) << c.host;
            EXPECT_EQ(box(layer.regionOfDefinition), (Box{2, 3, 4, 5}));
        }
    }
}

// With status 1, or with an image whose data is null, the layer gets a one-byte image-memory block
// so that it has somewhere to point. In the status-1 cases the empty region (5, 7, 5, 7) widens to
// one pixel. Status 0 or kOfxStatErrBadHandle without an image gets no block and keeps the region
// as it is.
TEST_F(ImageLayerTest, ClipImageWithoutPixelsGetsAOneByteBlock) {
    const struct {
        int32_t status;
        bool withImage;
        std::vector<double> rod;
        bool block;
        Box regionOfDefinition, bounds;
    } cases[] = {
        {1, false, {5, 7, 5, 7}, true, {5, 7, 6, 8}, {0, 0, 0, 0}},        // missed, empty region
        {1, false, {0, 0, 10, 10}, true, {0, 0, 10, 10}, {0, 0, 0, 0}},
        {0, true, {0, 0, 10, 10}, true, {0, 0, 10, 10}, {1, 1, 4, 4}},     // image without data
        {0, false, {5, 7, 5, 7}, false, {5, 7, 5, 7}, {0, 0, 0, 0}},
        {kOfxStatErrBadHandle, false, {5, 7, 5, 7}, false, {5, 7, 5, 7}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ClipImage fetched;
        fetched.host = &adaptor;
        fetched.clip = clip("Source", c.rod);
        fetched.status = c.status;
        if (c.withImage)
            fetched.image = image(kOfxBitDepthByte, kOfxImageComponentRGBA, nullptr, 12, {1, 1, 4, 4}).handle();
        const size_t i = &c - cases;
        {
            ImageLayer layer(&adaptor, &fetched);
            EXPECT_EQ(layer.data != nullptr, c.block) << i;
            // data always matches the block's own data, and both are null when no block is taken.
            EXPECT_EQ(layer.data, layer.memory.data) << i;
            // The host's image memory holds exactly one byte when a block is taken and nothing
            // otherwise.
            EXPECT_EQ(host.imageMemory().liveBytes(), c.block ? 1u : 0u) << i;
            EXPECT_EQ(box(layer.regionOfDefinition), c.regionOfDefinition) << i;
            EXPECT_EQ(box(layer.bounds), c.bounds) << i;
        }
        // Destroying the layer at the end of the inner scope gives the one-byte block back.
        EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    }
}

// A clip image that carries pixels, or a texture when OpenGL is forced, needs no block of the
// layer's own. In the texture case data is null.
TEST_F(ImageLayerTest, ClipImageWithPixelsOrTextureHoldsNoBlock) {
    uint8_t pixels[4] = {};
    testhost::PropertySet& img = image(kOfxBitDepthByte, kOfxImageComponentRGBA, pixels, 4, {0, 0, 1, 1});
    img.setInt(kOfxImageEffectPropOpenGLTextureIndex, 9);
    img.setInt(kOfxImageEffectPropOpenGLTextureTarget, 1);
    adaptor.openGLRenderSuite = &glSuite;
    ClipImage fetched;
    fetched.host = &adaptor;
    fetched.image = img.handle();
    fetched.clip = clip("Source", {0, 0, 1, 1});
    for (bool forceGl : {false, true}) {
        ImageLayer layer(&adaptor, &fetched, false, forceGl);
        EXPECT_EQ(layer.data, forceGl ? nullptr : pixels);
        EXPECT_EQ(layer.memory.data, nullptr);
    }
}

// allocateLike rounds each row up to a multiple of 32 bytes when alignRows is set. For example, 10
// RGBA bytes make 40 bytes padded to 64, times 3 rows gives 192, and a 6-pixel short RGB row of 36
// bytes becomes 64. Empty or inverted rectangles take no memory. The layer copies its format and
// region from the format layer but keeps its own premultiplied flag and has no host image.
TEST_F(ImageLayerTest, AllocateLikeSizesPaddedRows) {
    const struct {
        const char *depth, *layout;
        Rect rect;
        bool alignRows;
        int32_t rowBytes;
        uint64_t bytes;
    } cases[] = {
        {kOfxBitDepthByte, kOfxImageComponentRGBA, {0, 0, 10, 3}, true, 64, 192},
        {kOfxBitDepthByte, kOfxImageComponentRGBA, {0, 0, 10, 3}, false, 40, 120},
        {kOfxBitDepthFloat, kOfxImageComponentRGBA, {0, 0, 8, 1}, true, 128, 128},
        {kOfxBitDepthShort, kOfxImageComponentRGB, {-5, -5, 1, -3}, true, 64, 128},
        {kOfxBitDepthByte, kOfxImageComponentRGBA, {5, 5, 5, 9}, true, 0, 0},
        {kOfxBitDepthByte, kOfxImageComponentRGBA, Rect{}, true, 0, 0},  // the empty default
        {kOfxBitDepthFloat, kOfxImageComponentRGBA, {INT_MAX, 0, INT_MIN, 10}, true, 0, 0},
    };
    uint8_t pixels[4] = {};
    for (const auto& c : cases) {
        ImageLayer format(&adaptor);
        // The format layer is read with a clip, so that the copied region of definition (-2, -2,
        // 9, 9) differs from its bounds.
        read(format, image(c.depth, c.layout, pixels, 4, {0, 0, 1, 1}), clip("Source", {-2, -2, 9, 9}));
        ImageLayer layer(&adaptor);
        layer.alignRows = c.alignRows;
        // The flag is set opposite to the format's, so any copying of it over would show.
        layer.premultiplied = !format.premultiplied;
        layer.allocateLike(format, c.rect);
        const size_t i = &c - cases;
        EXPECT_EQ(layer.rowBytes, c.rowBytes) << i;
        EXPECT_EQ(host.imageMemory().liveBytes(), c.bytes) << i;
        EXPECT_EQ(layer.data != nullptr, c.bytes != 0) << i;
        EXPECT_EQ(layer.data, layer.memory.data) << i;
        EXPECT_EQ(box(layer.bounds), box(c.rect)) << i;
        EXPECT_EQ(box(layer.regionOfDefinition), (Box{-2, -2, 9, 9})) << i;
        EXPECT_EQ(layer.bitDepth, format.bitDepth);
        EXPECT_EQ(layer.components, format.components);
        EXPECT_EQ(layer.isFloat, format.isFloat);
        EXPECT_EQ(layer.hasAlpha, format.hasAlpha);
        EXPECT_NE(layer.premultiplied, format.premultiplied);  // its own
        EXPECT_EQ(layer.hostImage, nullptr);
    }
}

// The second rectangle's width, INT_MAX - INT_MIN, does not fit an int32 even before padding. Both
// sizes throw std::bad_alloc before imageMemoryAlloc is called.
TEST_F(ImageLayerTest, AllocateLikeRefusesRowsBeyondInt32) {
    uint8_t pixels[16] = {};
    ImageLayer format(&adaptor);
    read(format, image(kOfxBitDepthFloat, kOfxImageComponentRGBA, pixels, 16, {0, 0, 1, 1}));
    // 16 * 134217727 fits int32; padded to 32 it does not.
    for (Rect rect : {Rect{0, 0, 134217727, 1}, Rect{INT_MIN, 0, INT_MAX, 1}}) {
        ImageLayer layer(&adaptor);
        EXPECT_THROW(layer.allocateLike(format, rect), std::bad_alloc);
        EXPECT_EQ(layer.data, nullptr);
    }
    EXPECT_EQ(host.failures().calls("imageMemoryAlloc"), 0u);
}

TEST_F(ImageLayerTest, AllocateLikeReplacesItsOwnPixels) {
    uint8_t pixels[4] = {};
    ImageLayer layer(&adaptor);
    read(layer, image(kOfxBitDepthByte, kOfxImageComponentRGBA, pixels, 4, {0, 0, 1, 1}));
    layer.allocateLike(layer, Rect{0, 0, 8, 2});
    layer.allocateLike(layer, layer.bounds);  // its own format and bounds survive releasing
    EXPECT_EQ(box(layer.bounds), (Box{0, 0, 8, 2}));
    EXPECT_EQ(layer.bitDepth, 8);
    // Only one handle remains because the first block was given back. Eight 4-byte pixels make a
    // 32-byte row, already aligned, and two rows make 64 bytes.
    EXPECT_EQ(host.imageMemory().liveHandles(), 1u);
    EXPECT_EQ(host.imageMemory().liveBytes(), 64u);
    // releasePixels gives back the block and also empties the bounds, not only the data pointer.
    layer.releasePixels();
    EXPECT_EQ(layer.data, nullptr);
    EXPECT_EQ(box(layer.bounds), (Box{0, 0, 0, 0}));
    EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
}

// subView intersects the requested rectangle with the other layer's bounds and points data into
// the other layer's pixels, sharing its rowBytes and region of definition. Here rowBytes is 100 *
// 4 + 5 = 405, so data sits 50 rows and 200 bytes in.
TEST_F(ImageLayerTest, SubViewClipsToTheOtherLayer) {
    HostPixels pixels({0, 0, 100, 100}, 4, 0, false);
    ImageLayer other(&adaptor);
    read(other, image(kOfxBitDepthByte, kOfxImageComponentRGBA, pixels), clip("Source", {0, 0, 120, 100}));

    ImageLayer view(&adaptor);
    view.alignRows = false;
    view.subView(other, Rect{50, 50, 200, 200});
    EXPECT_EQ(box(view.bounds), (Box{50, 50, 100, 100}));
    EXPECT_EQ(view.data, pixels.data() + 50 * pixels.rowBytes + 50 * 4);
    EXPECT_EQ(view.rowBytes, other.rowBytes);
    EXPECT_EQ(box(view.regionOfDefinition), (Box{0, 0, 120, 100}));
    EXPECT_EQ(view.hostImage, nullptr);  // its own, as is alignRows
    EXPECT_FALSE(view.alignRows);

    view.subView(other, Rect{200, 200, 300, 300});
    // When the rectangles do not overlap, x2 and y2 are clamped up to x1 and y1, giving an empty
    // rectangle at the request's corner and a null data pointer.
    EXPECT_EQ(box(view.bounds), (Box{200, 200, 200, 200}));
    EXPECT_EQ(view.data, nullptr);
    view.subView(other, Rect{});
    EXPECT_EQ(view.data, nullptr);
    EXPECT_FALSE(view.bounds.x1 < view.bounds.x2 && view.bounds.y1 < view.bounds.y2);

    other.textureIndex = 4;
    // A texture is taken on by the view, and its CPU data stays null even though the other layer
    // still points at host pixels.
    view.subView(other, Rect{10, 10, 20, 20});
    EXPECT_EQ(view.textureIndex, 4);
    EXPECT_EQ(view.data, nullptr);
}

// Every byte of a host buffer against what an operation should have left there.
struct PixelOpsTest : ImageLayerTest {
    // RGB 16-bit: six bytes a pixel, so no pixel keeps the buffer's alignment.
    static constexpr int kPixel = 6;
    // cleared returns the buffer as it should look after zeroing the rectangle's overlap with the
    // image bounds. Guard bytes, row padding and every pixel outside the overlap keep their
    // values.
    static std::vector<uint8_t> cleared(const HostPixels& p, const Rect& r) {
        std::vector<uint8_t> expected = p.bytes;
        for (int y = std::max(r.y1, p.bounds.y1); y < std::min(r.y2, p.bounds.y2); ++y)
            for (int x = std::max(r.x1, p.bounds.x1); x < std::min(r.x2, p.bounds.x2); ++x)
                for (int b = 0; b < kPixel; ++b) expected[p.at(x, y) + b] = 0;
        return expected;
    }
};

TEST_F(PixelOpsTest, ClearRectTouchesOnlyTheOverlapOverAnyRowLayout) {
    // The rectangles cover a corner overlap, a small inner area, exactly the bounds, an area fully
    // outside and the empty default.
    const Rect rects[] = {{-10, -10, 1, 0}, {0, 0, 2, 1}, {-3, -2, 6, 4}, {100, 100, 200, 200}, Rect{}};
    for (int misalign = 0; misalign < 4; ++misalign) {
        for (bool downward : {false, true}) {
            for (const Rect& r : rects) {
                HostPixels pixels({-3, -2, 6, 4}, kPixel, misalign, downward);
                ImageLayer layer(&adaptor);
                read(layer, image(kOfxBitDepthShort, kOfxImageComponentRGB, pixels));
                const std::vector<uint8_t> expected = cleared(pixels, r);
                layer.clearRect(r);
                EXPECT_EQ(pixels.bytes, expected) << misalign << downward << " rect " << r.x1 << "," << r.y1;
            }
        }
    }
}

// The view's rectangle is clipped to (2, 1, 6, 3). Its data is found through the parent's negative
// rowBytes, and clearing a huge rectangle through the view zeroes only the view's own pixels.
TEST_F(PixelOpsTest, ViewOverDownwardRowsAddressesTheParentsPixels) {
    HostPixels pixels({-3, -2, 6, 4}, kPixel, 3, true);
    ImageLayer parent(&adaptor);
    read(parent, image(kOfxBitDepthShort, kOfxImageComponentRGB, pixels));
    ImageLayer view(&adaptor);
    view.subView(parent, Rect{2, 1, 9, 3});
    EXPECT_EQ(view.data, pixels.bytes.data() + pixels.at(2, 1));
    const std::vector<uint8_t> expected = cleared(pixels, Rect{2, 1, 6, 3});
    view.clearRect(Rect{-100, -100, 100, 100});
    EXPECT_EQ(pixels.bytes, expected);
}

// clearRect and copyOverlap do nothing to a layer that has a texture index or has null data. The
// host buffer comes out byte for byte unchanged, with the source's freshly allocated contents
// never copied in.
TEST_F(PixelOpsTest, LayersWithoutCpuPixelsAreLeftAlone) {
    HostPixels pixels({0, 0, 4, 4}, kPixel, 1, false);
    const std::vector<uint8_t> before = pixels.bytes;
    ImageLayer layer(&adaptor);
    read(layer, image(kOfxBitDepthShort, kOfxImageComponentRGB, pixels));
    ImageLayer source(&adaptor);
    source.allocateLike(layer, layer.bounds);
    layer.textureIndex = 2;
    layer.clearRect(layer.bounds);
    layer.copyOverlap(source);
    layer.textureIndex = 0;
    layer.data = nullptr;
    layer.clearRect(layer.bounds);
    EXPECT_EQ(pixels.bytes, before);
}

// The target runs downward and the source upward, and the two misalignments always sum to 3, so
// their byte offsets vary independently. Only the overlap x 4..8, y 0..3 is copied, and the source
// is left untouched.
TEST_F(PixelOpsTest, CopyOverlapCopiesWhereBoundsMeet) {
    for (int misalign = 0; misalign < 4; ++misalign) {
        HostPixels to({0, 0, 8, 6}, kPixel, misalign, true, 11);
        HostPixels from({4, -2, 12, 3}, kPixel, 3 - misalign, false, 200);
        ImageLayer target(&adaptor), source(&adaptor);
        read(target, image(kOfxBitDepthShort, kOfxImageComponentRGB, to));
        read(source, image(kOfxBitDepthShort, kOfxImageComponentRGB, from));
        std::vector<uint8_t> expected = to.bytes;
        for (int y = 0; y < 3; ++y)
            for (int x = 4; x < 8; ++x)
                for (int b = 0; b < kPixel; ++b) expected[to.at(x, y) + b] = from.bytes[from.at(x, y) + b];
        const std::vector<uint8_t> sourceBefore = from.bytes;
        target.copyOverlap(source);
        EXPECT_EQ(to.bytes, expected) << misalign;
        EXPECT_EQ(from.bytes, sourceBefore);
    }
}

// Each source differs from the target's short RGB in depth, in components or in both, and
// copyOverlap then copies nothing.
TEST_F(PixelOpsTest, CopyOverlapOfAnotherFormatCopiesNothing) {
    const struct { const char *depth, *layout; } others[] = {
        {kOfxBitDepthByte, kOfxImageComponentRGB}, {kOfxBitDepthShort, kOfxImageComponentRGBA},
        {kOfxBitDepthHalf, kOfxImageComponentAlpha}};
    for (const auto& o : others) {
        HostPixels to({0, 0, 4, 4}, kPixel, 0, false, 11);
        // Eight-byte pixels are enough for the largest of these formats, short RGBA.
        HostPixels from({0, 0, 4, 4}, 8, 0, false, 200);
        ImageLayer target(&adaptor), source(&adaptor);
        read(target, image(kOfxBitDepthShort, kOfxImageComponentRGB, to));
        read(source, image(o.depth, o.layout, from));
        const std::vector<uint8_t> before = to.bytes;
        target.copyOverlap(source);
        EXPECT_EQ(to.bytes, before) << o.depth << " " << o.layout;
    }
}

}  // namespace
