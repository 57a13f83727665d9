// Type codes and flag bits of a parameter record.
#pragma once

#include <cstdint>

namespace ZQ::Host::Param {

enum ParamType : int32_t {
    ParamTypeInteger = 1,
    ParamTypeDouble = 2,
    ParamTypeBoolean = 3,
    ParamTypeString = 4,
    ParamTypeChoice = 5,
    ParamTypeStringAlt = 6,  // treated exactly like ParamTypeString
    ParamTypeRgb = 7,
    ParamTypeDouble2D = 8,
    ParamTypeGroup = 9,
    ParamTypeGroupEnd = 10,
    ParamTypeClip = 11,  // an extra input clip, general context only
    ParamTypeReserved = 12,
    ParamTypePushButton = 13,
};

enum ParamFlags : uint32_t {
    ParamFlagScale = 0x1,
    ParamFlagAngle = 0x2,
    ParamFlagX = 0x4,
    ParamFlagY = 0x8,
    ParamFlagDisabled = 0x10,
    ParamFlagSecret = 0x20,
    ParamFlagNotAnimated = 0x40,
    ParamFlagGroupOpen = 0x100,
    ParamFlagNotifyChange = 0x400,
    ParamFlagNoUndo = 0x1000,
    ParamFlagNoEvaluate = 0x2000,
    ParamFlagNotPersistent = 0x4000,
    ParamFlagTime = 0x10000,
    ParamFlagAbsoluteTime = 0x20000,
    ParamFlagPluginMayWrite = 0x40000,
};

}  // namespace ZQ::Host::Param
