// Images moving between host memory and the device keep every pixel where it
// is, whichever way the host's rows run and whichever way the device copies.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "image/ClearFilter.h"
#include "image/DeviceTransfers.h"
#include "image/FilterLayer.h"
#include "support/FakeDevice.h"
#include "support/StubEffect.h"
#include "support/TestFilters.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Image;
using support::FakeDevice;

// Fixture shared by the transfer tests: a test host with a filter-context effect, a stub effect
// attached to it, a fake device and a recording session. Its destructor checks that every device
// image made during the test has been handed back and that the foreign handle count is back to
// zero.
struct DeviceTransfersTest : ::testing::Test {
    // The context image is 8-bit with four components over area; patterned images and the download
    // test both take their shape from it.
    DeviceTransfersTest() {
        ImageLayer format{&adaptor};
        format.bitDepth = 8;
        format.components = 4;
        contextImage.allocateLike(format, area);
    }
    // This runs before the members are destroyed, so every slot made in a test body must already
    // have returned its device image for images to be empty.
    ~DeviceTransfersTest() override {
        contextImage.releasePixels();
        EXPECT_TRUE(device.images.empty());
        EXPECT_EQ(device.foreignHandles, 0);
    }

    // An image whose pixel (x, y) reads x, y, x + y, 255; rows run upwards when flipped.
    ImageHandle patterned(bool flipped) {
        // The handle owns a new layer, and the layer reads the adaptor's suites, so it is made
        // only after the effect is attached.
        ImageHandle image = ImageHandle::owning(new ImageLayer(&adaptor));
        image->allocateLike(contextImage, area);
        if (flipped) {
            // Rows upwards: data moves to the last row in memory and rowBytes is negated, so row
            // y1 sits at the highest address. With the 4 rows of area and rowBytes 24 (6 pixels of
            // 4 bytes), data moves 3 × 24 = 72 bytes forward.
            image->data = static_cast<char*>(image->data) + (height(area) - 1) * int64_t(image->rowBytes);
            image->rowBytes = -image->rowBytes;
        }
        for (int32_t y = area.y1; y < area.y2; ++y)
            for (int32_t x = area.x1; x < area.x2; ++x) {
                // Values wrap through uint8_t. For x = -2, red is 254. Green runs over 3..6 and
                // blue, x + y, runs over 1..9, so neighbouring pixels always differ.
                const uint8_t pixel[4] = {uint8_t(x), uint8_t(y), uint8_t(x + y), 255};
                std::memcpy(support::pixelAddress(*image, x, y), pixel, 4);
            }
        return image;
    }

    // Finds host-coordinate pixel (x, y) in the fake device's buffer, whose rows hold width × 4
    // bytes with no padding. The offset subtracts the image's own origin: with bounds equal to
    // area, (-2, 3) is byte 0, (-1, 3) is byte 4 and (-2, 4) is byte 24.
    const uint8_t* onDevice(const ImageSlot& slot, int32_t x, int32_t y) {
        const FakeDevice::Image& image = device.images.at(slot.device->handle);
        return image.pixels.data() + ((y - image.bounds.y1) * width(image.bounds) + (x - image.bounds.x1)) * 4;
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    // Layers copy the host's suites when made, so the effect is attached first.
    bool attached = (adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr), true);
    FakeDevice device;
    support::RecordingSession job;
    // Rect is x1, y1, x2, y2 with exclusive ends, so this is 6 pixels by 4 rows. The negative x1
    // makes every offset depend on subtracting the origin.
    const Rect area{-2, 3, 4, 7};
    // Declared after attached, so the member order makes it construct only once the effect is
    // attached.
    ImageLayer contextImage{&adaptor};
    // The node handed to ensureOnDevice; its deviceStagingSlot is checked in the keep-alive test.
    ClearFilter node;
};

