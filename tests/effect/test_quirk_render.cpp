// The flash effect's frames rendered through the real bundle at 8, 16 and 32
// bits, with straight and premultiplied Source and Output images.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "effect/QuirkBundle.h"
#include "tools/testhost/Frame.h"

namespace {

using Px = std::array<double, 4>;

// One image depth under test: its OFX depth string and its bit count, which selects both the pixel
// layout and the white level.
struct Depth {
    const char* name;
    const char* ofx;
    int bits;
    // Largest channel value: 255 for 8-bit, 65535 for 16-bit and 1.0 for float.
    double white() const { return bits == 8 ? 255 : bits == 16 ? 65535 : 1; }
};
const Depth kDepths[] = {{"8-bit", kOfxBitDepthByte, 8}, {"16-bit", kOfxBitDepthShort, 16},
                         {"float", kOfxBitDepthFloat, 32}};

// The alpha filters' arithmetic, a colour above its alpha unmultiplied to white.
Px premult(const Depth& d, Px p) {
    // Alpha is scaled to 0..1 in float. For example, 8-bit alpha 128 becomes 128/255, about 0.502.
    const float a = d.bits == 32 ? float(p[3]) : float(p[3]) / float(d.white());
    for (int c = 0; c < 3; ++c)
        p[c] = d.bits == 32 ? double(float(p[c]) * a) : double(uint32_t(float(p[c]) * a + 0.5f));
    return p;
}
Px unmult(const Depth& d, Px p) {
    const float a = d.bits == 32 ? float(p[3]) : float(p[3]) / float(d.white());
    // Zero alpha leaves the colour as it is instead of dividing by zero.
    const float k = a > 0.0f ? 1.0f / a : 1.0f;
    for (int c = 0; c < 3; ++c) {
        const float scaled = float(p[c]) * k;
        const float rounded = scaled + 0.5f;
        // Integer results clamp to white once the rounded value reaches it. For example, 8-bit
        // colour 200 at alpha 100 gives 200 × 2.55 = 510, which becomes 255; float results are
        // neither rounded nor clamped.
        p[c] = d.bits == 32 ? double(scaled) : rounded >= float(d.white()) ? d.white() : double(uint32_t(rounded));
    }
    return p;
}

// Reads the four channels at x, y as doubles from bytes, 16-bit integers or 32-bit floats. memcpy
// copies them in native byte order whatever the row alignment.
Px readPixel(testhost::Frame& frame, int x, int y, int bits) {
    const auto* bytes = static_cast<const unsigned char*>(frame.pixel(x, y));
    Px p{};
    for (int c = 0; c < 4; ++c) {
        if (bits == 8) p[c] = bytes[c];
        if (bits == 16) {
            uint16_t v;
            std::memcpy(&v, bytes + 2 * c, 2);
            p[c] = v;
        }
        if (bits == 32) {
            float v;
            std::memcpy(&v, bytes + 4 * c, 4);
            p[c] = v;
        }
    }
    return p;
}

// The inverse of readPixel. Values are cast without rounding or clamping, so callers must pass
// whole in-range numbers for the integer depths.
void writePixel(testhost::Frame& frame, int x, int y, int bits, const Px& p) {
    auto* bytes = static_cast<unsigned char*>(frame.pixel(x, y));
    for (int c = 0; c < 4; ++c) {
        if (bits == 8) bytes[c] = static_cast<unsigned char>(p[c]);
        if (bits == 16) {
            const uint16_t v = static_cast<uint16_t>(p[c]);
            std::memcpy(bytes + 2 * c, &v, 2);
        }
        if (bits == 32) {
            const float v = static_cast<float>(p[c]);
            std::memcpy(bytes + 4 * c, &v, 4);
        }
    }
}

std::string describe(const Px& p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

// Fixture whose Source and Output clips share a 64×48 region, with a render window over all of it
// and unit scale. The host uses its fresh-memory option and reports three CPUs to the effect.
struct QuirkRenderTest : ::testing::Test, support::QuirkBundle {
    QuirkRenderTest() {
        for (testhost::Clip* clip : {&source, &output}) {
            clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, double(width), double(height)});
            clip->properties().setInt(kOfxImageClipPropConnected, 1);
        }
        source.setCropToRegion(true);
        in.setInts(kOfxImageEffectPropRenderWindow, {0, 0, width, height});
        in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        b.host.setFreshMemory(true);
        b.host.threading().setNumCPUs(3);
    }
    static testhost::ImageFormat format(const Depth& d, bool premultiplied) {
        testhost::ImageFormat f;
        f.depth = d.ofx;
        f.premultiplication = premultiplied ? kOfxImageAlphaPremultiplied : kOfxImageAlphaUnPremultiplied;
        return f;
    }
    testhost::Frame& images(const Depth& d, bool sourcePremultiplied, bool outputPremultiplied) {
        // Output is prefilled with 0xAB bytes, so any pixel the render leaves unwritten shows up
        // as a mismatch.
        output.setFrame({0, 0, width, height}, format(d, outputPremultiplied)).fill(0xAB);
        testhost::Frame& from = source.setFrame({0, 0, width, height}, format(d, sourcePremultiplied));
        from.fillPattern();
        return from;
    }
    // Renders at the given time with the fixture's window and scale, and results go to out.
    OfxStatus render(double time) {
        in.setDouble(kOfxPropTime, time);
        return b.call(kOfxImageEffectActionRender, &in, &out);
    }
    // Every pixel of the output against model(Source pixel), exactly.
    void expectPixels(const Depth& d, const std::function<Px(Px)>& model, double time = 0) {
        // Each output pixel is compared with the model applied to the Source pixel at the same x
        // and y.
        testhost::Frame& to = *output.frame(time);
        testhost::Frame& from = *source.frame(time);
        int mismatches = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Px want = model(readPixel(from, x, y, d.bits));
                const Px got = readPixel(to, x, y, d.bits);
                // Every mismatch is counted, but only the first three are reported, to keep
                // failure output short.
                if (got != want && ++mismatches <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << describe(got) << ", want " << describe(want);
            }
        EXPECT_EQ(mismatches, 0);
    }
    // After a render no image, host memory block or image memory handle may still be held, and no
    // image misuse may be recorded.
    void expectCleanHost() {
        EXPECT_EQ(b.host.images().liveImages(), 0u);
        EXPECT_EQ(b.host.images().misuses(), 0u);
        EXPECT_EQ(b.host.memory().liveBlocks(), 0u);
        EXPECT_EQ(b.host.imageMemory().liveHandles(), 0u);
    }

