/*
 * Maps each parameter type name this host knows to the ValueShape its values take through the
 * parameter suite's varargs. valueShape searches a fixed table and returns a pointer into it,
 * valid for the whole program. An unknown type yields null, which Param's constructor and
 * ParamSet::tryDefine treat as rejection.
 */
#include "tools/testhost/ParamTypes.h"

#include "host/ofx/OfxNames.h"

namespace testhost {
namespace {

// `type` is a C string, compared by content against a std::string in valueShape.
struct Entry {
    const char* type;
    ValueShape shape;
};

// Literals where host/ofx/OfxNames.h has no constant: the plug-in does not use those types.
const Entry kTypes[] = {
    {kOfxParamTypeInteger, {ValueKind::Numbers, 1, true}},
    {kOfxParamTypeDouble, {ValueKind::Numbers, 1, false}},
    {kOfxParamTypeBoolean, {ValueKind::Numbers, 1, true}},
    {kOfxParamTypeChoice, {ValueKind::Numbers, 1, true}},
    {"OfxParamTypeRGBA", {ValueKind::Numbers, 4, false}},
    {kOfxParamTypeRGB, {ValueKind::Numbers, 3, false}},
    {kOfxParamTypeDouble2D, {ValueKind::Numbers, 2, false}},
    {"OfxParamTypeInteger2D", {ValueKind::Numbers, 2, true}},
    {"OfxParamTypeDouble3D", {ValueKind::Numbers, 3, false}},
    {"OfxParamTypeInteger3D", {ValueKind::Numbers, 3, true}},
    {kOfxParamTypeString, {ValueKind::Text, 0, false}},
    {"OfxParamTypeCustom", {ValueKind::Text, 0, false}},
    {kOfxParamTypeGroup, {ValueKind::None, 0, false}},
    {kOfxParamTypePage, {ValueKind::None, 0, false}},
    {kOfxParamTypePushButton, {ValueKind::None, 0, false}},
};

}  // namespace

// Exact, case-sensitive match, first entry wins. "OfxParamTypeRGB" gives 3 non-integral numbers;
// "OfxParamTypeGroup" gives kind None.
const ValueShape* valueShape(const std::string& type) {
    for (const Entry& entry : kTypes)
        if (type == entry.type) return &entry.shape;
    return nullptr;
}

}  // namespace testhost