TEST_F(DeviceTransfersTest, RoundTripKeepsEveryPixelInPlace) {
    // Four runs: both host row directions, each with the device answering 0 and 1 to
    // QueryTellsJobOfTransfer.
    for (bool flipped : {false, true})
        for (int32_t copies : {0, 1}) {
            SCOPED_TRACE(std::string(flipped ? "rows upwards" : "rows downwards") +
                         (copies ? ", copied" : ", made from host pixels"));
            // Per the trace, 0 makes the device image straight from host pixels and 1 makes it by
            // a copy.
            device.answers[QueryTellsJobOfTransfer] = copies;
            ImageSlot slot;
            slot.cpu = patterned(flipped);
            // The last argument is false, so the upload is not forced. The slot has no device
            // image yet, so one is made.
            ensureOnDevice(node, &adaptor, &device.context, &job, &contextImage, &slot, false);
            ASSERT_TRUE(slot.device && slot.device->handle != 0);
            EXPECT_EQ(slot.device->bounds, area);
            // Each pixel is compared through both addressing schemes, so a host image with rows
            // running upwards must still land with row y1 first on the device.
            for (int32_t y = area.y1; y < area.y2; ++y)
                for (int32_t x = area.x1; x < area.x2; ++x)
                    ASSERT_EQ(std::memcmp(onDevice(slot, x, y), support::pixelAddress(*slot.cpu, x, y), 4), 0)
                        << x << ", " << y;

            ImageSlot back;
            back.device = slot.device;
            // The download target has the opposite row direction from the upload source, so a
            // transfer that ignores the sign of rowBytes fails here.
            back.cpu = patterned(!flipped);
            // Cleared first, so a row the download does not write still shows up as a mismatch.
            back.cpu->clearRect(area);
            ensureOnHost(&adaptor, &device.context, &job, &contextImage, &back, true);
            // Comparing whole rows works in either direction, because pixelAddress at x1 gives
            // each row's start and each row holds width × 4 contiguous bytes.
            for (int32_t y = area.y1; y < area.y2; ++y)
                EXPECT_EQ(std::memcmp(support::pixelAddress(*back.cpu, area.x1, y),
                                      support::pixelAddress(*slot.cpu, area.x1, y), size_t(4 * width(area))),
                          0)
                    << "row " << y;
        }
}

TEST_F(DeviceTransfersTest, UploadIsSkippedWhenTheSlotHasADeviceImageUnlessForced) {
    ImageSlot slot;
    slot.cpu = patterned(false);
    ensureOnDevice(node, &adaptor, &device.context, &job, &contextImage, &slot, false);
    const uint64_t handle = slot.device->handle;
    ensureOnDevice(node, &adaptor, &device.context, &job, &contextImage, &slot, false);
    // Either call counts as the one creation, since which one happens depends on the transfer
    // answer. The second, unforced call must add neither.
    EXPECT_EQ(device.calls[FakeDevice::CreateImageFromHost] + device.calls[FakeDevice::CopyImage], 1);
    // All four bytes of pixel (0, 4), inside area, become 9 on the host only.
    std::memset(support::pixelAddress(*slot.cpu, 0, 4), 9, 4);
    // Forced, the upload refills the existing device image rather than making a new one.
    ensureOnDevice(node, &adaptor, &device.context, &job, &contextImage, &slot, true);
    EXPECT_EQ(slot.device->handle, handle);  // filled again, not replaced
    // The refreshed red byte on the device proves the pixels went up again.
    EXPECT_EQ(onDevice(slot, 0, 4)[0], 9);
}

TEST_F(DeviceTransfersTest, DownloadMakesPixelsShapedLikeTheContextImage) {
    ImageSlot slot;
    slot.cpu = patterned(false);
    ensureOnDevice(node, &adaptor, &device.context, &job, &contextImage, &slot, false);
    // This slot has only the device image and no host image, so ensureOnHost has to allocate one.
    ImageSlot fresh;
    fresh.device = slot.device;
    ensureOnHost(&adaptor, &device.context, &job, &contextImage, &fresh, false);
    ASSERT_TRUE(fresh.cpu && fresh.cpu->data);
    EXPECT_EQ(fresh.cpu->bounds, area);
    EXPECT_EQ(fresh.cpu->bitDepth, 8);
    // (3, 6) is the last pixel of area, at x2 - 1 and y2 - 1.
    EXPECT_EQ(std::memcmp(support::pixelAddress(*fresh.cpu, 3, 6), support::pixelAddress(*slot.cpu, 3, 6), 4), 0);
    // Exactly one FinishImage call is expected across the upload and the download together.
    EXPECT_EQ(device.calls[FakeDevice::FinishImage], 1);
}

TEST_F(DeviceTransfersTest, DeviceThatAsksKeepsTheUploadedImageAlive) {
    // Answering 1 makes the device keep the uploaded host image, which ends up in the node's
    // staging slot.
    device.answers[QueryKeepsHostSource] = 1;
    ImageSlot slot;
    slot.cpu = patterned(false);
    ensureOnDevice(node, &adaptor, &device.context, &job, &contextImage, &slot, false);
    // The staging slot refers to the same host layer as the slot, with no device image of its own.
    EXPECT_EQ(node.deviceStagingSlot.cpu.get(), slot.cpu.get());
    EXPECT_FALSE(node.deviceStagingSlot.device);
    // Released here so the shared host image is handed back within the test body.
    node.deviceStagingSlot.release();
}