    // Not const, because one test enlarges them and then resets the clips' regions and the render
    // window to match.
    int width = 64, height = 48;
    testhost::Clip& source = b.effect.defineClip("Source");
    testhost::Clip& output = b.effect.defineClip("Output");
    testhost::PropertySet in, out;
};

struct Premultiplication {
    const char* name;
    bool source, output;
};
const Premultiplication kAlphas[] = {{"straight to straight", false, false},
                                     {"premultiplied to straight", true, false},
                                     {"straight to premultiplied", false, true},
                                     {"premultiplied to premultiplied", true, true}};

// At time 2 with default, masked parameters, a straight Output keeps the Source's straight colour
// with alpha 0. A premultiplied Output is all zeros, because colour times zero alpha is zero.
TEST_F(QuirkRenderTest, OffAFlashTheColourStaysAndTheAlphaGoes) {
    for (const Depth& d : kDepths)
        for (const Premultiplication& a : kAlphas) {
            SCOPED_TRACE(std::string(d.name) + ", " + a.name);
            images(d, a.source, a.output);
            ASSERT_EQ(render(2.0), kOfxStatOK);  // between the windows at 0 and 5
            expectPixels(d, [&](Px p) {
                if (a.output) return Px{};
                // A premultiplied Source is first unmultiplied with the model's rounding, so
                // colours above their alpha clamp to white.
                p = a.source ? unmult(d, p) : p;
                p[3] = 0;
                return p;
            });
            expectCleanHost();
        }
}

