#include "image/ProgramCache.h"

#include <ios>
#include <locale>
#include <sstream>

#include "host/Exception.h"
#include "image/DeviceCallbacks.h"

namespace ZQ::Image {
namespace {

constexpr char kChannelLetters[] = "xyzw";

float whiteMaximum(int32_t componentType) {
    switch (componentType) {
    case ComponentSignedByte: return 127.0f;
    case ComponentUnsigned16: return 65535.0f;
    case ComponentSigned16: return 32767.0f;
    case ComponentHalf:
    case ComponentFloat: return 1.0f;
    default: return 255.0f;
    }
}

void appendSwizzle(std::string& text, uint8_t swizzle) {
    const int position[4] = {swizzle >> 6, (swizzle >> 4) & 3, (swizzle >> 2) & 3, swizzle & 3};
    int inverse[4] = {0, 0, 0, 0};
    for (int channel = 0; channel < 4; ++channel) inverse[position[channel]] = channel;
    text += "-D PIXEL_SWIZZLE=";
    for (int p : position) text += kChannelLetters[p];
    text += " -D PIXEL_SWIZZLE1=";
    for (int q : inverse) text += kChannelLetters[q];
}

}  // namespace

std::string formatDefinitions(const DeviceContext& context, const std::string& source, const char* extraDefines) {
    std::string text = extraDefines ? extraDefines : "";
    // A program that is already built takes no definitions.
    if (!context.addFormatDefines || source.compare(0, 6, "BUILT ") == 0) return text;
    if (!text.empty()) text += ' ';
    if (context.format.swizzle != kIdentitySwizzle) appendSwizzle(text, context.format.swizzle);
    if (context.format.whiteLevel != 0) {
        const float scale = float(context.format.whiteLevel) / whiteMaximum(context.format.componentType);
        if (!(scale == 1.0f)) {
            if (!text.empty()) text += ' ';
            // A compiler reads it: a decimal point whatever the host's locale.
            std::ostringstream number;
            number.imbue(std::locale::classic());
            number << "-D PIXEL_SCALE=" << std::fixed << double(scale) << 'f';
            text += number.str();
        }
    }
    return text;
}

bool ProgramCache::findBuilt(ProgramHandle& program, const std::string& name) {
    const auto entry = entries.find(name);
    if (entry == entries.end()) return false;
    if (!entry->second) throw Exception("Previous build failure", name);
    program = entry->second;
    return true;
}

bool ProgramCache::getOrBuild(DeviceContext* context, ProgramHandle& program, const std::string& name,
                              const std::string& source, const std::string& options, const char* extraDefines) {
    if (findBuilt(program, name)) return true;
    // A record that already holds a program, or that others share, would
    // lose that program or change under them: the build gets a record of its own.
    if (!program || program->handle != 0 || program.count == nullptr || program.count->load() != 1)
        program = ProgramHandle::owning(new DeviceProgram);
    // The context releases the program at the end, so the record must know it.
    program->context = context;
    // Marked failed first, so a build that throws is not tried again.
    entries[name] = ProgramHandle();
    const std::string definitions = formatDefinitions(*context, source, extraDefines);
    program->handle = context->callbacks->buildProgram(context->device, context->context, source.c_str(),
                                                       options.empty() ? nullptr : options.c_str(),
                                                       definitions.empty() ? nullptr : definitions.c_str());
    entries[name] = program;
    return false;
}

KernelSource copyKernelSource(const KernelSource& source) { return source; }

}  // namespace ZQ::Image
