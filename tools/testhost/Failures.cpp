/*
 * Keeps the failure rules and call tallies that the suites consult on each call, all behind one
 * mutex. The suite side calls intercept, which bumps the per-function tally and, for calls made
 * with a property, a per-property tally, then walks the rules in insertion order and lets the
 * first one in range set the status. Test code adds rules with inject and reads tallies with
 * calls, failed and misuses. It wipes either rules and tallies together (clear) or just the
 * tallies and each rule's seen count (resetCounts). Function names are checked against two fixed
 * tables, so a misspelt name throws instead of never matching.
 */
#include "tools/testhost/Failures.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testhost {
namespace {

// Member names of the property suite; only these accept a property name in inject and in the
// two-argument calls.
const char* const kPropertyFunctions[] = {
    "propSetPointer",  "propSetString",  "propSetDouble",  "propSetInt",
    "propSetPointerN", "propSetStringN", "propSetDoubleN", "propSetIntN",
    "propGetPointer",  "propGetString",  "propGetDouble",  "propGetInt",
    "propGetPointerN", "propGetStringN", "propGetDoubleN", "propGetIntN",
    "propReset",       "propGetDimension"};

// Every other suite member name a rule or count may use; together with kPropertyFunctions it makes
// up the whole list that functions() returns.
const char* const kOtherFunctions[] = {
    // image-effect suite
    "getPropertySet", "getParamSet", "clipDefine", "clipGetHandle", "clipGetPropertySet",
    "clipGetImage", "clipReleaseImage", "clipGetRegionOfDefinition", "abort",
    "imageMemoryAlloc", "imageMemoryFree", "imageMemoryLock", "imageMemoryUnlock",
    // parameter suite
    "paramDefine", "paramGetHandle", "paramSetGetPropertySet", "paramGetPropertySet",
    "paramGetValue", "paramGetValueAtTime", "paramGetDerivative", "paramGetIntegral",
    "paramSetValue", "paramSetValueAtTime", "paramGetNumKeys", "paramGetKeyTime",
    "paramGetKeyIndex", "paramDeleteKey", "paramDeleteAllKeys", "paramCopy",
    "paramEditBegin", "paramEditEnd",
    // memory suite
    "memoryAlloc", "memoryFree",
    // multithread suite
    "multiThread", "multiThreadNumCPUs", "multiThreadIndex", "multiThreadIsSpawnedThread",
    "mutexCreate", "mutexDestroy", "mutexLock", "mutexUnLock", "mutexTryLock",
    // message suites (v1 and v2 share "message")
    "message", "setPersistentMessage", "clearPersistentMessage",
    // progress suite
    "progressStart", "progressUpdate", "progressEnd",
    // interact and OpenGL render suites
    "interactSwapBuffers", "interactRedraw", "interactGetPropertySet",
    "clipLoadTexture", "clipFreeTexture", "flushResources"};

// Linear search over a fixed table; std::find compares each const char* with the std::string
// through std::string's operator==, so text is compared, not pointers.
template <size_t N>
bool contains(const char* const (&names)[N], const std::string& name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

bool Failures::isPropertyFunction(const std::string& function) {
    return contains(kPropertyFunctions, function);
}

bool Failures::known(const std::string& function) {
    return isPropertyFunction(function) || contains(kOtherFunctions, function);
}

void Failures::inject(const std::string& function, OfxStatus status, unsigned fromCall,
                      const std::string& property, unsigned count) {
    // Both checks run before the lock is taken, so a rejected rule leaves the rule list untouched.
    if (!known(function)) throw std::invalid_argument("no suite function \"" + function + "\"");
    if (!property.empty() && !isPropertyFunction(function))
        throw std::invalid_argument("\"" + function + "\" takes no property name");
    std::lock_guard<std::mutex> lock(mutex_);
    // A fromCall of 0 is raised to 1, so inject(f, s, 0) fires from the first call just as
    // inject(f, s, 1) does; several rules for one function may coexist.
    rules_.push_back({function, status, std::max(fromCall, 1u), property, count});
}

// Drops every rule for the function, whatever its property; the tallies and other functions' rules
// stay.
void Failures::remove(const std::string& function) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.erase(std::remove_if(rules_.begin(), rules_.end(),
                                [&](const Rule& r) { return r.function == function; }),
                 rules_.end());
}

void Failures::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.clear();
    calls_.clear();
    failed_.clear();
    misuses_.clear();
    propertyCalls_.clear();
}

