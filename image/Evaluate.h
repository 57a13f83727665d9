// Pull evaluation of one node of a prepared graph, on the CPU or on a device.
#pragma once

#include "image/FilterBase.h"

namespace ZQ::Image {

// Evaluates the node's inputs, gives it an output image and renders it; the
// result goes to out. writable tells whether the caller may overwrite it.
void evaluateOnCpu(FilterBase& node, Host::OFX::Host* host, ImageLayer* contextImage, ImageSlot* out,
                   bool* writable, int32_t depth);

// The device twin of evaluateOnCpu: results may live on the device, in out's
// device half, and move between host and device as the nodes need them. A
// node whose device step fails renders on the CPU instead. Without a
// context it is evaluateOnCpu.
void evaluateNodeOnDevice(FilterBase& node, Host::OFX::Host* host, DeviceContext* context, DeviceSession* job,
                          ImageLayer* contextImage, ImageSlot* out, bool* writable, int32_t depth);

// Delivers a node's result to a later consumer from its cache.
bool serveCachedResult(FilterBase& node, ImageSlot* out, bool* writable);

}  // namespace ZQ::Image
