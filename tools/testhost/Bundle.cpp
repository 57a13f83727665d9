/*
 * Loads an OpenFX binary with dlopen and resolves OfxGetNumberOfPlugins and OfxGetPlugin at
 * construction; plugin(nth) asks the count anew on each call and checks both the index and the
 * returned record. binaryPathFor maps a NAME.ofx.bundle directory to its Linux-x86-64 binary, and
 * findBundles walks directories, or a ':'-separated list of them, for bundle directories.
 */
#include "tools/testhost/Bundle.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace testhost {
namespace {

namespace fs = std::filesystem;

const std::string kBundleSuffix = ".ofx.bundle";

// The name must be longer than the suffix, so ".ofx.bundle" alone is no bundle.
bool isBundleName(const std::string& name) {
    return name.size() > kBundleSuffix.size() &&
           name.compare(name.size() - kBundleSuffix.size(), kBundleSuffix.size(), kBundleSuffix) == 0;
}

std::string lastError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

}  // namespace

std::string Bundle::binaryPathFor(const std::string& path) {
    const fs::path p = fs::path(path).lexically_normal();
    // A trailing slash leaves an empty filename, so the parent's name is taken: "a/X.ofx.bundle/"
    // gives the leaf "X.ofx.bundle".
    const std::string leaf = (p.has_filename() ? p : p.parent_path()).filename().string();
    if (!isBundleName(leaf)) return path;
    const std::string name = leaf.substr(0, leaf.size() - kBundleSuffix.size());
    // "a/X.ofx.bundle" gives "a/X.ofx.bundle/Contents/Linux-x86-64/X.ofx".
    return (fs::path(path) / "Contents" / "Linux-x86-64" / (name + ".ofx")).string();
}

Bundle::Bundle(const std::string& path) : binary_(binaryPathFor(path)) {
    // Clears stale dlerror text so that the message reported belongs to this load.
    dlerror();
    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here instead of in the
    // middle of an action.
    library_ = dlopen(binary_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) throw BundleError("cannot load " + binary_ + ": " + lastError());
    dlerror();
    count_ = reinterpret_cast<int (*)()>(dlsym(library_, "OfxGetNumberOfPlugins"));
    get_ = reinterpret_cast<OfxPlugin* (*)(int)>(dlsym(library_, "OfxGetPlugin"));
    if (!count_ || !get_) {
        const std::string text = lastError();
        // Closed here because the destructor does not run for a constructor that throws.
        dlclose(library_);
        throw BundleError(binary_ + " lacks an OpenFX entry point: " + text);
    }
}

Bundle::~Bundle() {
    if (library_) dlclose(library_);
}

int Bundle::pluginCount() const { return count_(); }

OfxPlugin* Bundle::plugin(int nth) const {
    const int count = count_();
    if (nth < 0 || nth >= count) {
        std::ostringstream text;
        text << binary_ << " has " << count << " plug-ins, no number " << nth;
        throw BundleError(text.str());
    }
    OfxPlugin* p = get_(nth);
    if (!p) throw BundleError(binary_ + " answered a null plug-in record");
    return p;
}

void* Bundle::symbol(const char* name) const { return dlsym(library_, name); }

std::vector<std::string> findBundles(const std::vector<std::string>& directories) {
    std::vector<std::string> found;
    for (const std::string& dir : directories) {
        std::error_code error;
        if (dir.empty() || !fs::is_directory(dir, error)) continue;
        std::vector<std::string> here;
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, error);
        // Any filesystem error ends this directory's walk quietly and keeps what was found so far.
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_directory(error) || !isBundleName(it->path().filename().string())) continue;
            here.push_back(it->path().string());
            it.disable_recursion_pending();  // a bundle's insides hold no bundles
        }
        // Sorting within each directory makes the order independent of the filesystem, while the
        // directories keep the order given.
        std::sort(here.begin(), here.end());
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

std::vector<std::string> findBundles(const std::string& pathList) {
    std::vector<std::string> dirs;
    std::string::size_type start = 0;
    for (;;) {
        const auto colon = pathList.find(':', start);
        // For "a:b" this yields "a" then "b"; "a::b" or a trailing ':' gives empty entries, which
        // the other overload skips.
        dirs.push_back(pathList.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return findBundles(dirs);
}

}  // namespace testhost
