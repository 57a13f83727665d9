/*
 * Tests how TestHost serves clip frames to a plug-in as images. A Frame owns pixels at a given
 * depth, component set and memory layout, and clips get frames through setFrame or setFrameAt.
 * clipGetImage, or clipLoadTexture from the OpenGL suite, builds an image property set, which the
 * tests read only through the property suite, via ImageProps, as a plug-in would. host.images()
 * tracks live images, fetches, releases and misuses, and each test releases what it fetched. The
 * cases cover properties at every depth, pixel addressing in padded, misaligned and bottom-up or
 * top-down layouts, the pattern values, cropping to a requested region, injected failures, stale
 * handles, and textures.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tests/testhost/Fetch.h"

using testhost::Frame;
using testhost::FrameLayout;
using testhost::ImageFormat;
using testhost::TestHost;

namespace {

// Reads an image's properties through the property suite, as a plug-in does.
struct ImageProps {
    // Each getter records a non-fatal failure when the suite does not answer kOfxStatOK, and then
    // returns the default (empty string, 0 or null).
    const OfxPropertySuiteV1& ps;
    OfxPropertySetHandle h;

    std::string text(const char* name) const {
        char* value = nullptr;
        EXPECT_EQ(ps.propGetString(h, name, 0, &value), kOfxStatOK) << name;
        // A null string result becomes "", so comparisons never dereference null.
        return value ? value : "";
    }
    int integer(const char* name) const {
        int value = 0;
        EXPECT_EQ(ps.propGetInt(h, name, 0, &value), kOfxStatOK) << name;
        return value;
    }
    void* pointer(const char* name) const {
        void* value = nullptr;
        EXPECT_EQ(ps.propGetPointer(h, name, 0, &value), kOfxStatOK) << name;
        return value;
    }
    std::vector<int> rect(const char* name) const {
        std::vector<int> r(4);
        // Reads x1, y1, x2, y2 in a single call.
        EXPECT_EQ(ps.propGetIntN(h, name, 4, r.data()), kOfxStatOK) << name;
        return r;
    }
    // A property counts as present exactly when its dimension can be read. This is used where a
    // property must be absent.
    bool has(const char* name) const {
        int n = 0;
        return ps.propGetDimension(h, name, &n) == kOfxStatOK;
    }
};

std::vector<int> rectOf(const OfxRectI& r) { return {r.x1, r.y1, r.x2, r.y2}; }

class ClipImages : public ::testing::Test {
protected:
    TestHost host;
    const OfxImageEffectSuiteV1& fx = fetch<OfxImageEffectSuiteV1>(host, kOfxImageEffectSuite);
    const OfxPropertySuiteV1& ps = fetch<OfxPropertySuiteV1>(host, kOfxPropertySuite);
    testhost::Effect& effect = host.createEffect(kOfxImageEffectContextFilter);
    testhost::Clip& source = effect.defineClip("Source");
    // These bounds are 8 pixels wide (x -3..5) and 4 high (y 2..6), so an unpadded row is 8 *
    // bytesPerPixel bytes.
    const OfxRectI bounds{-3, 2, 5, 6};

    // Fetches Source's image at the given time, optionally for a region. On a non-OK status it
    // records a failure and returns whatever the suite left, null here.
    OfxPropertySetHandle get(double time = 0, const OfxRectD* region = nullptr) {
        OfxPropertySetHandle image = nullptr;
        EXPECT_EQ(fx.clipGetImage(source.handle(), time, region, &image), kOfxStatOK);
        return image;
    }
    ImageProps props(OfxPropertySetHandle h) { return {ps, h}; }
};

struct FormatCase {
    const char* depth;
    const char* components;
    const char* premultiplication;
    // Bytes per pixel are components times bytes per component; for example, Half RGB gives 3 * 2
    // = 6.
    int bytesPerPixel;
};

TEST_F(ClipImages, ImagePropertiesFollowTheFrameAtEveryDepth) {
    const FormatCase cases[] = {
        {kOfxBitDepthByte, kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied, 4},
        {kOfxBitDepthShort, kOfxImageComponentRGBA, kOfxImageAlphaUnPremultiplied, 8},
        {kOfxBitDepthHalf, kOfxImageComponentRGB, kOfxImageOpaque, 6},
        {kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied, 16},
        {kOfxBitDepthFloat, kOfxImageComponentAlpha, "", 4},
        {"OfxBitDepthOdd", "OfxImageComponentOdd", kOfxImageOpaque, 4},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::string(c.depth) + " " + c.components);
        // Each iteration replaces Source's frame. The returned reference is compared with the
        // image's data pointer.
        Frame& frame = source.setFrame(bounds, {c.depth, c.components, c.premultiplication});
        EXPECT_EQ(frame.bytesPerPixel(), c.bytesPerPixel);
        ImageProps image = props(get(4));
        EXPECT_EQ(image.text(kOfxPropType), kOfxTypeImage);
        EXPECT_EQ(image.text(kOfxImageEffectPropPixelDepth), c.depth);
        EXPECT_EQ(image.text(kOfxImageEffectPropComponents), c.components);
        // An empty premultiplication string means the image has no such property at all.
        if (*c.premultiplication)
            EXPECT_EQ(image.text(kOfxImageEffectPropPreMultiplication), c.premultiplication);
        else
            EXPECT_FALSE(image.has(kOfxImageEffectPropPreMultiplication));
        EXPECT_EQ(image.pointer(kOfxImagePropData), frame.data());
        // The row bytes are 8 pixels times bytesPerPixel with no padding; for example, Short RGBA
        // gives 8 * 8 = 64.
        EXPECT_EQ(image.integer(kOfxImagePropRowBytes), 8 * c.bytesPerPixel);
        EXPECT_EQ(image.rect(kOfxImagePropBounds), rectOf(bounds));
        EXPECT_EQ(image.rect(kOfxImagePropRegionOfDefinition), rectOf(bounds));
        double scale[2] = {};
        EXPECT_EQ(ps.propGetDoubleN(image.h, kOfxImageEffectPropRenderScale, 2, scale), kOfxStatOK);
        EXPECT_EQ(scale[0], 1.0);
        EXPECT_EQ(scale[1], 1.0);
        double aspect = 0;
        EXPECT_EQ(ps.propGetDouble(image.h, kOfxImagePropPixelAspectRatio, 0, &aspect), kOfxStatOK);
        EXPECT_EQ(aspect, 1.0);
        EXPECT_EQ(image.text(kOfxImagePropField), kOfxFieldNone);
        EXPECT_FALSE(image.text(kOfxImagePropUniqueIdentifier).empty());
        EXPECT_EQ(fx.clipReleaseImage(image.h), kOfxStatOK);
    }
    // Each image was released inside the loop, so none may remain live.
    EXPECT_EQ(host.images().liveImages(), 0u);
}

struct LayoutCase {
    const char* depth;
    FrameLayout layout;
};

// Walks the image only through what its properties say, as a render does.
template <class T>
void expectPattern(const ImageProps& image, const Frame& frame, int channels) {
    const auto* data = static_cast<const unsigned char*>(image.pointer(kOfxImagePropData));
    const int rowBytes = image.integer(kOfxImagePropRowBytes);
    const std::vector<int> b = image.rect(kOfxImagePropBounds);
    for (int y = b[1]; y < b[3]; ++y)
        for (int x = b[0]; x < b[2]; ++x) {
            const unsigned char* px = data + ptrdiff_t(y - b[1]) * rowBytes +
                                      ptrdiff_t(x - b[0]) * channels * ptrdiff_t(sizeof(T));
            for (int c = 0; c < channels; ++c) {
                T value;
                std::memcpy(&value, px + c * sizeof(T), sizeof(T));  // the pointer may be misaligned
                ASSERT_EQ(double(value), frame.patternValue(x, y, c)) << x << "," << y << "," << c;
            }
        }
}

TEST_F(ClipImages, PixelsMatchThePatternInEveryLayout) {
    const LayoutCase cases[] = {
        {kOfxBitDepthByte, {}},
        {kOfxBitDepthByte, {true, 3, 5, false}},
        {kOfxBitDepthShort, {true, 0, 2, false}},
        {kOfxBitDepthShort, {false, 17, 0, false}},
        {kOfxBitDepthFloat, {true, 40, 12, false}},
        {kOfxBitDepthFloat, {false, 8, 4, false}},
    };
    for (const LayoutCase& c : cases) {
        const FrameLayout& l = c.layout;
        SCOPED_TRACE(std::string(c.depth) + (l.topDown ? " top-down" : " bottom-up") +
                     " misalign " + std::to_string(l.misalign) + " padding " + std::to_string(l.padding));
        Frame& frame = source.setFrame(bounds, {c.depth, kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied}, l);
        frame.fillPattern();
        ImageProps image = props(get());
        // The stride is the unpadded row plus the padding, and a top-down frame reports it
        // negated. For example, Float RGBA with 12 bytes of padding gives 8*16 + 12 = 140,
        // reported as -140 when top-down.
        const int stride = 8 * frame.bytesPerPixel() + int(l.padding);
        EXPECT_EQ(image.integer(kOfxImagePropRowBytes), l.topDown ? -stride : stride);
        auto* data = image.pointer(kOfxImagePropData);
        // Whatever the row order, the data pointer is the pixel at (x1,y1).
        EXPECT_EQ(data, frame.pixel(bounds.x1, bounds.y1));
        // misalign sets how far the first pixel sits past a 64-byte boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 64, l.misalign % 64);
        // The depth is compared by string value, because c.depth and the constant may be different
        // pointers.
        if (c.depth == std::string(kOfxBitDepthByte)) expectPattern<uint8_t>(image, frame, 4);
        if (c.depth == std::string(kOfxBitDepthShort)) expectPattern<uint16_t>(image, frame, 4);
        if (c.depth == std::string(kOfxBitDepthFloat)) expectPattern<float>(image, frame, 4);
        EXPECT_EQ(fx.clipReleaseImage(image.h), kOfxStatOK);
    }
}

TEST_F(ClipImages, PatternValuesIdentifyPixelAndChannel) {
    Frame bytes({-1, -1, 2, 2}, {kOfxBitDepthByte, kOfxImageComponentRGB, ""});
    Frame shorts({0, 0, 2, 2}, {kOfxBitDepthShort, kOfxImageComponentAlpha, ""});
    Frame floats({-1, 0, 2, 2}, {kOfxBitDepthFloat, kOfxImageComponentRGBA, ""});
    // The expected values follow (7x + 13y + 31c) & 0xFF for bytes; (1,2,2) gives 7+26+62 = 95,
    // and (-1,0,0) gives -7 & 0xFF = 249. Float values are the byte pattern divided by 255.
    EXPECT_EQ(bytes.patternValue(1, 2, 2), 7 + 26 + 62);
    EXPECT_EQ(bytes.patternValue(-1, 0, 0), 249);  // masked, never negative
    EXPECT_EQ(shorts.patternValue(1, 2, 0), 257 + 8198);
    EXPECT_EQ(floats.patternValue(-1, 0, 0), 249 / 255.0f);
    bytes.fillPattern();
    EXPECT_EQ(bytes.at<uint8_t>(-1, -1, 2), (-7 - 13 + 62) & 0xFF);
    // Bounds are half-open, so x2=2 is already outside. y=-2 lies below y1=-1.
    EXPECT_THROW(bytes.pixel(2, 0), std::out_of_range);
    EXPECT_THROW(bytes.pixel(0, -2), std::out_of_range);
    Frame half({0, 0, 1, 1}, {kOfxBitDepthHalf, kOfxImageComponentRGBA, ""});
    // No pattern is defined for half floats, so filling one throws.
    EXPECT_THROW(half.fillPattern(), std::invalid_argument);
}

TEST_F(ClipImages, FillLeavesTheRowPaddingAlone) {
    // Each row holds 2 pixels of 4 bytes plus 4 bytes of padding, so a row's bytes 8..11 are
    // padding.
    Frame frame({0, 0, 2, 3}, {}, {true, 0, 4, false});
    for (int y = 0; y < 3; ++y)
        std::memset(static_cast<unsigned char*>(frame.pixel(1, y)) + 4, 0x11, 4);
    frame.fill(0xEE);
    for (int y = 0; y < 3; ++y) {
        auto* row = static_cast<unsigned char*>(frame.pixel(0, y));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(row[i], 0xEE);
        for (int i = 8; i < 12; ++i) EXPECT_EQ(row[i], 0x11);
    }
}

TEST_F(ClipImages, CroppingCutsTheFrameToTheRegionRoundedOutward) {
    Frame& frame = source.setFrame(bounds, {}, {true, 0, 0, false});
    const OfxRectD region{-10.0, 2.5, 1.2, 4.0};

    ImageProps whole = props(get(0, &region));
    EXPECT_EQ(whole.rect(kOfxImagePropBounds), rectOf(bounds)) << "cropping is off by default";

    source.setCropToRegion(true);
    ImageProps cropped = props(get(0, &region));
    // With cropping on, the region is rounded outward and then cut to the bounds. Here x1 -10
    // clamps to -3, y1 2.5 floors to 2, x2 1.2 ceils to 2, and y2 stays 4. The region of
    // definition keeps the full bounds, and data points at the crop's first pixel.
    EXPECT_EQ(cropped.rect(kOfxImagePropBounds), (std::vector<int>{-3, 2, 2, 4}));
    EXPECT_EQ(cropped.rect(kOfxImagePropRegionOfDefinition), rectOf(bounds));
    EXPECT_EQ(cropped.pointer(kOfxImagePropData), frame.pixel(-3, 2));
    const OfxRectD inside{0.5, 3.5, 1.5, 4.5};
    ImageProps inner = props(get(0, &inside));
    // {0.5, 3.5, 1.5, 4.5} rounds out to {0, 3, 2, 5}.
    EXPECT_EQ(inner.rect(kOfxImagePropBounds), (std::vector<int>{0, 3, 2, 5}));
    EXPECT_EQ(inner.pointer(kOfxImagePropData), frame.pixel(0, 3));
    ImageProps unasked = props(get(0, nullptr));
    // With no region, the whole frame comes back even while cropping is on.
    EXPECT_EQ(unasked.rect(kOfxImagePropBounds), rectOf(bounds));

    OfxPropertySetHandle none = nullptr;
    const OfxRectD beside{5.0, 2.0, 9.0, 6.0};
    // This region starts at x=5, where the bounds end, so nothing is left and the fetch fails
    // without adding a live image. That keeps liveImages at 4.
    EXPECT_EQ(fx.clipGetImage(source.handle(), 0, &beside, &none), kOfxStatFailed);
    EXPECT_EQ(host.images().liveImages(), 4u);
    for (auto* h : {whole.h, cropped.h, inner.h, unasked.h}) EXPECT_EQ(fx.clipReleaseImage(h), kOfxStatOK);
}

TEST_F(ClipImages, FetchStatusesWithoutAnImage) {
    OfxPropertySetHandle image = nullptr;
    EXPECT_EQ(fx.clipGetImage(source.handle(), 0, nullptr, &image), kOfxStatFailed) << "no frame";

    source.setFrameAt(2, bounds);
    // setFrameAt attaches a frame only at time 2, so time 1 has none.
    EXPECT_EQ(fx.clipGetImage(source.handle(), 1, nullptr, &image), kOfxStatFailed);
    EXPECT_EQ(source.frame(1), nullptr);
    Frame& always = source.setFrame(bounds, {}, {false, 0, 0, true});
    // The frame set with this layout answers time 1, which has no frame of its own, while time 2
    // keeps the frame set for it.
    EXPECT_EQ(source.frame(1), &always);
    EXPECT_NE(source.frame(2), &always);

    int junk = 0;
    EXPECT_EQ(fx.clipGetImage(reinterpret_cast<OfxImageClipHandle>(&junk), 0, nullptr, &image),
              kOfxStatErrBadHandle);
    // After this rule the next fetch succeeds and the one after it returns kOfxStatErrMemory.
    host.failures().inject("clipGetImage", kOfxStatErrMemory, 2);
    ImageProps noData = props(get(1));
    EXPECT_EQ(noData.pointer(kOfxImagePropData), nullptr);
    EXPECT_EQ(fx.clipGetImage(source.handle(), 2, nullptr, &image), kOfxStatErrMemory);
    // The log holds a single entry, because the failed, bad-handle and injected fetches above are
    // not recorded in it.
    EXPECT_EQ(host.images().fetches().size(), 1u);
    EXPECT_EQ(host.images().liveImages(), 1u);

    host.failures().inject("clipReleaseImage", kOfxStatErrFatal);
    EXPECT_EQ(fx.clipReleaseImage(noData.h), kOfxStatErrFatal);
    // A release that fails by injection keeps the image live. Once the rule is removed, the
    // release goes through.
    EXPECT_EQ(host.images().liveImages(), 1u) << "a failed release keeps the image";
    host.failures().remove("clipReleaseImage");
    EXPECT_EQ(fx.clipReleaseImage(noData.h), kOfxStatOK);
}

TEST_F(ClipImages, EveryImageIsAccountedForUntilReleased) {
    testhost::Clip& output = effect.defineClip("Output");
    source.setFrameAt(3, bounds).fillPattern();
    output.setFrame(bounds);
    const OfxRectD region{0, 0, 1, 1};
    OfxPropertySetHandle a = get(3, &region), b = nullptr;
    ASSERT_EQ(fx.clipGetImage(output.handle(), 7, nullptr, &b), kOfxStatOK);
    EXPECT_EQ(host.images().liveImages(), 2u);

    // Each fetch records the clip name, the time, whether a region was passed and its value, and
    // whether it was a texture.
    auto fetches = host.images().fetches();
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[0].clip, "Source");
    EXPECT_EQ(fetches[0].time, 3);
    EXPECT_TRUE(fetches[0].hasRegion);
    EXPECT_EQ(fetches[0].region.x2, 1);
    EXPECT_FALSE(fetches[0].texture);
    EXPECT_EQ(fetches[1].clip, "Output");
    EXPECT_FALSE(fetches[1].hasRegion);

    // A frame set again must not pull the pixels from under a live image.
    const auto* pixels = static_cast<const uint8_t*>(props(a).pointer(kOfxImagePropData));
    source.setFrameAt(3, bounds).fill(0);
    // Byte 1 is channel 1 of pixel (-3,2), because this uncropped image starts at the bounds'
    // corner. Its pattern is (7*-3 + 13*2 + 31*1) & 0xFF = 36, and it must survive the zero fill
    // of the replacement frame.
    EXPECT_EQ(pixels[1], (-3 * 7 + 2 * 13 + 31) & 0xFF);

    EXPECT_EQ(fx.clipReleaseImage(b), kOfxStatOK);
    EXPECT_EQ(fx.clipReleaseImage(a), kOfxStatOK);
    // Releases are listed by clip name in release order.
    EXPECT_EQ(host.images().releases(), (std::vector<std::string>{"Output", "Source"}));
    EXPECT_EQ(host.images().liveImages(), 0u);
    EXPECT_EQ(host.images().misuses(), 0u);

    int dummy = 0;
    OfxPropertySetHandle c = get(3);
    // An already released handle, a foreign pointer and a clip's property set each return
    // kOfxStatErrBadHandle and count one misuse. The live image c is not touched.
    EXPECT_EQ(fx.clipReleaseImage(a), kOfxStatErrBadHandle);
    EXPECT_EQ(fx.clipReleaseImage(reinterpret_cast<OfxPropertySetHandle>(&dummy)), kOfxStatErrBadHandle);
    EXPECT_EQ(fx.clipReleaseImage(source.properties().handle()), kOfxStatErrBadHandle);
    EXPECT_EQ(host.images().misuses(), 3u);
    EXPECT_EQ(host.images().liveImages(), 1u) << "a stale release frees nothing else";
    char* type = nullptr;
    // Once an image is released, its property set can no longer be read.
    EXPECT_EQ(ps.propGetString(a, kOfxPropType, 0, &type), kOfxStatErrBadHandle);
    EXPECT_EQ(fx.clipReleaseImage(c), kOfxStatOK);
}

class ClipTextures : public ClipImages {
protected:
    // The function pointers are declared in the suite's order, so the fetched pointer can be
    // called through this struct.
    struct OpenGLSuite {  // the published layout of the OpenGL render suite
        OfxStatus (*clipLoadTexture)(OfxImageClipHandle, OfxTime, const char*, const OfxRectD*,
                                     OfxPropertySetHandle*);
        OfxStatus (*clipFreeTexture)(OfxPropertySetHandle);
        OfxStatus (*flushResources)();
    };
    // Offers the suite before fetching it, since fetch throws std::runtime_error while the suite
    // is withheld.
    const OpenGLSuite& gl() {
        host.offer(kOfxImageEffectOpenGLRenderSuite);
        return fetch<OpenGLSuite>(host, kOfxImageEffectOpenGLRenderSuite);
    }
};

TEST_F(ClipTextures, WithheldUntilOffered) {
    EXPECT_THROW(fetch<OpenGLSuite>(host, kOfxImageEffectOpenGLRenderSuite), std::runtime_error);
    EXPECT_EQ(gl().flushResources(), kOfxStatErrUnsupported);
}

TEST_F(ClipTextures, TexturesCarryAnIndexAndNoPixels) {
    const OpenGLSuite& suite = gl();
    source.setFrame(bounds, {kOfxBitDepthShort, kOfxImageComponentRGBA, kOfxImageAlphaUnPremultiplied});
    OfxPropertySetHandle t1 = nullptr, t2 = nullptr;
    ASSERT_EQ(suite.clipLoadTexture(source.handle(), 0, nullptr, nullptr, &t1), kOfxStatOK);
    // A null depth keeps the frame's depth, and an explicit depth replaces it.
    ASSERT_EQ(suite.clipLoadTexture(source.handle(), 0, kOfxBitDepthFloat, nullptr, &t2), kOfxStatOK);
    ImageProps first = props(t1), second = props(t2);
    EXPECT_EQ(first.text(kOfxImageEffectPropPixelDepth), kOfxBitDepthShort);
    EXPECT_EQ(second.text(kOfxImageEffectPropPixelDepth), kOfxBitDepthFloat);
    EXPECT_EQ(first.text(kOfxImageEffectPropComponents), kOfxImageComponentRGBA);
    EXPECT_EQ(first.text(kOfxImageEffectPropPreMultiplication), kOfxImageAlphaUnPremultiplied);
    EXPECT_EQ(first.rect(kOfxImagePropBounds), rectOf(bounds));
    EXPECT_GT(first.integer(kOfxImageEffectPropOpenGLTextureIndex), 0);
    // Each load gets its own positive texture index.
    EXPECT_NE(first.integer(kOfxImageEffectPropOpenGLTextureIndex),
              second.integer(kOfxImageEffectPropOpenGLTextureIndex));
    EXPECT_EQ(first.integer(kOfxImageEffectPropOpenGLTextureTarget), 0x0DE1);
    EXPECT_FALSE(first.has(kOfxImagePropData));
    EXPECT_TRUE(host.images().fetches().at(0).texture);

    // A texture released as an image, and a texture freed twice, each return kOfxStatErrBadHandle;
    // these give the two misuses.
    EXPECT_EQ(fx.clipReleaseImage(t1), kOfxStatErrBadHandle) << "a texture is freed as a texture";
    EXPECT_EQ(suite.clipFreeTexture(t1), kOfxStatOK);
    EXPECT_EQ(suite.clipFreeTexture(t1), kOfxStatErrBadHandle);
    EXPECT_EQ(host.images().misuses(), 2u);
    EXPECT_EQ(host.images().liveImages(), 1u);
    EXPECT_EQ(suite.clipFreeTexture(t2), kOfxStatOK);
    // Both freed textures appear in the release log.
    EXPECT_EQ(host.images().releases().size(), 2u);
}

TEST_F(ClipTextures, FailuresAndMissingFrames) {
    const OpenGLSuite& suite = gl();
    OfxPropertySetHandle t = nullptr;
    // With no frame, loading fails.
    EXPECT_EQ(suite.clipLoadTexture(source.handle(), 0, nullptr, nullptr, &t), kOfxStatFailed);
    source.setFrame(bounds);
    host.failures().inject("clipLoadTexture", kOfxStatErrMemory);
    EXPECT_EQ(suite.clipLoadTexture(source.handle(), 0, nullptr, nullptr, &t), kOfxStatErrMemory);
    host.failures().remove("clipLoadTexture");
    ASSERT_EQ(suite.clipLoadTexture(source.handle(), 0, nullptr, nullptr, &t), kOfxStatOK);
    host.failures().inject("clipFreeTexture", kOfxStatErrFatal);
    EXPECT_EQ(suite.clipFreeTexture(t), kOfxStatErrFatal);
    EXPECT_EQ(host.images().liveImages(), 1u);
    host.failures().remove("clipFreeTexture");
    EXPECT_EQ(suite.clipFreeTexture(t), kOfxStatOK);
    // The count includes the failed and injected loads as well as the successful one.
    EXPECT_EQ(host.failures().calls("clipLoadTexture"), 3u);
}

}  // namespace
