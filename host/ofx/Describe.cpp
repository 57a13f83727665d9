// The describe actions: the plug-in's own properties, then its clips and the
// definition of every parameter record on the page "Main".
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Parameters.h"
#include "host/ofx/PropertySetter.h"

namespace ZQ::Host::OFX {

using Param::ParamRecord;

OfxStatus Host::describe() {
    PropertySetter setter(propertySuite);
    // Strict checking is off for the whole describe action.
    setter.throwOnError = false;
    const OfxStatus status = imageEffectSuite->getPropertySet(effect, &setter.handle);
    // Without the effect's property set nothing can be described, so this failure throws and
    // dispatchAction returns its status.
    if (status != kOfxStatOK) throw Error(status);

    setter.setInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, 0, 1);
    setter.setInt(kOfxImageEffectPropMultipleClipDepths, 0, 1);
    if (wantsTemporalClipAccess()) setter.setInt(kOfxImageEffectPropTemporalClipAccess, 0, 1);

    bool openGL = false;
    // OpenGL is advertised only if the suite was fetched, the effect supports it, and the host's
    // own property reads "true". An unreadable property counts as "false".
    if (openGLRenderSuite && supportsOpenGLRender()) {
        std::string supported;
        if (!hostString(kOfxImageEffectPropOpenGLRenderSupported, &supported)) supported = "false";
        openGL = supported == "true";
    }
    if (openGL) setter.setString(kOfxImageEffectPropOpenGLRenderSupported, 0, "true");

    const bool deep = supportsDeepColour();
    // Byte is always index 0. Deep colour adds short and float at indices 1 and 2.
    setter.setString(kOfxImageEffectPropSupportedPixelDepths, 0, kOfxBitDepthByte);
    if (deep) {
        setter.setString(kOfxImageEffectPropSupportedPixelDepths, 1, kOfxBitDepthShort);
        setter.setString(kOfxImageEffectPropSupportedPixelDepths, 2, kOfxBitDepthFloat);
    }
    if (openGL) {
        // The OpenGL depth list also carries half, between short and float, when deep colour is
        // supported.
        setter.setString(kOfxOpenGLPropPixelDepth, 0, kOfxBitDepthByte);
        if (deep) {
            setter.setString(kOfxOpenGLPropPixelDepth, 1, kOfxBitDepthShort);
            setter.setString(kOfxOpenGLPropPixelDepth, 2, kOfxBitDepthHalf);
            setter.setString(kOfxOpenGLPropPixelDepth, 3, kOfxBitDepthFloat);
        }
    }

    const char* label = pluginLabel();
    setter.setString(kOfxPropLabel, 0, label);
    setter.setString(kOfxPropShortLabel, 0, label);
    setter.setString(kOfxPropLongLabel, 0, label);
    setter.setString(kOfxPropPluginDescription, 0, pluginDescription());
    setter.setString(kOfxImageEffectPluginPropGrouping, 0, makerName());
    if (const char* versionLabel = pluginVersionLabel()) setter.setString(kOfxPropVersionLabel, 0, versionLabel);

    // pluginVersion may leave the array untouched, so it starts at zeros.
    int32_t version[4] = {0, 0, 0, 0};
    pluginVersion(version);
    int count = 0;
    // count is one past the last non-zero entry. Trailing zeros are dropped and inner ones kept:
    // {2, 0, 1, 0} gives count 3 and sends 2, 0, 1.
    for (int i = 0; i < 4; ++i)
        if (version[i] != 0) count = i + 1;
    // An all-zero version sets no version property at all. This call goes straight to the suite,
    // and its status is not checked.
    if (count > 0) {
        int values[4] = {version[0], version[1], version[2], version[3]};
        propertySuite->propSetIntN(setter.handle, kOfxPropVersion, count, values);
    }

    // Both the filter and general contexts are offered. describeInContext uses namesGeneralContext
    // to decide which of the two it is in.
    setter.setString(kOfxImageEffectPropSupportedContexts, 0, kOfxImageEffectContextFilter);
    setter.setString(kOfxImageEffectPropSupportedContexts, 1, kOfxImageEffectContextGeneral);
    setter.setString(kOfxImageEffectPluginRenderThreadSafety, 0, kOfxImageEffectRenderFullySafe);
    setter.setInt(kOfxImageEffectPluginPropHostFrameThreading, 0, 0);
    return kOfxStatOK;
}

