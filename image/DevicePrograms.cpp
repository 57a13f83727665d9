/*
 * Runs device programs through the callback table of the output's device context. runNodeProgram
 * checks that the program is built and that the output has a context with callbacks, then passes
 * the output's bounds and handle to runProgram. runFusedProgram gathers every fused filter's
 * parameter records into one array, suffixes each name with the filter's index, ends the array
 * with an empty record and runs the node's own program once.
 */
#include "image/DevicePrograms.h"

#include <deque>
#include <string>
#include <vector>

#include "host/Exception.h"

namespace ZQ::Image {

void runProgram(const DeviceCallbacks* table, void* device, void* context, uint64_t program, const Rect* bounds,
                uint64_t output, const uint64_t* inputs, int64_t inputCount, const ProgramParam* params) {
    table->runProgram(device, context, program, bounds, output, inputs, inputCount, params);
}

void runNodeProgram(const FilterBase& node, DeviceImage* output, const uint64_t* inputs, const ProgramParam* params) {
    // Passes node.inputs.size() as the input count, so inputs must hold that many handles.
    runNodeProgram(node, node.program, output, inputs, int64_t(node.inputs.size()), params);
}

void runNodeProgram(const FilterBase& node, const ProgramHandle& program, DeviceImage* output, const uint64_t* inputs,
                    int64_t inputCount, const ProgramParam* params) {
    if (!program || program->handle == 0) throw Exception("No device program", node.nameString());
    // A null output gives no context and throws here, before output->bounds is read.
    const DeviceContext* context = output ? output->context : nullptr;
    if (!context || !context->callbacks) throw Exception("No device for the output", node.nameString());
    runProgram(context->callbacks, context->device, context->context, program->handle, &output->bounds,
               output->handle, inputs, inputCount, params);
}

void runFusedProgram(FilterBase& node, Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs,
                     uint64_t jobValue) {
    std::vector<ProgramParam> params;
    std::deque<std::string> names;  // stable addresses for the records' names
    for (size_t j = 0; j < node.fusedFilters.size(); ++j) {
        FilterBase& fused = *node.fusedFilters[j];
        const int64_t count = fused.programParamCount(host, output, inputs, jobValue);
        // A filter without parameters adds none, but j still counts it, so suffixes follow
        // positions in fusedFilters.
        if (count <= 0) continue;
        const size_t first = params.size();
        params.resize(first + size_t(count));
        fused.fillProgramParams(&params[first]);
        while (params.size() > first && params.back().type == 0) params.pop_back();
        for (size_t i = first; i < params.size(); ++i) {
            // For example, gain of the filter at index 2 becomes gain_2, and a null name becomes
            // _2.
            names.push_back(std::string(params[i].name ? params[i].name : "") + "_" + std::to_string(j));
            params[i].name = names.back().c_str();
        }
    }
    params.push_back(ProgramParam{});
    runNodeProgram(node, output, inputs, params.data());
}

}  // namespace ZQ::Image
