// Runs a job on the host's threads and carries a worker's failure back to
// the thread that asked, so a failed share never passes for finished work.
#include <cstdint>
#include <exception>
#include <limits>

#include "host/Exception.h"
#include "host/ofx/Host.h"

namespace ZQ::Host::OFX {
namespace {

// Below two threads the host's pool buys nothing; a host answering 0 is
// taken as having one processor.
int64_t resolveThreadCount(const OfxMultiThreadSuiteV1* suite, int64_t requested, int64_t configured) {
    int64_t n = requested != 0 ? requested : configured;
    if (n == 0 && suite) {
        unsigned int cpus = 0;
        if (suite->multiThreadNumCPUs(&cpus) == kOfxStatOK) n = cpus;
    }
    const int64_t most = std::numeric_limits<uint32_t>::max();
    return n > most ? most : n;
}

}  // namespace

void Host::runThreaded(ThreadJob job, void* argument, int64_t requestedCount) {
    const int64_t n = resolveThreadCount(multiThreadSuite, requestedCount, threadCount);
    if (n < 2 || !multiThreadSuite) {
        // Not guarded: the caller sees exactly what the job threw.
        job(0, 1, 0, argument);
        return;
    }
    ThreadContext context;
    context.job = job;
    context.argument = argument;
    context.host = this;
    const OfxStatus status =
        multiThreadSuite->multiThread(threadTrampoline, static_cast<unsigned int>(n), &context);
    if (status != kOfxStatOK) throw Error(status);
    if (const int32_t workerStatus = context.status.load()) throw Error(workerStatus);
    // The host's return orders the workers' writes before these reads.
    if (context.failed.load() && context.failure) std::rethrow_exception(context.failure);
}

void Host::threadTrampoline(unsigned int index, unsigned int count, void* opaque) {
    ThreadContext* context = static_cast<ThreadContext*>(opaque);
    try {
        const int64_t tag = context->host->multiThreadSuite->multiThreadIsSpawnedThread();
        context->job(index, count, tag, context->argument);
    } catch (const Interrupted&) {
        // A stop ends only this share; the action answers it as a whole.
    } catch (const Error& e) {
        context->status.store(e.status);
    } catch (...) {
        // Out of memory among them: keep the first, the caller rethrows it.
        bool expected = false;
        if (context->failed.compare_exchange_strong(expected, true))
            context->failure = std::current_exception();
    }
}

}  // namespace ZQ::Host::OFX
