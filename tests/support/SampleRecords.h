// Parameter records and a descriptor table that cover every kind of record
// the describe action handles, shared by the test effect and its tests.
#pragma once

#include <string>
#include <vector>

#include "host/ofx/ParamDescriptor.h"
#include "host/param/ParamRecord.h"

namespace support {

using ZQ::Host::Param::fourCC;
using ZQ::Host::Param::ParamRecord;

// Rows follow the codes used by representativeRecords below; the all-zero, all-null row sits
// before the last row, so "Tcnt", the code of the "Second input" clip, appears only past that row.
inline const ZQ::Host::OFX::ParamDescriptor kSampleDescriptors[] = {
    {fourCC("Tint"), "count", "Count label", "Cnt", "How many"},
    {fourCC("Tlok"), "look", nullptr, nullptr, nullptr},
    {fourCC("Tgai"), "gain", nullptr, "Gain (rc)", nullptr},
    // Two rows for one code: the name comes from the first row that has one,
    // the hint only from the first row.
    {fourCC("Tcap"), nullptr, nullptr, nullptr, "Shown under the picture"},
    {fourCC("Tcap"), "caption", "Caption label", nullptr, "never read"},
    {fourCC("Tmat"), "matte", "Matte input", nullptr, nullptr},
    {fourCC("Tmod"), "mode", nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
    {fourCC("Tcnt"), "afterTheEnd", nullptr, nullptr, nullptr},
};

// Sets only type, name, code and flags; every other field keeps ParamRecord's own defaults, and
// code and flags default to 0.
inline ParamRecord record(int type, const std::string& name, uint32_t code = 0, uint32_t flags = 0) {
    ParamRecord r;
    r.type = type;
    r.name = name;
    r.code = code;
    r.flags = flags;
    return r;
}

// The display range can be narrower than the full range, as in Gain's 0 to 1 inside 0 to 2.
inline ParamRecord doubleRecord(const std::string& name, uint32_t code, uint32_t flags, double value, double min,
                                double max, double displayMin, double displayMax) {
    ParamRecord r = record(ZQ::Host::Param::ParamTypeDouble, name, code, flags);
    r.defaultValue.setDouble(value);
    r.minimum.setDouble(min);
    r.maximum.setDouble(max);
    r.displayMin.setDouble(displayMin);
    r.displayMax.setDouble(displayMax);
    // The current value starts as a copy of the default, so Gain below starts at 0.5.
    r.value = r.defaultValue;
    return r;
}

// Every record type, groups with and without children, a choice with options.
inline std::vector<ParamRecord> representativeRecords() {
    using namespace ZQ::Host::Param;
    std::vector<ParamRecord> rs;
    // Default 3 sits inside both the full range 0 to 10 and the narrower display range 1 to 5;
    // flags combine with bitwise or.
    ParamRecord count = record(ParamTypeInteger, "Count", fourCC("Tint"), ParamFlagDisabled | ParamFlagNoUndo);
    count.defaultValue.setInt(3);
    count.minimum.setInt(0);
    count.maximum.setInt(10);
    count.displayMin.setInt(1);
    count.displayMax.setInt(5);
    rs.push_back(count);
    // Opens a group that "End of look" closes, so Gain, Invert and Mode lie inside it.
    rs.push_back(record(ParamTypeGroup, "Look", fourCC("Tlok"), ParamFlagGroupOpen));
    rs.push_back(doubleRecord("Gain", fourCC("Tgai"), ParamFlagScale, 0.5, 0.0, 2.0, 0.0, 1.0));
    // Invert has code 0, the same code as the table's all-null row, and is the only record here
    // with a non-default bool.
    ParamRecord invert = record(ParamTypeBoolean, "Invert", 0, ParamFlagNotAnimated | ParamFlagSecret);
    invert.defaultValue.setBool(true);
    rs.push_back(invert);
    ParamRecord mode = record(ParamTypeChoice, "Mode", fourCC("Tmod"), ParamFlagNotifyChange);
    // The default 1 is an index into these three options.
    mode.options = {"Add", "Screen", "Multiply"};
    mode.defaultValue.setInt(1);
    rs.push_back(mode);
    rs.push_back(record(ParamTypeGroupEnd, "End of look"));
    ParamRecord caption =
        record(ParamTypeString, "Caption", fourCC("Tcap"), ParamFlagNoEvaluate | ParamFlagNotPersistent);
    // The default text contains literal double quotes.
    caption.defaultValue.text = "say \"hi\"";
    rs.push_back(caption);
    // Uses the second string type, with no code and no flags.
    ParamRecord note = record(ParamTypeStringAlt, "Note");
    note.defaultValue.text = "n";
    rs.push_back(note);
    ParamRecord tint = record(ParamTypeRgb, "Tint", 0, ParamFlagPluginMayWrite);
    tint.defaultValue.setRgb({1.0, 0.5, 0.25});
    rs.push_back(tint);
    // Centre sets a 2D range and default but no display range.
    ParamRecord centre = record(ParamTypeDouble2D, "Centre", 0, ParamFlagScale);
    centre.minimum.setDouble2D({0.0, 0.0});
    centre.maximum.setDouble2D({1.0, 1.0});
    centre.defaultValue.setDouble2D({0.3, 0.4});
    rs.push_back(centre);
    rs.push_back(record(ParamTypeClip, "Matte", fourCC("Tmat"), ParamFlagNotifyChange));
    rs.push_back(record(ParamTypeReserved, "Spare"));
    rs.push_back(record(ParamTypePushButton, "Reset"));
    // A group closed at once, so it has no children.
    rs.push_back(record(ParamTypeGroup, "Empty"));
    rs.push_back(record(ParamTypeGroupEnd, "End of empty"));
    // A group end with no open group left, so opens and ends do not balance.
    rs.push_back(record(ParamTypeGroupEnd, "Unbalanced end"));
    // Its code "Tcnt" matches only the table row after the zero row.
    rs.push_back(record(ParamTypeClip, "Second input", fourCC("Tcnt")));
    return rs;
}

}  // namespace support