namespace {

// The double type of a one-dimensional double; X and Y also end the
// action's strict property checking.
void setDoubleType(PropertySetter& setter, uint32_t flags) {
    using namespace Param;
    // The first matching flag wins, in the order angle, scale, time, absolute time, X/Y; when X
    // and Y are both set, X is used.
    if (flags & ParamFlagAngle) {
        setter.setString(kOfxParamPropDoubleType, 0, kOfxParamDoubleTypeAngle);
    } else if (flags & ParamFlagScale) {
        setter.setString(kOfxParamPropDoubleType, 0, kOfxParamDoubleTypeScale);
    } else if (flags & ParamFlagTime) {
        setter.setString(kOfxParamPropDoubleType, 0, kOfxParamDoubleTypeTime);
    } else if (flags & ParamFlagAbsoluteTime) {
        setter.setString(kOfxParamPropDoubleType, 0, kOfxParamDoubleTypeAbsoluteTime);
    } else if (flags & (ParamFlagX | ParamFlagY)) {
        setter.setString(kOfxParamPropDoubleType, 0, (flags & ParamFlagX) ? kOfxParamDoubleTypeX : kOfxParamDoubleTypeY);
        // Strict checking is dropped before the coordinate-system property. The setter is shared,
        // so it stays off for everything set on it afterwards.
        setter.throwOnError = false;
        setter.setString(kOfxParamPropDefaultCoordinateSystem, 0, kOfxParamCoordinatesCanonical);
    } else {
        setter.setString(kOfxParamPropDoubleType, 0, kOfxParamDoubleTypePlain);
    }
}

void setDouble2DType(PropertySetter& setter, const ParamRecord& record) {
    // A range counts as absolute only when the minimum is exactly (0, 0) and the maximum exactly
    // (1, 1). For example, min (0, 0) and max (1, 1) with the scale flag give
    // NormalisedXYAbsolute; without the flag they give XYAbsolute.
    const bool absolute = record.minimum.getDouble(0) == 0.0 && record.minimum.getDouble(1) == 0.0 &&
                          record.maximum.getDouble(0) == 1.0 && record.maximum.getDouble(1) == 1.0;
    if (record.flags & Param::ParamFlagScale) {
        setter.setString(kOfxParamPropDoubleType, 0,
                         absolute ? kOfxParamDoubleTypeNormalisedXYAbsolute : kOfxParamDoubleTypeNormalisedXY);
    } else {
        setter.setString(kOfxParamPropDoubleType, 0, absolute ? kOfxParamDoubleTypeXYAbsolute : kOfxParamDoubleTypeXY);
        setter.setString(kOfxParamPropDefaultCoordinateSystem, 0, kOfxParamCoordinatesNormalised);
    }
}

void setRange(PropertySetter& setter, const ParamRecord& r, bool asDouble) {
    // names and blocks pair up index by index: default, min, max, display min, display max. Only
    // component 0 of each block is sent.
    const char* names[5] = {kOfxParamPropDefault, kOfxParamPropMin, kOfxParamPropMax, kOfxParamPropDisplayMin,
                            kOfxParamPropDisplayMax};
    const Param::ParamValue* blocks[5] = {&r.defaultValue, &r.minimum, &r.maximum, &r.displayMin, &r.displayMax};
    for (int i = 0; i < 5; ++i) {
        if (asDouble)
            setter.setDouble(names[i], 0, blocks[i]->getDouble());
        else
            setter.setInt(names[i], 0, blocks[i]->getInt());
    }
}

void setFlagProperties(PropertySetter& setter, uint32_t flags) {
    using namespace Param;
    // Each flag sets one property away from its host default, and unset flags leave the default
    // alone. NotifyChange and PluginMayWrite both turn on plugin-may-write.
    if (flags & ParamFlagDisabled) setter.setInt(kOfxParamPropEnabled, 0, 0);
    if (flags & ParamFlagSecret) setter.setInt(kOfxParamPropSecret, 0, 1);
    if (flags & ParamFlagNotAnimated) setter.setInt(kOfxParamPropAnimates, 0, 0);
    if (flags & (ParamFlagNotifyChange | ParamFlagPluginMayWrite)) setter.setInt(kOfxParamPropPluginMayWrite, 0, 1);
    if (flags & ParamFlagNoUndo) setter.setInt(kOfxParamPropCanUndo, 0, 0);
    if (flags & ParamFlagNoEvaluate) setter.setInt(kOfxParamPropEvaluateOnChange, 0, 0);
    if (flags & ParamFlagNotPersistent) setter.setInt(kOfxParamPropPersistant, 0, 0);
}

}  // namespace