// Rules stay but each restarts its seen count, so a rule with fromCall 3 fires again on the third
// matching call after this.
void Failures::resetCounts() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    failed_.clear();
    misuses_.clear();
    propertyCalls_.clear();
    for (Rule& rule : rules_) rule.seen = 0;
}

// Counts uses std::less<>, so find takes the const char* without building a string; only a key not
// yet present allocates one through emplace.
void Failures::bump(Counts& counts, const char* key) {
    auto it = counts.find(key);
    if (it == counts.end()) it = counts.emplace(key, 0).first;
    ++it->second;
}

unsigned Failures::lookup(const Counts& counts, const std::string& key) {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

unsigned Failures::calls(const std::string& function) const {
    if (!known(function)) throw std::invalid_argument("no suite function \"" + function + "\"");
    std::lock_guard<std::mutex> lock(mutex_);
    return lookup(calls_, function);
}

// Only property-suite functions qualify; one that never ran with that property answers 0 instead
// of throwing.
unsigned Failures::calls(const std::string& function, const std::string& property) const {
    if (!isPropertyFunction(function))
        throw std::invalid_argument("\"" + function + "\" takes no property name");
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = propertyCalls_.find(function);
    return it == propertyCalls_.end() ? 0 : lookup(it->second, property);
}

unsigned Failures::failed(const std::string& function) const {
    if (!known(function)) throw std::invalid_argument("no suite function \"" + function + "\"");
    std::lock_guard<std::mutex> lock(mutex_);
    return lookup(failed_, function);
}

// Sum of every function's misuse tally.
unsigned Failures::misuses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned total = 0;
    for (const auto& [function, count] : misuses_) total += count;
    return total;
}

unsigned Failures::misuses(const std::string& function) const {
    if (!known(function)) throw std::invalid_argument("no suite function \"" + function + "\"");
    std::lock_guard<std::mutex> lock(mutex_);
    return lookup(misuses_, function);
}

// Suite side: notes a call through a null handle under the function's name; unlike intercept it
// leaves calls_ alone.
void Failures::misused(const char* function) {
    std::lock_guard<std::mutex> lock(mutex_);
    bump(misuses_, function);
}

// Copies into a map with the default comparator, so callers get a plain std::map in name order.
std::map<std::string, unsigned> Failures::allCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

// Property-suite names first, then the others, each in table order; the vector is built afresh on
// every call.
std::vector<std::string> Failures::functions() {
    std::vector<std::string> names(std::begin(kPropertyFunctions), std::end(kPropertyFunctions));
    names.insert(names.end(), std::begin(kOtherFunctions), std::end(kOtherFunctions));
    return names;
}

bool Failures::intercept(const char* function, const char* property, OfxStatus* status) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The call is counted before any rule is looked at, so calls() includes calls that a rule
    // answered.
    bump(calls_, function);
    // Per-property tallies exist only for calls made with a property name; a null property is
    // counted only in calls_.
    if (property) {
        auto it = propertyCalls_.find(function);
        if (it == propertyCalls_.end()) it = propertyCalls_.emplace(function, Counts{}).first;
        bump(it->second, property);
    }
    bool fired = false;
    for (Rule& rule : rules_) {
        if (rule.function != function) continue;
        // A rule tied to a property skips calls about other properties and calls without one, and
        // those calls do not advance its seen count.
        if (!rule.property.empty() && (!property || rule.property != property)) continue;
        // Every matching rule counts the call, so each one's "Nth" is its own.
        ++rule.seen;
        // Example: with fromCall 3 and count 2, seen 3 fires (0 < 2), seen 4 fires (1 < 2) and
        // seen 5 does not (2 < 2 fails); with count 0, every call from seen 3 on fires.
        const bool inRange = rule.seen >= rule.fromCall && (rule.count == 0 || rule.seen - rule.fromCall < rule.count);
        // Only the first in-range rule in insertion order sets the status, though later matching
        // rules still advanced their seen counts above.
        if (inRange && !fired) {
            *status = rule.status;
            fired = true;
        }
    }
    // failed counts each answered call once, however many rules were in range.
    if (fired) bump(failed_, function);
    return fired;
}

}  // namespace testhost
