#include "tools/fuzz/BundleCopies.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace fuzz {
namespace {

const char* const kCeilingNames[BundleCopies::kCeilings] = {"portable", "sse2", "ssse3", "sse41", nullptr};

// Sets STROBIX_SIMD while it lives, then puts back what was there.
class Environment {
public:
    explicit Environment(const char* value) {
        if (const char* old = std::getenv("STROBIX_SIMD")) previous_ = old;
        if (value)
            setenv("STROBIX_SIMD", value, 1);
        else
            unsetenv("STROBIX_SIMD");
    }
    ~Environment() {
        if (previous_)
            setenv("STROBIX_SIMD", previous_->c_str(), 1);
        else
            unsetenv("STROBIX_SIMD");
    }

private:
    std::optional<std::string> previous_;
};

}  // namespace

BundleCopies::BundleCopies(const std::string& bundleOrBinary) {
    namespace fs = std::filesystem;
    const fs::path binary = testhost::Bundle::binaryPathFor(bundleOrBinary);
    std::string pattern = (fs::temp_directory_path() / "strobix-bundles-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory for the bundle copies");
    directory_ = pattern;
    for (int c = 0; c < kCeilings; ++c) {
        const fs::path copy = fs::path(directory_) / (std::to_string(c) + "-" + binary.filename().string());
        fs::copy_file(binary, copy);
        Environment ceiling(kCeilingNames[c]);
        bundles_.push_back(std::make_unique<testhost::Bundle>(copy.string()));
    }
}

BundleCopies::~BundleCopies() {
    bundles_.clear();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

}  // namespace fuzz
