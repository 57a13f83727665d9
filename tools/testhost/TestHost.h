// The test host: the host record a plug-in's setHost receives, the suites it
// serves, and the state tests read back and script. Suite functions are plain
// C pointers, so one TestHost is current at a time.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/ofx/OfxCore.h"
#include "tools/testhost/BlockCache.h"
#include "tools/testhost/Effect.h"
#include "tools/testhost/Failures.h"
#include "tools/testhost/ImageLog.h"
#include "tools/testhost/ImageMemory.h"
#include "tools/testhost/MessageLog.h"
#include "tools/testhost/Mutexes.h"
#include "tools/testhost/ProgressLog.h"
#include "tools/testhost/PropertySet.h"
#include "tools/testhost/Threading.h"

namespace testhost {

struct SuiteFetch {
    std::string name;
    int version;
};

class TestHost {
public:
    TestHost();  // throws std::logic_error while another one is current
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    static TestHost* current();

    OfxHost* ofxHost() { return &ofx_; }
    PropertySet& properties() { return properties_; }
    void setName(const std::string& name);  // "OfxPropName"; absent until set
    void clearName();

    // Every suite this host has is offered except the OpenGL render suite.
    // A version of -1 means all versions; unknown names throw std::invalid_argument.
    void withhold(const std::string& suite, int version = -1);
    void offer(const std::string& suite, int version = -1);
    bool offers(const std::string& suite, int version) const;
    const void* fetchSuite(const char* suite, int version);  // what the plug-in gets
    std::vector<SuiteFetch> fetches() const;                 // every fetch, in order
    void clearFetches();

    Failures& failures() { return failures_; }
    BlockCache& memory() { return memory_; }
    ImageMemory& imageMemory() { return imageMemory_; }
    ImageLog& images() { return images_; }  // clips' images and textures handed out
    void setFreshMemory(bool fresh);  // both memory and image memory
    Threading& threading() { return threading_; }
    Mutexes& mutexes() { return mutexes_; }
    MessageLog& messages() { return messages_; }
    ProgressLog& progress() { return progress_; }
    void setAbort(int value) { abort_ = value; }
    int abortValue() const { return abort_; }

    // An effect the host owns until it dies; an empty context makes a descriptor.
    Effect& createEffect(const std::string& context = {});

private:
    PropertySet properties_;
    OfxHost ofx_;
    Failures failures_;
    mutable std::mutex suitesMutex_;
    std::map<std::pair<std::string, int>, bool> offered_;
    std::vector<SuiteFetch> fetches_;
    BlockCache memory_;
    ImageMemory imageMemory_;
    ImageLog images_;
    MessageLog messages_;
    ProgressLog progress_;
    Mutexes mutexes_;
    std::atomic<int> abort_{0};
    std::mutex effectsMutex_;
    std::vector<std::unique_ptr<Effect>> effects_;
    Threading threading_;  // last, so its workers stop first
};

}  // namespace testhost
