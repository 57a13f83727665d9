// Preparing and evaluating a filter graph. A graph is prepared and evaluated
// once: requested rectangles only grow and progress weights count each node
// once, so every action that needs a graph builds a new one.
#pragma once

#include <cstdint>

#include "image/FilterBase.h"

namespace ZQ::Image {

// Renders root into destination (the host's output limited to the render
// window); a stop arrives as ZQ::Interrupted, other failures as thrown.
void evaluateGraph(FilterBase* root, Host::OFX::Host* host, ImageLayer& destination);

// Adds rect to what the node must deliver and asks its inputs for what the
// whole accumulated rectangle needs; drops the node's cached result.
void requestRegion(FilterBase* node, const Rect& rect);

// Removes consumer edges to nodes the root does not reach.
void pruneDeadConsumers(FilterBase* root);
// Merges equivalent nodes over identical inputs, then applies bypasses and fusions.
void simplifyGraph(FilterBase* root);
void estimatePeakMemory(FilterBase* root, DeviceContext* context, const PixelFormat& format);
uint64_t nodePeakMemory(FilterBase* node, DeviceContext* context, const PixelFormat& format);

// Edge operations, each keeping the order of the remaining entries.
void removeConsumerEdge(FilterBase* node, FilterBase* consumer);
void detachFromInputs(FilterBase* node);
void mergeInput(FilterBase* node, FilterBase* input);

}  // namespace ZQ::Image
