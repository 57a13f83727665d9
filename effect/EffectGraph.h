// One frame's filter graph, built anew by every render, identity and
// region-of-interest question, so that the three always agree.
#pragma once

#include <memory>
#include <vector>

#include "effect/Rand48.h"
#include "image/FilterBase.h"
#include "image/FilterLayer.h"

class QuirkPluginOFX;

namespace ZQ::Host::Param {
class Parameters;
}

struct EffectGraph {
    EffectGraph(QuirkPluginOFX* plugin, ZQ::Image::FilterLayer* input);
    // Deletes the filters in creation order; the leaf is the caller's.
    ~EffectGraph();
    EffectGraph(const EffectGraph&) = delete;
    EffectGraph& operator=(const EffectGraph&) = delete;

    // Takes ownership; a filter the list cannot hold is freed.
    template <class F>
    F* add(F* filter) {
        std::unique_ptr<F> owned(filter);
        filters.push_back(filter);
        return owned.release();
    }

    std::vector<ZQ::Image::FilterBase*> filters;  // creation order, owned
    QuirkPluginOFX* plugin;                       // gives the time and render scale
    ZQ::Image::FilterLayer* input;                // the source leaf
    Rand48 random;                                // reset here; only the flash walk draws
};

// The root over graph.input: the leaf itself, or a filter of graph.filters.
ZQ::Image::FilterBase* buildEffectGraph(EffectGraph& graph, ZQ::Host::Param::Parameters* params, bool unmultInput,
                                        bool premultOutput);

// The frame the three operations share: a leaf over an image (a render) or
// over a region without pixels (the questions), the graph on it, and the
// teardown, filters before leaf, however the operation ends.
class FrameGraph {
public:
    FrameGraph(QuirkPluginOFX* plugin, ZQ::Host::Param::Parameters* params, ZQ::Host::OFX::ImageLayer* image,
               const ZQ::Image::Rect& bounds, bool unmultInput, bool premultOutput);

    ZQ::Image::FilterLayer leaf;
    EffectGraph graph;
    ZQ::Image::FilterBase* root;
};
