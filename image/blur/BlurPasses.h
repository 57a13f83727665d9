// One CPU render of a Gaussian blur: rows of the source into an
// intermediate image, then columns of the intermediate into the
// destination, each pass on the host's threads with a work buffer per thread.
#pragma once

#include <cstdint>

#include "host/ofx/Host.h"
#include "host/ofx/ImageLayer.h"
#include "image/Rect.h"
#include "image/blur/DericheCoefficients.h"

namespace ZQ::Image {

using Host::OFX::ImageLayer;

// Columns the vertical pass filters side by side, so each row it touches
// gives a contiguous run of pixels.
constexpr int32_t kBlurStripColumns = 16;

class BlurPasses {
public:
    // Takes the source view and allocates the intermediate (may throw
    // std::bad_alloc); Error(kOfxStatErrImageFormat) when source and
    // destination differ in depth or components.
    BlurPasses(Host::OFX::Host* host, ImageLayer* source, ImageLayer* destination, int32_t orderX, int32_t orderY,
               float sigmaX, float sigmaY);
    BlurPasses(const BlurPasses&) = delete;
    BlurPasses& operator=(const BlurPasses&) = delete;

    // Writes every destination pixel: blurred where the source has pixels,
    // zero elsewhere. Throws ZQ::Interrupted once a stop cut a pass short.
    void run();

    // Thread index of count's share of each pass.
    void horizontalRgba(uint32_t index, uint32_t count, int64_t threadTag);
    void verticalRgba(uint32_t index, uint32_t count, int64_t threadTag);
    void horizontal(uint32_t index, uint32_t count, int64_t threadTag);
    void vertical(uint32_t index, uint32_t count, int64_t threadTag);

    using Pass = void (BlurPasses::*)(uint32_t, uint32_t, int64_t);
    struct PassJob {
        BlurPasses* passes;
        Pass pass;
    };
    static void callPass(uint32_t index, uint32_t count, int64_t threadTag, void* job);

    Host::OFX::Host* host;
    ImageLayer* source;
    ImageLayer* destination;
    ImageLayer sourceView;    // the source within the blur's reach of core; owns nothing
    ImageLayer intermediate;  // core's columns over the view's rows, at the source's depth
    DericheCoefficients coeffX;
    DericheCoefficients coeffY;
    bool reportsProgress = true;
    Rect core;  // the destination's pixels the source can give

private:
    void horizontalShare(uint32_t index, uint32_t count, int64_t threadTag, bool rgba);
    void verticalShare(uint32_t index, uint32_t count, int64_t threadTag, bool rgba);
    void runPass(Pass pass);
    void progress(int64_t threadTag, uint64_t done) const;
    void clearOutsideCore();
};

}  // namespace ZQ::Image
