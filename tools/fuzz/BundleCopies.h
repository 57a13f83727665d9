// One bundle loaded once per STROBIX_SIMD ceiling. The bundle reads its
// ceiling when it loads, and a library loads once per path, so each ceiling
// gets a copy of the binary under a path of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/testhost/Bundle.h"

namespace fuzz {

class BundleCopies {
public:
    static constexpr int kCeilings = 5;  // portable, sse2, ssse3, sse41, none (the processor decides)

    explicit BundleCopies(const std::string& bundleOrBinary);  // throws on any failure
    ~BundleCopies();
    BundleCopies(const BundleCopies&) = delete;
    BundleCopies& operator=(const BundleCopies&) = delete;

    testhost::Bundle& bundle(int ceiling) { return *bundles_.at(static_cast<size_t>(ceiling)); }

private:
    std::string directory_;
    std::vector<std::unique_ptr<testhost::Bundle>> bundles_;
};

}  // namespace fuzz
