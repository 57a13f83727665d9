// Small nodes for graph tests: a name, a parameter that decides equivalence,
// and scripted answers to the questions the graph engine asks.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "image/FilterBase.h"

namespace graphtest {

using ZQ::Image::FilterBase;
using ZQ::Image::Rect;

class TestNode : public FilterBase {
public:
    TestNode(const char* name, std::initializer_list<FilterBase*> inputs, int parameter)
        : name_(name), parameter_(parameter) {
        connectInputs(inputs);
    }

    const char* name() const override { return name_; }

    bool isEquivalent(const FilterBase& other) const override {
        const auto* node = dynamic_cast<const TestNode*>(&other);
        return sameKind(other) && node && node->parameter_ == parameter_;
    }

    // Grows by margin and moves input i right by i * shift, saturating.
    Rect inputRegion(const Rect& rect, int64_t index) const override {
        asked.emplace_back(rect, index);
        const int64_t dx = index * shift;
        auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
        return Rect{clamp(int64_t(rect.x1) - margin + dx), clamp(int64_t(rect.y1) - margin),
                    clamp(int64_t(rect.x2) + margin + dx), clamp(int64_t(rect.y2) + margin)};
    }

    uint64_t scratchBytes(ZQ::Image::DeviceContext*, const Rect&, const ZQ::Image::PixelFormat&) const override {
        return scratch;
    }

    int32_t bypassInput() const override { return bypass; }

    int32_t fuseWithInput(FilterBase* input) override {
        fuseAsked.push_back(input);
        auto answer = fuseAnswers.find(input);
        return answer == fuseAnswers.end() ? 0 : answer->second;
    }

    int32_t margin = 0;
    int32_t shift = 0;
    uint64_t scratch = 0;
    int32_t bypass = -1;
    std::map<FilterBase*, int32_t> fuseAnswers;
    std::vector<FilterBase*> fuseAsked;
    mutable std::vector<std::pair<Rect, int64_t>> asked;

private:
    const char* name_;
    int parameter_;
};

// Owns the nodes of one test graph, deleted together as a builder does.
class Graph {
public:
    TestNode* add(const char* name, std::initializer_list<FilterBase*> inputs = {}, int parameter = 0) {
        nodes_.push_back(std::make_unique<TestNode>(name, inputs, parameter));
        return nodes_.back().get();
    }

private:
    std::vector<std::unique_ptr<TestNode>> nodes_;
};

using Nodes = std::vector<FilterBase*>;

}  // namespace graphtest
