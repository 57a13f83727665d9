/*
 * Builds the flash effect's parameter records: two numeric sliders and two on/off switches, each
 * tagged with the four-character code that the script-name table in the header pairs with it,
 * appended in the order the QuirkParam indices read them back.
 */
#include "effect/QuirkParams.h"

#include "host/param/Parameters.h"

namespace {

using namespace ZQ::Host::Param;

// Legal and display ranges share low and high, and the current value starts at the default.
ParamRecord doubleRecord(const char* name, const char (&code)[5], double value, double low, double high,
                         uint32_t flags) {
    ParamRecord r;
    r.type = ParamTypeDouble;
    r.name = name;
    r.code = fourCC(code);
    r.defaultValue.setDouble(value);
    r.displayMin.setDouble(low);
    r.displayMax.setDouble(high);
    r.minimum.setDouble(low);
    r.maximum.setDouble(high);
    r.value = r.defaultValue;
    r.flags = flags;
    return r;
}

// Off by default, ranging false to true.
ParamRecord switchRecord(const char* name, const char (&code)[5]) {
    ParamRecord r;
    r.type = ParamTypeBoolean;
    r.name = name;
    r.code = fourCC(code);
    r.defaultValue.setBool(false);
    r.displayMin.setBool(false);
    r.displayMax.setBool(true);
    r.minimum.setBool(false);
    r.maximum.setBool(true);
    r.value = r.defaultValue;
    return r;
}

}  // namespace

void appendQuirkRecords(Parameters& params) {
    // Push order must stay QuirkParamTime through QuirkParamUnmasked, since those indices address
    // these records.
    params.records.push_back(doubleRecord("Quirk Time", "SXti", 3.0, 1.0, 100.0, ParamFlagNotAnimated));
    params.records.push_back(doubleRecord("Random Quirk", "SXrn", 0.0, 0.0, 100.0, ParamFlagScale));
    params.records.push_back(switchRecord("Increase Quirky", "SXic"));
    params.records.push_back(switchRecord("Unmasked", "SXmk"));
}
