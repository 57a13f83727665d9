// Failure injection and call counts for every suite function, by member name.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"

namespace testhost {

class Failures {
public:
    // From the `fromCall`-th matching call on (counted from 1), `function`
    // answers `status` without doing its work: on `count` calls, or on every
    // later one when `count` is 0. A property name narrows a property-suite
    // rule to calls about that property, and counts only those.
    // Unknown member names throw std::invalid_argument, to catch typos.
    void inject(const std::string& function, OfxStatus status, unsigned fromCall = 1,
                const std::string& property = {}, unsigned count = 0);
    void remove(const std::string& function);  // its rules; counts stay
    void clear();                              // rules and counts

    unsigned calls(const std::string& function) const;
    unsigned calls(const std::string& function, const std::string& property) const;
    unsigned failed(const std::string& function) const;  // calls a rule answered
    std::map<std::string, unsigned> allCalls() const;    // every function called, with its count
    // Calls through a null handle, which a host may crash on.
    unsigned misuses() const;
    unsigned misuses(const std::string& function) const;
    static std::vector<std::string> functions();         // every suite function, by member name
    void resetCounts();

    static bool known(const std::string& function);
    static bool isPropertyFunction(const std::string& function);

    // Suite side: counts the call; true when a rule answers it with *status.
    bool intercept(const char* function, const char* property, OfxStatus* status);
    void misused(const char* function);

private:
    struct Rule {
        std::string function;
        OfxStatus status;
        unsigned fromCall;
        std::string property;
        unsigned count;
        unsigned seen = 0;
    };
    using Counts = std::map<std::string, unsigned, std::less<>>;

    static void bump(Counts& counts, const char* key);
    static unsigned lookup(const Counts& counts, const std::string& key);

    mutable std::mutex mutex_;
    std::vector<Rule> rules_;
    Counts calls_, failed_, misuses_;
    std::map<std::string, Counts, std::less<>> propertyCalls_;
};

}  // namespace testhost
