// Loads an OpenFX bundle as a host does: dlopen the binary in the bundle's
// Linux-x86-64 directory and resolve the two exported entry points.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"

namespace testhost {

struct BundleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Bundle {
public:
    // `path` is NAME.ofx.bundle or the .ofx binary itself. Throws BundleError
    // with the loader's own text.
    explicit Bundle(const std::string& path);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& binaryPath() const { return binary_; }
    int pluginCount() const;
    OfxPlugin* plugin(int nth) const;  // throws BundleError for an index it rejects
    void* symbol(const char* name) const;  // null if absent

    // NAME.ofx.bundle/Contents/Linux-x86-64/NAME.ofx for a bundle directory,
    // else `path` unchanged.
    static std::string binaryPathFor(const std::string& path);

private:
    std::string binary_;
    void* library_ = nullptr;
    int (*count_)() = nullptr;
    OfxPlugin* (*get_)(int) = nullptr;
};

// Every *.ofx.bundle under the given directories, searched recursively in
// order, each directory's finds sorted; missing directories are skipped.
std::vector<std::string> findBundles(const std::vector<std::string>& directories);
// The same for an OFX_PLUGIN_PATH-style list separated by ':'.
std::vector<std::string> findBundles(const std::string& pathList);

}  // namespace testhost
