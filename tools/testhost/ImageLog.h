// What the image-effect and OpenGL render suites handed out, and the images
// and textures themselves until they are released. A released handle stays
// known and its address is never reused, so a second release is answered
// kOfxStatErrBadHandle and counted as a misuse instead of freeing a newer image.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"
#include "tools/testhost/Frame.h"
#include "tools/testhost/PropertySet.h"

namespace testhost {

struct ImageFetch {
    std::string clip;
    double time;
    bool hasRegion;
    OfxRectD region;  // zeros without a region
    bool texture;
};

class ImageLog {
public:
    ImageLog() = default;
    ImageLog(const ImageLog&) = delete;
    ImageLog& operator=(const ImageLog&) = delete;

    std::vector<ImageFetch> fetches() const;    // every successful fetch, in order
    std::vector<std::string> releases() const;  // clip names in release order
    size_t liveImages() const;                  // handed out and not yet released (textures too)
    size_t misuses() const;                     // releases of unknown or already-released handles
    void clear();                               // the records and the misuse count; live images stay

    // Suite side. `describe` fills the new set; its second argument is a
    // serial number, distinct and positive for every image and texture.
    OfxPropertySetHandle handOut(const ImageFetch& fetch, std::shared_ptr<Frame> frame,
                                 const std::function<void(PropertySet&, int)>& describe);
    // A texture must come back as a texture and an image as an image.
    OfxStatus release(OfxPropertySetHandle handle, bool texture);

private:
    struct Entry {
        std::optional<PropertySet> properties;  // reset on release; the storage stays
        std::shared_ptr<Frame> frame;           // keeps the pixels while the image lives
        std::string clip;
        bool texture = false;
    };

    mutable std::mutex mutex_;
    std::map<OfxPropertySetHandle, std::unique_ptr<Entry>> entries_;
    std::vector<ImageFetch> fetches_;
    std::vector<std::string> releases_;
    size_t live_ = 0;
    size_t misuses_ = 0;
    int serial_ = 0;
};

}  // namespace testhost