TEST_F(DeviceTransfersTest, FormatIsTheIdentityWhenProgramsConvert) {
    ImageHandle image = patterned(false);
    // With addFormatDefines set, programs convert formats themselves, so the reported format keeps
    // the identity swizzle and a white level of 0.
    device.context.addFormatDefines = 1;
    image->bitDepth = 16;
    const PixelFormat format = deviceFormatOf(device.context, *image);
    EXPECT_EQ(format.swizzle, kIdentitySwizzle);
    EXPECT_EQ(format.whiteLevel, 0);
    EXPECT_EQ(format.componentType, ComponentUnsigned16);
    device.context.addFormatDefines = 0;
    // Without defines, a 16-bit image reports the largest 16-bit value, 2^16 - 1 = 65535, as its
    // white level.
    EXPECT_EQ(deviceFormatOf(device.context, *image).whiteLevel, 65535);
    image->bitDepth = 8;
}

// A layer leaf's OpenGL texture reaches the device wrapped directly when the
// device can, else through a shared copy on the secondary context; the
// temporaries go back and only the device's own image stays.
TEST_F(DeviceTransfersTest, HeldTextureBecomesADeviceImage) {
    // The layer has no pixels, only a texture name and target. Name 5 is what the query and the
    // wrap records are checked against.
    ImageLayer texture{&adaptor};
    texture.bounds = area;
    texture.bitDepth = 8;
    texture.components = 4;
    texture.textureIndex = 5;
    texture.textureTarget = 0x0DE1;
    FilterLayer leaf(&texture);
    using Step = std::pair<FakeDevice::Call, bool>;  // call, through the secondary context
    struct Case {
        int32_t wraps;
        int32_t kind;  // of the image handed back
        std::vector<Step> creates;
    };
    // When the device wraps textures, one import on the main context yields a texture image.
    // Otherwise the texture is wrapped on the secondary context, copied into a new image there,
    // exported and queried, then imported on the main context and copied into an image the device
    // owns. After that the import and both secondary images are released.
    const Case cases[] = {
        {1, DeviceImageGlTexture, {{FakeDevice::CreateImageFromObject, false}}},
        {0, DeviceImagePlain,
         {{FakeDevice::CreateImageFromObject, true}, {FakeDevice::CreateImage, true}, {FakeDevice::CopyImage, true},
          {FakeDevice::ExportImage, true}, {FakeDevice::QueryValue, true}, {FakeDevice::CreateImageFromObject, false},
          {FakeDevice::CreateImage, false}, {FakeDevice::CopyImage, false}, {FakeDevice::ReleaseImage, false},
          {FakeDevice::ReleaseImage, true}, {FakeDevice::ReleaseImage, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wraps);
        device.answers[QueryWrapsTexture] = c.wraps;
        // The logs are cleared for each case but device.images is not. The size check of 1
        // therefore also needs the previous case's handle to have returned its image when it went
        // out of scope.
        device.log.clear();
        device.queries.clear();
        device.wrappedTextures.clear();
        DeviceImageHandle image = uploadLayerImage(leaf, &device.context);
        ASSERT_TRUE(image && image->handle != 0);
        EXPECT_EQ(image->bounds, area);
        EXPECT_EQ(device.images.size(), 1u);
        const FakeDevice::Image& held = device.images.at(image->handle);
        EXPECT_EQ(held.kind, c.kind);
        EXPECT_FALSE(held.secondary);
        ASSERT_EQ(device.queries.size(), 1u);
        // One query only, QueryWrapsTexture, asked with texture name 5.
        EXPECT_EQ(device.queries[0], (std::pair<int32_t, intptr_t>{QueryWrapsTexture, 5}));
        ASSERT_EQ(device.wrappedTextures.size(), 1u);
        EXPECT_EQ(device.wrappedTextures[0].name, 5);
        EXPECT_EQ(device.wrappedTextures[0].target, 0x0DE1);
        std::vector<Step> steps;
        for (const FakeDevice::Logged& call : device.log)
            if (call.call != FakeDevice::Query) steps.emplace_back(call.call, call.secondary);
        EXPECT_EQ(steps, c.creates);
    }
    texture.textureIndex = 0;
    // With textureIndex 0 the layer holds no texture, so no device image comes back.
    EXPECT_FALSE(uploadLayerImage(leaf, &device.context)) << "CPU pixels are not a texture";
}

}  // namespace
