// A property set in memory with the property suite's rules.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "host/ofx/OfxCore.h"

namespace testhost {

// Same order as PropertySet::Values' alternatives.
enum class PropType { Pointer, String, Double, Int };

const char* typeName(PropType type);

// One property-suite set call, as the plug-in made it.
struct SetCall {
    std::string name;
    int index;  // -1 for the N setters
    int count;  // 1, or the N setters' count
    PropType type;
    OfxStatus status;
};

// Thrown by the C++ accessors; the suite answers statuses instead.
struct PropertyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PropertySet {
public:
    using Values = std::variant<std::vector<void*>, std::vector<std::string>,
                                std::vector<double>, std::vector<int>>;

    PropertySet();
    ~PropertySet();
    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;

    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
    // Null unless `h` is a live set.
    static PropertySet* fromHandle(OfxPropertySetHandle h);

    // Suite rules; T is void*, std::string, double or int (a boolean is an int).
    template <class T> OfxStatus setAt(const char* name, int index, T value);
    template <class T> OfxStatus setAll(const char* name, std::vector<T> values);
    // `out` points into storage that stays put until the property changes.
    template <class T> OfxStatus getAt(const char* name, int index, const T*& out) const;
    template <class T> OfxStatus getFirst(const char* name, int count, const T*& out) const;
    OfxStatus reset(const char* name);
    OfxStatus getDimension(const char* name, int* count) const;

    // Accessors for tests; they throw PropertyError where the suite answers a status.
    void setInt(const std::string& name, int value, int index = 0);
    void setDouble(const std::string& name, double value, int index = 0);
    void setString(const std::string& name, const std::string& value, int index = 0);
    void setPointer(const std::string& name, void* value, int index = 0);
    void setInts(const std::string& name, std::vector<int> values);
    void setDoubles(const std::string& name, std::vector<double> values);
    void setStrings(const std::string& name, std::vector<std::string> values);
    void setPointers(const std::string& name, std::vector<void*> values);

    int getInt(const std::string& name, int index = 0) const;
    double getDouble(const std::string& name, int index = 0) const;
    std::string getString(const std::string& name, int index = 0) const;
    void* getPointer(const std::string& name, int index = 0) const;
    std::vector<int> ints(const std::string& name) const;
    std::vector<double> doubles(const std::string& name) const;
    std::vector<std::string> strings(const std::string& name) const;
    std::vector<void*> pointers(const std::string& name) const;

    bool has(const std::string& name) const;
    int dimension(const std::string& name) const;
    PropType type(const std::string& name) const;
    const std::vector<std::string>& names() const { return order_; }  // insertion order
    void erase(const std::string& name);

    // Set calls that came through the property suite, in order.
    void logSet(SetCall call) { setLog_.push_back(std::move(call)); }
    const std::vector<SetCall>& setLog() const { return setLog_; }
    void clearSetLog() { setLog_.clear(); }

private:
    template <class T> std::vector<T> all(const std::string& name) const;
    template <class T> T one(const std::string& name, int index) const;

    std::map<std::string, Values, std::less<>> props_;
    std::vector<std::string> order_;
    std::vector<SetCall> setLog_;
};

}  // namespace testhost
