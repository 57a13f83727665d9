/*
 * Loads one bundle per SIMD ceiling. The binary is copied under a distinct name into a fresh
 * temporary directory, and each copy is loaded while the ceiling environment variable holds that
 * ceiling's name. The destructor unloads every bundle, then deletes the directory.
 */
#include "tools/fuzz/BundleCopies.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "tools/testhost/EnvironmentVariable.h"

namespace fuzz {
namespace {

const char* const kCeilingNames[BundleCopies::kCeilings] = {"portable", "sse2", "ssse3", "sse41", nullptr};

}  // namespace

BundleCopies::BundleCopies(const std::string& bundleOrBinary) {
    namespace fs = std::filesystem;
    const fs::path binary = testhost::Bundle::binaryPathFor(bundleOrBinary);
    std::string pattern = (fs::temp_directory_path() / "strobix-bundles-XXXXXX").string();
    // mkdtemp rewrites the trailing X's in place, so pattern becomes the name of the created
    // directory.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory for the bundle copies");
    directory_ = pattern;
    for (int c = 0; c < kCeilings; ++c) {
        // The index prefix gives each ceiling its own path for the same binary.
        const fs::path copy = fs::path(directory_) / (std::to_string(c) + "-" + binary.filename().string());
        fs::copy_file(binary, copy);
        // The variable is set only for this iteration, so it covers the load on the next line.
        testhost::EnvironmentVariable ceiling("STROBIX_SIMD", kCeilingNames[c]);
        bundles_.push_back(std::make_unique<testhost::Bundle>(copy.string()));
    }
}

BundleCopies::~BundleCopies() {
    // Bundles are unloaded before their files are removed; the error code keeps the destructor
    // from throwing.
    bundles_.clear();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

}  // namespace fuzz
