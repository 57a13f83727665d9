// Device images going back to their device: once, at the last owner, and
// quietly when the device's release fails.
#include <gtest/gtest.h>

#include "image/ImageSlot.h"
#include "image/ScopedDeviceImage.h"
#include "support/FakeDevice.h"

namespace {

using ZQ::Image::DeviceImage;
using ZQ::Image::DeviceImageHandle;
using ZQ::Image::Rect;
using ZQ::Image::ScopedDeviceImage;
using support::FakeDevice;

struct DeviceRecordsTest : ::testing::Test {
    // Runs after every test: the fake device must have seen no release of a handle it does not
    // know and no handle from another device.
    ~DeviceRecordsTest() override {
        EXPECT_EQ(device.unknownReleases, 0);
        EXPECT_EQ(device.foreignHandles, 0);
    }
    // Creates a 2x2 image on the fake device and wraps its record in an owning handle, which is
    // released through that device.
    DeviceImageHandle deviceImage() {
        DeviceImage* record = new DeviceImage;
        record->context = &device.context;
        record->bounds = Rect{0, 0, 2, 2};
        record->handle = device.table.createImage(device.context.device, device.context.context, &record->bounds,
                                                  &record->format, ZQ::Image::DeviceImagePlain);
        return DeviceImageHandle::owning(record);
    }
    FakeDevice device;
};

// The two handles and the slot share one record. After the first handle and the slot let go, the
// image still exists. Only the last owner releases it, in a single device call, and is left empty.
TEST_F(DeviceRecordsTest, LastOfSeveralOwnersReleasesTheImageOnce) {
    DeviceImageHandle first = deviceImage();
    DeviceImageHandle second = first;
    ZQ::Image::ImageSlot slot;
    slot.device = first;
    ZQ::Image::releaseDeviceImageHandle(&first);
    slot.release();
    EXPECT_EQ(device.images.size(), 1u);
    ZQ::Image::releaseDeviceImageHandle(&second);
    EXPECT_FALSE(second);
    EXPECT_TRUE(device.images.empty());
    EXPECT_EQ(device.calls[FakeDevice::ReleaseImage], 1);
}

// A record whose handle was never set goes away without calling the device.
TEST_F(DeviceRecordsTest, RecordWithoutADeviceImageCallsNothing) {
    DeviceImage* record = new DeviceImage;
    record->context = &device.context;
    DeviceImageHandle handle = DeviceImageHandle::owning(record);
    handle.release();
    EXPECT_EQ(device.calls[FakeDevice::ReleaseImage], 0);
}

// The device fails the release, yet release() neither throws nor keeps the handle. Exactly one
// attempt is made.
TEST_F(DeviceRecordsTest, FailingReleaseIsSwallowed) {
    DeviceImageHandle handle = deviceImage();
    device.failOn(FakeDevice::ReleaseImage);
    handle.release();
    EXPECT_FALSE(handle);
    EXPECT_EQ(device.calls[FakeDevice::ReleaseImage], 1);
}

// Three scoped images are made: one keeps its handle, one gives its handle up through take(), and
// one never gets one. Only the first calls release when the scope ends.
TEST_F(DeviceRecordsTest, ScopedImageGoesBackUnlessTakenOver) {
    uint64_t kept = 0;
    {
        ScopedDeviceImage released(&device.table, device.context.device, device.context.context);
        ScopedDeviceImage taken(&device.table, device.context.device, device.context.context);
        ScopedDeviceImage empty(&device.table, device.context.device, device.context.context);
        const Rect bounds{0, 0, 1, 1};
        const ZQ::Image::PixelFormat format;
        released.handle = device.table.createImage(&device, &device.contextToken, &bounds, &format, 2);
        taken.handle = device.table.createImage(&device, &device.contextToken, &bounds, &format, 2);
        kept = taken.take();
        device.failOn(FakeDevice::ReleaseImage);  // and the failure stays inside
    }
    EXPECT_EQ(device.calls[FakeDevice::ReleaseImage], 1);
    EXPECT_EQ(device.images.size(), 2u);  // the failed release left its image; the taken one is held
    EXPECT_EQ(device.images.count(kept), 1u);
}

}  // namespace