TEST_F(QuirkRenderTest, UnmaskedShowsTheSourceOnFlashFramesAndClearsTheRest) {
    set("unmasked", 1);
    for (const Depth& d : kDepths)
        for (const Premultiplication& a : kAlphas)
            for (double time : {0.0, 1.0, 3.0, -1.0}) {
                SCOPED_TRACE(std::string(d.name) + ", " + a.name + ", time " + std::to_string(time));
                images(d, a.source, a.output);
                ASSERT_EQ(render(time), kOfxStatOK);
                const bool flash = time == 0.0 || time == 1.0;
                expectPixels(d, [&](Px p) {
                    if (!flash) return Px{};
                    // On a flash the Source is copied, and premultiplication is converted only
                    // when the two clips differ.
                    if (a.source && !a.output) return unmult(d, p);
                    if (!a.source && a.output) return premult(d, p);
                    return p;
                });
                expectCleanHost();
            }
}

TEST_F(QuirkRenderTest, OnAFlashBrightOpaqueAreasStayAndDarkOnesGo) {
    // Halves wider than the blur's reach, so the matte is flat at the samples.
    width = 512;
    height = 16;
    for (testhost::Clip* clip : {&source, &output})
        clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, double(width), double(height)});
    // The window follows the new size, and images() rebuilds both frames at 512×16.
    in.setInts(kOfxImageEffectPropRenderWindow, {0, 0, width, height});
    for (const Depth& d : kDepths)
        for (const Premultiplication& a : kAlphas) {
            SCOPED_TRACE(std::string(d.name) + ", " + a.name);
            testhost::Frame& from = images(d, a.source, a.output);
            const double w = d.white();
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    writePixel(from, x, y, d.bits, x < width / 2 ? Px{w, w, w, w} : Px{0, 0, 0, w});
            ASSERT_EQ(render(0.0), kOfxStatOK);
            // The recursive blur keeps a flat matte only to within a few parts in ten thousand.
            auto near = [&](const Px& got, const Px& want) {
                for (int c = 0; c < 4; ++c)
                    if (std::fabs(got[c] - want[c]) > 1e-3 * w) return false;
                return true;
            };
            // The first, middle and last rows are sampled at x 64 and at width - 64 = 448, each
            // 192 pixels from the halves' border at 256.
            for (int y : {0, height / 2, height - 1}) {
                const Px bright = readPixel(*output.frame(0), 64, y, d.bits);
                const Px dark = readPixel(*output.frame(0), width - 64, y, d.bits);
                EXPECT_TRUE(near(bright, Px{w, w, w, w})) << y << ": " << describe(bright);
                // Opaque black is removed completely, colour and alpha both ending near zero.
                EXPECT_TRUE(near(dark, Px{0, 0, 0, 0})) << y << ": " << describe(dark);
            }
        }
}

// The render window and the Output region reach 16 pixels left, 8 below, 32 right and 16 above the
// Source's 64×48 region.
TEST_F(QuirkRenderTest, AWindowBeyondTheSourceGetsZerosOutsideIt) {
    struct Case {
        const char* name;
        OfxRectI frame;  // the Source's pixels; its region stays (0, 0, 64, 48)
        bool unmasked;
        double time;
    };
    const Case cases[] = {
        {"copied source", {0, 0, 64, 48}, true, 0.0},
        {"masked flash", {0, 0, 64, 48}, false, 0.0},
        // A host that gives less than the region asked for: nothing reads past it.
        {"smaller source", {8, 4, 40, 30}, false, 0.0},
        {"smaller source, copied", {8, 4, 40, 30}, true, 0.0},
    };
    const OfxRectI wide = {-16, -8, 96, 64};
    output.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {-16, -8, 96, 64});
    in.setInts(kOfxImageEffectPropRenderWindow, {wide.x1, wide.y1, wide.x2, wide.y2});
    for (const Depth& d : kDepths)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            set("unmasked", c.unmasked);
            // Straight Source and Output here, so inside pixels compare directly with no
            // premultiplication model.
            output.setFrame(wide, format(d, false)).fill(0xAB);
            source.setFrame(c.frame, format(d, false)).fillPattern();
            ASSERT_EQ(render(c.time), kOfxStatOK);
            testhost::Frame& to = *output.frame(0);
            testhost::Frame& from = *source.frame(0);
            int outsideNonZero = 0, insideWrong = 0;
            for (int y = wide.y1; y < wide.y2; ++y)
                for (int x = wide.x1; x < wide.x2; ++x) {
                    const Px got = readPixel(to, x, y, d.bits);
                    // Inside means inside the Source's actual pixels, which for the smaller cases
                    // lie within its region.
                    const bool inside = x >= c.frame.x1 && x < c.frame.x2 && y >= c.frame.y1 && y < c.frame.y2;
                    if (!inside) {
                        outsideNonZero += got != Px{};
                    } else {
                        // Straight colour kept; the copy keeps alpha too.
                        Px want = readPixel(from, x, y, d.bits);
                        // The masked render chooses the alpha, so only the colour is compared and
                        // the expected alpha is taken from the result.
                        if (!c.unmasked) want[3] = got[3];
                        insideWrong += got != want;
                    }
                }
            EXPECT_EQ(outsideNonZero, 0);
            EXPECT_EQ(insideWrong, 0);
            expectCleanHost();
        }
}

