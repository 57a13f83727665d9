// Every file of the fuzz targets' corpora run again as a plain test, in the
// ordinary and the sanitizer builds: the seeds, and each finding kept as a
// regression case, through the same decoders the fuzzers use.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/SharedRunner.h"
#include "tools/fuzz/PresetCheck.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpus(const std::string& target) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(STROBIX_SOURCE_DIR) / "tools/fuzz/corpus" / target))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CorpusReplay, HostSessionsKeepEveryCheck) {
    const auto files = corpus("session");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::vector<uint8_t> data = bytes(file);
        const fuzz::Session session = fuzz::decodeSession(data.data(), data.size());
        const fuzz::SessionResult result = support::sessionRunner().run(session);
        for (const std::string& v : result.violations)
            ADD_FAILURE() << file.filename() << ": " << v << "\n" << fuzz::describeSession(session);
    }
}

TEST(CorpusReplay, PresetFilesLoadWholeRecordsOrNone) {
    const auto files = corpus("preset");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::vector<uint8_t> data = bytes(file);
        for (const std::string& v : fuzz::checkPreset(data.data(), data.size())) ADD_FAILURE() << file.filename() << ": " << v;
    }
}

}  // namespace
