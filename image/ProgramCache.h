// Device programs of one context, built once per name and shared by every
// node that asks for it. A name whose build failed stays marked, so it is
// not built again.
#pragma once

#include <map>
#include <string>

#include "image/Device.h"
#include "image/ImageSlot.h"

namespace ZQ::Image {

class ProgramCache {
public:
    // false when name is unknown; else program shares the cached one and the
    // answer is true, or a ZQ::Exception "Previous build failure: name" is
    // thrown when that build failed.
    bool findBuilt(ProgramHandle& program, const std::string& name);

    // true when program came from the cache, false when built now. What the
    // device's build throws passes through and marks name as failed.
    bool getOrBuild(DeviceContext* context, ProgramHandle& program, const std::string& name,
                    const std::string& source, const std::string& options, const char* extraDefines);

private:
    std::map<std::string, ProgramHandle> entries;  // empty handle: the build failed
};

// The definitions a build gets besides its options: extraDefines, then the
// context's channel order and white scale when the context asks for them.
std::string formatDefinitions(const DeviceContext& context, const std::string& source, const char* extraDefines);

KernelSource copyKernelSource(const KernelSource& source);

}  // namespace ZQ::Image
