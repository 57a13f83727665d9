/*
 * Serves the multithread suite's mutex handles, where each handle is the address of a HostMutex
 * owned by the live_ map. create, lock and tryLock route every acquisition through acquired, which
 * records the owning thread on the first level. unlock and destroy check that owner, so they
 * refuse an unlock by a non-holder, or destroying a held mutex, with kOfxStatErrValue and count it
 * in misuses_. mutex_ guards only the map; a HostMutex is used after find returns, outside that
 * lock.
 */
#include "tools/testhost/Mutexes.h"

namespace testhost {

Mutexes::HostMutex* Mutexes::find(OfxMutexHandle handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = live_.find(handle);
    return it == live_.end() ? nullptr : it->second.get();
}

void Mutexes::acquired(HostMutex& m) {
    // Only the 0 to 1 step sets the owner. A second lock (1 to 2) by the same thread leaves it, so
    // recursion is counted, not re-owned.
    if (m.depth++ == 0) m.owner = std::this_thread::get_id();
}

// lockCount pre-locks on the creating thread. With lockCount 2 the mutex starts at depth 2, owned
// by the creator, which must unlock twice before destroy succeeds.
OfxStatus Mutexes::create(OfxMutexHandle* out, int lockCount) {
    if (!out || lockCount < 0) return kOfxStatErrValue;
    auto m = std::make_unique<HostMutex>();
    for (int i = 0; i < lockCount; ++i) {
        m->mutex.lock();
        acquired(*m);
    }
    auto handle = reinterpret_cast<OfxMutexHandle>(m.get());
    std::lock_guard<std::mutex> lock(mutex_);
    live_.emplace(handle, std::move(m));
    *out = handle;
    return kOfxStatOK;
}

OfxStatus Mutexes::destroy(OfxMutexHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = live_.find(handle);
    if (it == live_.end()) {
        ++misuses_;
        return kOfxStatErrBadHandle;
    }
    // Any holder, the caller included, blocks destruction; only an empty owner id counts as
    // unheld.
    if (it->second->owner.load() != std::thread::id()) {
        ++misuses_;
        return kOfxStatErrValue;
    }
    live_.erase(it);
    return kOfxStatOK;
}

// The blocking lock happens after find has released mutex_, so a waiting thread does not stall
// create or destroy of other handles.
OfxStatus Mutexes::lock(OfxMutexHandle handle) {
    HostMutex* m = find(handle);
    if (!m) {
        ++misuses_;
        return kOfxStatErrBadHandle;
    }
    m->mutex.lock();
    acquired(*m);
    return kOfxStatOK;
}

OfxStatus Mutexes::tryLock(OfxMutexHandle handle) {
    HostMutex* m = find(handle);
    if (!m) {
        ++misuses_;
        return kOfxStatErrBadHandle;
    }
    // A busy mutex is an ordinary kOfxStatFailed, not a misuse, and is not counted.
    if (!m->mutex.try_lock()) return kOfxStatFailed;
    acquired(*m);
    return kOfxStatOK;
}

OfxStatus Mutexes::unlock(OfxMutexHandle handle) {
    HostMutex* m = find(handle);
    if (!m) {
        ++misuses_;
        return kOfxStatErrBadHandle;
    }
    // Only this thread can have stored its own id, so the test is sound
    // without holding the mutex.
    if (m->owner.load() != std::this_thread::get_id()) {
        ++misuses_;
        return kOfxStatErrValue;
    }
    // Owner is cleared before the real unlock, so the next thread to acquire it cannot have its
    // own id overwritten by this one.
    if (--m->depth == 0) m->owner = std::thread::id();
    m->mutex.unlock();
    return kOfxStatOK;
}

size_t Mutexes::live() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_.size();
}

}  // namespace testhost