OfxStatus Host::describeInContext() {
    using namespace Param;
    PropertySetter setter(propertySuite);

    // Extra clip records become clips only in the general context.
    const bool general = namesGeneralContext(inArgs);
    const bool temporal = wantsTemporalClipAccess();

    // A clip the host refused to define leaves no handle to describe it on.
    setter.handle = nullptr;
    imageEffectSuite->clipDefine(effect, "Output", &setter.handle);
    if (setter.handle) {
        setter.setString(kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);
        // Output offers RGBA, plus Alpha only when the whole effect supports alpha.
        if (supportsAlphaComponents()) setter.setString(kOfxImageEffectPropSupportedComponents, 1, kOfxImageComponentAlpha);
    }

    setter.handle = nullptr;
    imageEffectSuite->clipDefine(effect, "Source", &setter.handle);
    if (setter.handle) {
        setter.setString(kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);
        // Source asks about alpha as clip 0.
        if (supportsAlphaComponents() || clipSupportsAlpha(0))
            setter.setString(kOfxImageEffectPropSupportedComponents, 1, kOfxImageComponentAlpha);
        if (temporal) setter.setInt(kOfxImageEffectPropTemporalClipAccess, 0, 1);
    }

    // The effect creates and fills the records here; the unique_ptr owns them until the action
    // ends.
    std::unique_ptr<Parameters> params(createParameters());
    describeParameters(*params);
    const std::vector<ParamRecord>& records = params->records;

    if (general) {
        for (size_t i = 0; i < records.size(); ++i) {
            const ParamRecord& record = records[i];
            if (record.type != ParamTypeClip) continue;
            setter.handle = nullptr;
            imageEffectSuite->clipDefine(effect, ofxParamName(paramDescriptors, record).c_str(), &setter.handle);
            if (!setter.handle) continue;
            setter.setString(kOfxPropLabel, 0,
                             paramLabel(paramDescriptors, record, params->rowColumnHost).c_str());
            setter.setString(kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);
            // Extra clips are asked about by record index plus one, not by their count among
            // clips: a clip record at index 3 asks clipSupportsAlpha(4).
            if (supportsAlphaComponents() || clipSupportsAlpha(static_cast<int>(i + 1)))
                setter.setString(kOfxImageEffectPropSupportedComponents, 1, kOfxImageComponentAlpha);
            // Every extra clip is optional, so the host may leave it unconnected.
            setter.setInt(kOfxImageClipPropOptional, 0, 1);
            if (temporal) setter.setInt(kOfxImageEffectPropTemporalClipAccess, 0, 1);
        }
    }

    // paramSet is cleared first, so a getParamSet that fails leaves it null and the action still
    // succeeds with only the clips described.
    paramSet = nullptr;
    imageEffectSuite->getParamSet(effect, &paramSet);
    if (!paramSet) return kOfxStatOK;  // nowhere to define parameters

    // groups is a stack of the names of the open groups; each parameter's parent is the innermost
    // open group. For the records Group A, x, GroupEnd, y, x gets parent A and y gets none.
    std::deque<std::string> groups;
    std::vector<std::string> pageChildren;
    const bool rowColumn = params->rowColumnHost;
    for (const ParamRecord& record : records) {
        if (!shouldDescribeParam(record)) continue;
        // parent is read before the switch pushes a group, so a group is never its own parent.
        const std::string parent = groups.empty() ? std::string() : groups.back();
        setter.handle = nullptr;
        const std::string name = ofxParamName(paramDescriptors, record);
        // A definition the host refused leaves no handle: its properties are skipped,
        // not set on a null handle.
        auto define = [&](const char* type) {
            parameterSuite->paramDefine(paramSet, type, name.c_str(), &setter.handle);
            return setter.handle != nullptr;
        };

        switch (record.type) {
        case ParamTypeInteger:
            if (!define(kOfxParamTypeInteger)) break;
            setRange(setter, record, false);
            break;
        case ParamTypeDouble:
            if (!define(kOfxParamTypeDouble)) break;
            setDoubleType(setter, record.flags);
            setRange(setter, record, true);
            setter.setInt(kOfxParamPropDigits, 0, 2);
            break;
        case ParamTypeBoolean:
            if (!define(kOfxParamTypeBoolean)) break;
            setter.setInt(kOfxParamPropDefault, 0, record.defaultValue.getBool() ? 1 : 0);
            break;
        case ParamTypeString:
        case ParamTypeStringAlt:
            if (!define(kOfxParamTypeString)) break;
            setter.setString(kOfxParamPropDefault, 0, record.defaultValue.text.c_str());
            setter.setString(kOfxParamPropStringMode, 0, kOfxParamStringIsSingleLine);
            break;
        case ParamTypeChoice:
            if (!define(kOfxParamTypeChoice)) break;
            setter.setInt(kOfxParamPropDefault, 0, record.defaultValue.getInt());
            setter.setStringArray(kOfxParamPropChoiceOption, record.options);
            break;
        case ParamTypeRgb:
            if (!define(kOfxParamTypeRGB)) break;
            for (int c = 0; c < 3; ++c) setter.setDouble(kOfxParamPropDefault, c, record.defaultValue.getDouble(c));
            break;
        case ParamTypeDouble2D:
            if (!define(kOfxParamTypeDouble2D)) break;
            setDouble2DType(setter, record);
            setter.setDouble(kOfxParamPropDefault, 0, 0.0);
            setter.setDouble(kOfxParamPropDefault, 1, 0.0);
            break;
        case ParamTypeGroup:
            // Hosts that use rows and columns get no groups: groups are neither defined nor
            // tracked there, so no parameter gets a parent.
            if (rowColumn) break;
            if (define(kOfxParamTypeGroup))
                setter.setInt(kOfxParamPropGroupOpen, 0, (record.flags & ParamFlagGroupOpen) ? 1 : 0);
            // The name is pushed even when the host refused the group. Its members still name it
            // as parent, and the matching GroupEnd pops it.
            groups.push_back(name);
            break;
        case ParamTypeGroupEnd:
            // An unmatched GroupEnd finds an empty stack and is ignored.
            if (!rowColumn && !groups.empty()) groups.pop_back();
            break;
        case ParamTypePushButton:
            define(kOfxParamTypePushButton);
            break;
        // Other record types define nothing; the null handle makes the loop skip them.
        default:
            break;
        }
        // A refused definition, a GroupEnd, a group on a row-column host and an unknown type all
        // leave the handle null and get no common properties.
        if (!setter.handle) continue;

        // From here on, the setter's strict checking is off for the common properties and for
        // every later record.
        setter.throwOnError = false;
        if (const char* hint = paramHint(paramDescriptors, record)) setter.setString(kOfxParamPropHint, 0, hint);
        setter.setString(kOfxParamPropScriptName, 0, name.c_str());
        setter.setString(kOfxPropLabel, 0, paramLabel(paramDescriptors, record, rowColumn).c_str());
        setFlagProperties(setter, record.flags);
        if (!parent.empty()) setter.setString(kOfxParamPropParent, 0, parent.c_str());
        // Group records are not page children. Every other defined parameter is, in record order,
        // including those inside groups.
        if (record.type != ParamTypeGroup) pageChildren.push_back(name);
    }

    setter.handle = nullptr;
    // The page is defined last, so it can list all the children gathered above.
    parameterSuite->paramDefine(paramSet, kOfxParamTypePage, "Main", &setter.handle);
    if (setter.handle) setter.setStringArray(kOfxParamPropPageChild, pageChildren);
    return kOfxStatOK;
}

}  // namespace ZQ::Host::OFX
