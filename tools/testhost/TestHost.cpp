/*
 * Holds the host record, the suite switchboard and the state tests read, with one instance
 * registered as current through an atomic pointer so that plain C suite functions can reach it.
 * The constructor marks every table entry offered except the OpenGL render suite and claims the
 * current slot; the destructor gives the slot back only if it still holds it. A plug-in's
 * fetchSuite call lands in fetchSuiteEntry, which forwards to the current host; that host logs the
 * request, checks the offered flag, then returns the matching table.
 */
#include "tools/testhost/TestHost.h"

#include <stdexcept>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// Null when no host exists; suite lookups then find no host and fetchSuiteEntry returns null.
std::atomic<TestHost*> gCurrent{nullptr};

struct SuiteEntry {
    const char* name;
    int version;
    const void* (*table)();
};

// Never changes, so fetchSuite can search it outside the lock; the message suite has two rows, one
// per version.
const SuiteEntry kSuites[] = {
    {kOfxPropertySuite, 1, &propertySuiteV1},
    {kOfxImageEffectSuite, 1, &imageEffectSuiteV1},
    {kOfxParameterSuite, 1, &parameterSuiteV1},
    {kOfxMemorySuite, 1, &memorySuiteV1},
    {kOfxMultiThreadSuite, 1, &multiThreadSuiteV1},
    {kOfxMessageSuite, 1, &messageSuiteV1},
    {kOfxMessageSuite, 2, &messageSuiteV2},
    {kOfxProgressSuite, 1, &progressSuiteV1},
    {kOfxInteractSuite, 1, &interactSuiteV1},
    {kOfxImageEffectOpenGLRenderSuite, 1, &openGLRenderSuiteV1},
};

const void* fetchSuiteEntry(OfxPropertySetHandle, const char* suite, int version) {
    TestHost* host = TestHost::current();
    return host ? host->fetchSuite(suite, version) : nullptr;
}

}  // namespace

// ofx_ takes properties_'s handle, which works because properties_ is declared, and so built,
// before ofx_.
TestHost::TestHost() : ofx_{properties_.handle(), &fetchSuiteEntry} {
    for (const SuiteEntry& s : kSuites)
        offered_[{s.name, s.version}] = std::string(s.name) != kOfxImageEffectOpenGLRenderSuite;
    TestHost* expected = nullptr;
    if (!gCurrent.compare_exchange_strong(expected, this))
        throw std::logic_error("another TestHost is current");
}

TestHost::~TestHost() {
    TestHost* self = this;
    // Compare-exchange leaves the slot alone when some other host has become current.
    gCurrent.compare_exchange_strong(self, nullptr);
}

TestHost* TestHost::current() { return gCurrent.load(); }

void TestHost::setName(const std::string& name) {
    properties_.erase(kOfxPropName);
    properties_.setString(kOfxPropName, name);
}

void TestHost::clearName() { properties_.erase(kOfxPropName); }

void TestHost::withhold(const std::string& suite, int version) {
    std::lock_guard<std::mutex> lock(suitesMutex_);
    bool any = false;
    for (auto& entry : offered_)
        if (entry.first.first == suite && (version == -1 || entry.first.second == version)) {
            entry.second = false;
            any = true;
        }
    if (!any) throw std::invalid_argument("no suite \"" + suite + "\" v" + std::to_string(version));
}

void TestHost::offer(const std::string& suite, int version) {
    std::lock_guard<std::mutex> lock(suitesMutex_);
    bool any = false;
    for (auto& entry : offered_)
        if (entry.first.first == suite && (version == -1 || entry.first.second == version)) {
            entry.second = true;
            any = true;
        }
    if (!any) throw std::invalid_argument("no suite \"" + suite + "\" v" + std::to_string(version));
}

bool TestHost::offers(const std::string& suite, int version) const {
    std::lock_guard<std::mutex> lock(suitesMutex_);
    auto it = offered_.find({suite, version});
    return it != offered_.end() && it->second;
}

const void* TestHost::fetchSuite(const char* suite, int version) {
    const std::string name = suite ? suite : "";
    {
        std::lock_guard<std::mutex> lock(suitesMutex_);
        // Logged before the offered check, so withheld and unknown requests show in fetches() too;
        // a null name is logged as empty and never matches.
        fetches_.push_back({name, version});
        auto it = offered_.find({name, version});
        if (it == offered_.end() || !it->second) return nullptr;
    }
    for (const SuiteEntry& s : kSuites)
        if (name == s.name && version == s.version) return s.table();
    return nullptr;
}

std::vector<SuiteFetch> TestHost::fetches() const {
    std::lock_guard<std::mutex> lock(suitesMutex_);
    return fetches_;
}

void TestHost::clearFetches() {
    std::lock_guard<std::mutex> lock(suitesMutex_);
    fetches_.clear();
}

void TestHost::setFreshMemory(bool fresh) {
    memory_.setFresh(fresh);
    imageMemory_.cache().setFresh(fresh);
}

Effect& TestHost::createEffect(const std::string& context) {
    std::lock_guard<std::mutex> lock(effectsMutex_);
    // Held by unique_ptr so the returned reference stays valid when the vector reallocates.
    effects_.push_back(std::make_unique<Effect>(context));
    return *effects_.back();
}

}  // namespace testhost
