#include "RecordingEntries.h"

#include <cstdint>
#include <mutex>

#include "image/blend/BlendSimdEntries.h"

namespace choicetest {
namespace {

std::mutex callsMutex;
std::vector<EntryCall> calls;

template <class T>
bool record(Build build) {
    std::lock_guard<std::mutex> lock(callsMutex);
    // The depth in bits is 8 * sizeof(T): 8 for uint8_t, 16 for uint16_t and 32 for float.
    calls.push_back({build, int(8 * sizeof(T))});
    return true;
}

}  // namespace

std::vector<EntryCall> takeEntryCalls() {
    std::lock_guard<std::mutex> lock(callsMutex);
    std::vector<EntryCall> taken;
    // Swapping under the lock empties the shared list, so the next take sees only the calls made
    // after this one.
    taken.swap(calls);
    return taken;
}

}  // namespace choicetest

namespace ZQ::Image {

template <class T>
bool blendSse41(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&, int32_t, float) {
    return choicetest::record<T>(choicetest::Build::Sse41);
}
template <class T>
bool blendSsse3(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&, int32_t, float) {
    return choicetest::record<T>(choicetest::Build::Ssse3);
}
template <class T>
bool blendSse2(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&, int32_t, float) {
    return choicetest::record<T>(choicetest::Build::Sse2);
}

#define STROBIX_RECORDING_ENTRIES(T)                                                                          \
    template bool blendSse41<T>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&, \
                                int32_t, float);                                                              \
    template bool blendSsse3<T>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&, \
                                int32_t, float);                                                              \
    template bool blendSse2<T>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&,  \
                               int32_t, float);
STROBIX_RECORDING_ENTRIES(uint8_t)
STROBIX_RECORDING_ENTRIES(uint16_t)
STROBIX_RECORDING_ENTRIES(float)
#undef STROBIX_RECORDING_ENTRIES

}  // namespace ZQ::Image
