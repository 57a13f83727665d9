// The kernels, mode switch and entry of one instruction-set build, named
// after it (blendMultiplySse41, blendByModeSse41, blendSse41, ...). A build
// declares them with STROBIX_BLEND_DECLARE_KERNELS, defines its share of them
// per source with STROBIX_BLEND_KERNELS and its switch with
// STROBIX_BLEND_SWITCH, each inside its own namespace.
#pragma once

#include <cstdint>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/blend/BlendMode.h"
#include "image/blend/lanes/ModeList.h"

namespace ZQ::Image::lanes {

using BlendKernel = void(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                         const Rect& band, const BlendOp& op, Progress& progress);

// Modes 1 to 40 by mode - 1, then NormalSwapped; every other value is Normal.
template <class Build, class T>
void blendByMode(BlendKernel* const (&table)[41], BlendKernel* normal, const ImageView& output,
                 const ImageView& input0, const ImageView& input1, const Rect& band, Progress& progress, int32_t mode,
                 float opacity) {
    // Input 0 is the bottom and input 1 the top, except for NormalSwapped below.
    const SourceAccessor first{input0}, second{input1};
    // The opacity goes into one BlendOp that every kernel receives by const reference.
    const BlendOp op(opacity);
    // The unsigned subtraction wraps mode 0 and every negative mode past 40, so one comparison
    // sends them to Normal; mode 1 reads table[0] and mode 40 reads table[39].
    const uint32_t index = uint32_t(mode) - 1u;
    // Mode 41 gives index 40, NormalSwapped: the same Normal kernel with the inputs exchanged, so
    // input1 is drawn under input0.
    if (index > 40u)
        normal(output, first, second, band, op, progress);
    else if (index == 40u)
        normal(output, second, first, band, op, progress);
    else
        table[index](output, first, second, band, op, progress);
}

}  // namespace ZQ::Image::lanes

// One signature for every kernel, a template on the channel type T, used alike to declare and to
// define them.
#define STROBIX_BLEND_KERNEL_SIGNATURE(name)                                                                 \
    template <class T>                                                                                      \
    void name(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band, \
              const BlendOp& op, Progress& progress)

// Token pasting joins mode and suffix into the kernel's name; each declaration ends in a
// semicolon, so a list of them forms a run of declarations.
#define STROBIX_BLEND_DECLARE_ONE(mode, suffix) STROBIX_BLEND_KERNEL_SIGNATURE(blend##mode##suffix);
// Normal is declared apart from the listed modes, then each listed mode through
// STROBIX_BLEND_KERNEL_MODES_WITH.
#define STROBIX_BLEND_DECLARE_KERNELS(suffix)  \
    STROBIX_BLEND_DECLARE_ONE(Normal, suffix) \
    STROBIX_BLEND_KERNEL_MODES_WITH(STROBIX_BLEND_DECLARE_ONE, suffix)

// Defines and instantiates the kernels of the listed modes at the listed
// depths; the including source holds the build's frame and single-pixel table.
#define STROBIX_BLEND_DEFINE_ONE(mode, suffix)                                                          \
    STROBIX_BLEND_KERNEL_SIGNATURE(blend##mode##suffix) {                                               \
        lanes::blendKernel<Build, T, BlendMode::mode>(output, bottom, top, band, op, progress);         \
    }
// An explicit instantiation at one channel type, so the kernel defined in the including source is
// emitted there for other sources to link against.
#define STROBIX_BLEND_INSTANTIATE_ONE(T, mode, suffix)                                                     \
    template void blend##mode##suffix<T>(const ImageView&, const SourceAccessor&, const SourceAccessor&, \
                                         const Rect&, const BlendOp&, Progress&);

// The switch and the entry at each depth: the entry answers true, as the
// build takes every mode.
#define STROBIX_BLEND_TABLE_ENTRY(mode, suffix) &blend##mode##suffix<T>,
// Expanded at global scope, as it opens ZQ::Image itself; inside ns it builds a variable template
// of kernel pointers, each listed mode's entry ending in a comma from STROBIX_BLEND_TABLE_ENTRY
// and blendNormal filling the last of the 41 slots, then blendByMode over that table, and outside
// ns the entry, instantiated at uint8_t, uint16_t and float. Build must name a type visible inside
// ns.
#define STROBIX_BLEND_SWITCH(ns, suffix)                                                                           \
    namespace ZQ::Image {                                                                                          \
    namespace ns {                                                                                                 \
    template <class T>                                                                                             \
    lanes::BlendKernel* const kernelTable[41] = {                                                                 \
        STROBIX_BLEND_KERNEL_MODES_WITH(STROBIX_BLEND_TABLE_ENTRY, suffix) & blendNormal##suffix<T>};             \
    template <class T>                                                                                             \
    void blendByMode##suffix(const ImageView& output, const ImageView& input0, const ImageView& input1,          \
                             const Rect& band, Progress& progress, int32_t mode, float opacity) {                 \
        lanes::blendByMode<Build, T>(kernelTable<T>, &blendNormal##suffix<T>, output, input0, input1, band,        \
                                     progress, mode, opacity);                                                    \
    }                                                                                                              \
    }                                                                                                              \
    template <class T>                                                                                             \
    bool blend##suffix(const ImageView& output, const ImageView& input0, const ImageView& input1, const Rect& band, \
                       Progress& progress, int32_t mode, float opacity) {                                          \
        ns::blendByMode##suffix<T>(output, input0, input1, band, progress, mode, opacity);                         \
        return true;                                                                                               \
    }                                                                                                              \
    template bool blend##suffix<uint8_t>(const ImageView&, const ImageView&, const ImageView&, const Rect&,        \
                                         Progress&, int32_t, float);                                               \
    template bool blend##suffix<uint16_t>(const ImageView&, const ImageView&, const ImageView&, const Rect&,       \
                                          Progress&, int32_t, float);                                              \
    template bool blend##suffix<float>(const ImageView&, const ImageView&, const ImageView&, const Rect&,          \
                                       Progress&, int32_t, float);                                                 \
    }

// The definition plus its three instantiations at uint8_t, uint16_t and float; like the
// definition, it needs a type named Build where it expands, for lanes::blendKernel.
#define STROBIX_BLEND_DEFINE_ALL_DEPTHS(mode, suffix)   \
    STROBIX_BLEND_DEFINE_ONE(mode, suffix)              \
    STROBIX_BLEND_INSTANTIATE_ONE(uint8_t, mode, suffix)  \
    STROBIX_BLEND_INSTANTIATE_ONE(uint16_t, mode, suffix) \
    STROBIX_BLEND_INSTANTIATE_ONE(float, mode, suffix)