// From the given update onward, the host's progress suite answers No. The render still returns OK,
// and it must have sent at least that many updates before stopping.
TEST_F(QuirkRenderTest, AStopFromTheHostEndsTheRenderQuietly) {
    for (unsigned stopAt : {1u, 2u, 4u}) {
        SCOPED_TRACE(stopAt);
        b.host.progress().clear();
        b.host.progress().setReplyNoFrom(stopAt);
        // Uses 16-bit images, premultiplied in and out.
        images(kDepths[1], true, true);
        EXPECT_EQ(render(0.0), kOfxStatOK);
        EXPECT_GE(b.host.progress().updates(), stopAt);
        expectCleanHost();
        // Both images are released, in this exact order: Output before Source.
        EXPECT_EQ(b.host.images().releases(), (std::vector<std::string>{"Output", "Source"}));
        // Cleared so the next case's release list starts empty.
        b.host.images().clear();
    }
}

// Frames rendered at once on several threads, as a host renders ahead,
// match the same frames rendered one after another.
TEST_F(QuirkRenderTest, ThreadsRenderingFramesAtOnceMatchSerialRenders) {
    // A nonzero Random Quirk makes the flash pattern depend on the random walk's draws. Each
    // concurrent render must reproduce those draws for its own time.
    const double times[] = {0, 1, 2, 5, 6, 8};
    set("randomQuirk", 40.0);
    for (const Depth& d : kDepths) {
        SCOPED_TRACE(d.name);
        // One premultiplied Source frame serves every time, and each time gets its own straight
        // Output frame.
        source.setFrame({0, 0, width, height}, format(d, true)).fillPattern();
        auto outputs = [&] {
            // Fresh Output frames at every time, prefilled so the serial and threaded runs start
            // from the same bytes.
            for (double t : times) output.setFrameAt(t, {0, 0, width, height}, format(d, false)).fill(0xAB);
        };
        auto bytes = [&](double t) {
            testhost::Frame& f = *output.frame(t);
            const auto* p = static_cast<const unsigned char*>(f.pixel(0, 0));
            // Copies rowBytes × height bytes starting at pixel (0, 0), so any row padding is
            // compared too.
            return std::vector<unsigned char>(p, p + size_t(f.rowBytes()) * size_t(height));
        };

        outputs();
        std::vector<std::vector<unsigned char>> serial;
        for (double t : times) {
            ASSERT_EQ(render(t), kOfxStatOK);
            serial.push_back(bytes(t));
        }

        outputs();
        // Each slot starts as a failure, so a thread that never stores its status fails the check.
        std::vector<OfxStatus> statuses(std::size(times), kOfxStatFailed);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < std::size(times); ++i)
            threads.emplace_back([&, i] {
                testhost::PropertySet args, results;
                args.setDouble(kOfxPropTime, times[i]);
                args.setInts(kOfxImageEffectPropRenderWindow, {0, 0, width, height});
                args.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
                statuses[i] = b.call(kOfxImageEffectActionRender, &args, &results);
            });
        // All threads are joined before any status or output is read.
        for (std::thread& t : threads) t.join();
        for (size_t i = 0; i < std::size(times); ++i) {
            EXPECT_EQ(statuses[i], kOfxStatOK) << times[i];
            EXPECT_TRUE(bytes(times[i]) == serial[i]) << times[i];
        }
        expectCleanHost();
    }
}

}  // namespace
