// Running a node's device program.
#pragma once

#include <cstdint>

#include "image/DeviceCallbacks.h"
#include "image/FilterBase.h"

namespace ZQ::Image {

void runProgram(const DeviceCallbacks* table, void* device, void* context, uint64_t program, const Rect* bounds,
                uint64_t output, const uint64_t* inputs, int64_t inputCount, const ProgramParam* params);

// Runs the node's program over output with params (ending with a null
// name). A node without a built program throws ZQ::Exception, which the
// device path answers by rendering the node on the CPU.
void runNodeProgram(const FilterBase& node, DeviceImage* output, const uint64_t* inputs, const ProgramParam* params);

// The same with another program of the node (a second pass's) and any
// number of inputs.
void runNodeProgram(const FilterBase& node, const ProgramHandle& program, DeviceImage* output, const uint64_t* inputs,
                    int64_t inputCount, const ProgramParam* params);

// Runs the node's program with the parameters of every fused filter, those
// of the j-th named name_j.
void runFusedProgram(FilterBase& node, Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs,
                     uint64_t jobValue);

}  // namespace ZQ::Image
