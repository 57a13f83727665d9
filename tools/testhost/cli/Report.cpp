/*
 * Prints a plug-in's description as indented label and value lines. values turns any property,
 * whatever its type, into comma-separated text, and line prints only non-empty text, so an absent
 * property leaves no line. printPlugin and printClipsAndParameters build their lines from these,
 * and printMessages empties the host's message list after printing it.
 */
#include "tools/testhost/cli/Report.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testhost/Param.h"

namespace cli {
namespace {

// Every value of a property, comma-separated; empty when absent.
std::string values(testhost::PropertySet& set, const std::string& name) {
    if (!set.has(name)) return "";
    std::ostringstream out;
    // A name that is present with dimension 0 also gives empty text.
    const int n = set.dimension(name);
    for (int i = 0; i < n; ++i) {
        if (i) out << ", ";
        switch (set.type(name)) {
        case testhost::PropType::String: out << set.getString(name, i); break;
        case testhost::PropType::Double: out << set.getDouble(name, i); break;
        case testhost::PropType::Int: out << set.getInt(name, i); break;
        case testhost::PropType::Pointer: out << set.getPointer(name, i); break;
        }
    }
    return out.str();
}

// The label is padded to 14 columns so the values line up.
void line(const char* what, const std::string& value) {
    if (!value.empty()) std::printf("    %-14s %s\n", what, value.c_str());
}

}  // namespace

void printPlugin(testhost::PropertySet& p) {
    line("label", values(p, "OfxPropLabel"));
    line("description", values(p, "OfxPropPluginDescription"));
    line("grouping", values(p, "OfxImageEffectPluginPropGrouping"));
    // The version label is appended in brackets only when present; with a label and no version the
    // line still prints, as " (label)".
    line("version", values(p, "OfxPropVersion") + (p.has("OfxPropVersionLabel") ? " (" + values(p, "OfxPropVersionLabel") + ")" : ""));
    line("contexts", values(p, "OfxImageEffectPropSupportedContexts"));
    line("depths", values(p, "OfxImageEffectPropSupportedPixelDepths"));
    line("threading", values(p, "OfxImageEffectPluginRenderThreadSafety"));
}

void printClipsAndParameters(testhost::Effect& effect) {
    for (const std::string& name : effect.clipNames())
        line("clip", name + ": " + values(effect.clip(name)->properties(), "OfxImageEffectPropSupportedComponents"));
    testhost::ParamSet& params = effect.params();
    for (const std::string& name : params.names()) {
        testhost::PropertySet& p = params.param(name)->properties();
        std::string text = name + " (" + params.param(name)->type() + ")";
        if (p.has("OfxPropLabel")) text += " \"" + values(p, "OfxPropLabel") + "\"";
        if (p.has("OfxParamPropDefault")) text += " default " + values(p, "OfxParamPropDefault");
        // The range is shown when a minimum is present, with the maximum read alongside.
        if (p.has("OfxParamPropMin")) text += ", range " + values(p, "OfxParamPropMin") + " to " + values(p, "OfxParamPropMax");
        if (p.has("OfxParamPropPageChild")) text += ": " + values(p, "OfxParamPropPageChild");
        line("parameter", text);
    }
}

void printMessages(testhost::TestHost& host) {
    for (const testhost::Message& m : host.messages().all())
        std::printf("    message (suite v%d) %s: %s\n", m.suiteVersion, m.type.c_str(), m.text.c_str());
    // Cleared after printing, so each message is printed once.
    host.messages().clear();
}

}  // namespace cli
