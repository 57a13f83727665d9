// A test effect that renders a filter graph over the Source, wrapped in the
// real entry points. The graph is written in the host property
// "StrobixTest.Graph", statements separated by ';', the last one the root:
//   layer                the Source (one leaf, however often it is named)
//   clear                zeros
//   premult(x) unmult(x) the alpha filters
//   red(x)               red + 10, in place
//   copy(x)              red + 0, never in place
//   grow(x)              asks x for 2 more pixels on every side
//   sum(x, y)            red of x + red of y
//   fail(x) error(x)     throw std::bad_alloc / an Error from one band
//   @name=x  @name       bind a node, use it again
// Arguments may also be numbers, which the filters of bundles/words/ take as
// their settings, e.g. blend(x, y, 31, 0.5).
// Earlier statements build branches the root does not consume unless bound
// and used. After the evaluation it notes, one entry per filter word in the
// order of the text ("layer" and "@name" make no word), its renders, whether
// it rendered into the destination's pixels, whether it rendered over its
// input's pixels, and the bounds it rendered; -1 where the word's filter does
// not tell.
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Exception.h"
#include "host/ofx/EntryPoints.h"
#include "host/ofx/ImageLayer.h"
#include "image/ClearFilter.h"
#include "image/FilterLayer.h"
#include "image/Graph.h"
#include "image/PremultAlphaFilter.h"
#include "image/UnmultAlphaFilter.h"
#include "bundles/words/BlendWords.h"
#include "bundles/words/BlurWords.h"
#include "bundles/words/ColourWords.h"
#include "bundles/words/HsvWords.h"
#include "bundles/words/WordArgs.h"
#include "support/HostScript.h"
#include "support/StubEffect.h"
#include "support/TestFilters.h"

namespace {

using ZQ::Host::OFX::ImageLayer;
using ZQ::Host::OFX::LayerSet;
using ZQ::Host::OFX::RegionRequest;
using ZQ::Image::FilterBase;
using ZQ::Image::FilterLayer;
using Rect = ZQ::Image::Rect;
using support::AddRedFilter;
using support::FailFilter;

// The nodes of one script over one leaf; deleting it deletes them all.
class ScriptGraph {
public:
    ScriptGraph(const std::string& text, FilterLayer* leaf) : text_(text), leaf_(leaf) {
        root = expression();
        while (accept(';')) root = expression();
        skipSpace();
        if (at_ != text_.size()) malformed();
    }

    FilterBase* root = nullptr;
    std::vector<FilterBase*> words;  // one per filter word, in the order of the text

private:
    [[noreturn]] static void malformed() { throw ZQ::Host::OFX::Error(kOfxStatErrFormat); }

    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    bool accept(char c) {
        skipSpace();
        if (at_ == text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    void expect(char c) {
        if (!accept(c)) malformed();
    }
    std::string identifier() {
        skipSpace();
        const size_t start = at_;
        while (at_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[at_]))) ++at_;
        if (at_ == start) malformed();
        return text_.substr(start, at_ - start);
    }

    FilterBase* expression() {
        if (accept('@')) {
            const std::string name = identifier();
            if (accept('=')) return bindings_[name] = expression();
            const auto found = bindings_.find(name);
            if (found == bindings_.end()) malformed();
            return found->second;
        }
        const std::string word = identifier();
        if (word == "layer") return leaf_;
        // The word's place is taken before its arguments, which follow it in the text.
        const size_t place = words.size();
        words.push_back(nullptr);
        words::WordArgs args;
        if (word != "clear") {
            expect('(');
            do argument(args);
            while (accept(','));
            expect(')');
        }
        nodes_.push_back(make(word, args));
        return words[place] = nodes_.back().get();
    }

    void argument(words::WordArgs& args) {
        skipSpace();
        const char c = at_ < text_.size() ? text_[at_] : '\0';
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
            const char* start = text_.c_str() + at_;
            char* end = nullptr;
            args.numbers.push_back(std::strtod(start, &end));
            if (end == start) malformed();
            at_ += size_t(end - start);
        } else {
            args.nodes.push_back(expression());
        }
    }

    static std::unique_ptr<FilterBase> make(const std::string& word, const words::WordArgs& a) {
        for (auto hook : {words::makeBlendWord, words::makeColourWord, words::makeHsvWord, words::makeBlurWord})
            if (auto filter = hook(word, a)) return filter;
        const size_t inputs = word == "sum" ? 2u : word == "clear" ? 0u : 1u;
        if (a.nodes.size() != inputs || !a.numbers.empty()) malformed();
        const std::vector<FilterBase*>& args = a.nodes;
        if (word == "clear") return std::make_unique<ZQ::Image::ClearFilter>();
        if (word == "premult") return std::make_unique<ZQ::Image::PremultAlphaFilter>(args[0]);
        if (word == "unmult") return std::make_unique<ZQ::Image::UnmultAlphaFilter>(args[0]);
        if (word == "red") return std::make_unique<AddRedFilter>(args[0], 10.0);
        if (word == "copy") return std::make_unique<AddRedFilter>(args[0], 0.0, false, "copy");
        if (word == "grow") return std::make_unique<support::GrowFilter>(args[0], 2);
        if (word == "sum") return std::make_unique<AddRedFilter>(std::initializer_list<FilterBase*>{args[0], args[1]},
                                                                  0.0, true, "sum");
        if (word == "fail") return std::make_unique<FailFilter>(args[0], FailFilter::Failure::OutOfMemory);
        if (word == "error") return std::make_unique<FailFilter>(args[0], FailFilter::Failure::Error);
        malformed();
    }

    std::string text_;
    size_t at_ = 0;
    FilterLayer* leaf_;
    std::map<std::string, FilterBase*> bindings_;
    std::vector<std::unique_ptr<FilterBase>> nodes_;
};

class GraphEffect : public support::StubEffect {
public:
    // The Source the graph reads, found by asking the graph over a leaf without pixels.
    Rect inputRegionOfInterest(Params*, const Rect* outputRect, const Rect* sourceRod,
                               std::vector<RegionRequest>*) override {
        FilterLayer leaf(*sourceRod);
        ScriptGraph graph(script().string("StrobixTest.Graph"), &leaf);
        ZQ::Image::requestRegion(graph.root, *outputRect);
        return leaf.requestedRect;
    }

    void render(Params*, ImageLayer* source, ImageLayer* output, ImageLayer*, ImageLayer**, LayerSet*) override {
        FilterLayer leaf(source);
        ScriptGraph graph(script().string("StrobixTest.Graph"), &leaf);
        try {
            ZQ::Image::evaluateGraph(graph.root, this, *output);
        } catch (...) {
            noteWords(graph, *output);
            throw;
        }
        noteWords(graph, *output);
        script().append("StrobixTest.Seen.Finished", 1);
    }

private:
    support::HostScript script() const { return {propertySuite, ofxHost->host}; }

    void noteWords(const ScriptGraph& graph, const ImageLayer& destination) const {
        for (FilterBase* word : graph.words) {
            const auto* filter = dynamic_cast<const AddRedFilter*>(word);
            const bool rendered = filter && filter->renders > 0;
            script().append("StrobixTest.Seen.Renders", filter ? filter->renders.load() : -1);
            script().append("StrobixTest.Seen.IntoDestination",
                            rendered ? int(filter->outputData == destination.data) : -1);
            script().append("StrobixTest.Seen.InPlace", rendered ? int(filter->outputData == filter->inputData) : -1);
            const Rect b = rendered ? filter->outputBounds : Rect{-1, -1, -1, -1};
            for (int v : {b.x1, b.y1, b.x2, b.y2}) script().append("StrobixTest.Seen.OutputBounds", v);
        }
    }
};

constexpr OfxPlugin kRecord = ZQ::Host::OFX::pluginRecord<GraphEffect>("com.zentrolux.test.Graph");

}  // namespace

STROBIX_EXPORT OfxPlugin* OfxGetPlugin(int) { return const_cast<OfxPlugin*>(&kRecord); }
STROBIX_EXPORT int OfxGetNumberOfPlugins() { return 1; }
