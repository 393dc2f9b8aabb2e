#include "services/service_work.h"

#include <algorithm>
#include <vector>

namespace {

// What every service worker shares: the jobs running, the workers alive and the program's end.
// Never destroyed: a job left running at the program's end still counts itself out after the
// static objects are gone.
struct ServiceWork {
    CriticalSection lock;
    std::vector<ServiceWorker*> workers;  // alive, guarded by lock
    int running = 0;                      // jobs running, guarded by lock
    bool ending = false;                  // guarded by lock
    UniqueHandle idle{CreateEventW(nullptr, TRUE, TRUE, nullptr)};  // set while running is 0
};

ServiceWork& Work()
{
    static ServiceWork* const work = new ServiceWork;
    return *work;
}

// Counts a job in before it runs; false (it does not run) once the program is ending.
bool CountIn()
{
    ServiceWork& work = Work();
    const CriticalSectionLock hold(work.lock);
    if (work.ending)
        return false;
    if (work.running++ == 0)
        ResetEvent(work.idle.get());
    return true;
}

thread_local std::shared_ptr<CancelToken> JobToken;

void CountOut()
{
    ServiceWork& work = Work();
    const CriticalSectionLock hold(work.lock);
    if (--work.running == 0)
        SetEvent(work.idle.get());
}

}  // namespace

ServiceWorker::ServiceWorker(std::wstring name)
    : worker_(
          std::move(name),
          [](const Job& job, int&, const RequestWorker<Job, int>::Control& control) {
              if (!CountIn())
                  return false;
              const auto cancel = std::make_shared<CancelToken>();
              {
                  const auto link = control.LinkCancel([&cancel] { cancel->Cancel(); });
                  JobToken = cancel;
                  GuardedCall(L"ServiceJob", [&] { job(*cancel); });
                  JobToken.reset();
              }
              CountOut();
              return false;
          },
          nullptr)
{
    ServiceWork& work = Work();
    const CriticalSectionLock hold(work.lock);
    work.workers.push_back(this);
}

ServiceWorker::~ServiceWorker()
{
    {
        ServiceWork& work = Work();
        const CriticalSectionLock hold(work.lock);
        work.workers.erase(std::remove(work.workers.begin(), work.workers.end(), this), work.workers.end());
    }
    worker_.Stop(0);  // cancels; a job still running ends alone and counts itself out
}

bool ServiceWorker::Post(Job job)
{
    {
        ServiceWork& work = Work();
        const CriticalSectionLock hold(work.lock);
        if (work.ending)
            return false;
    }
    return worker_.Start() && worker_.Add(std::move(job));
}

std::shared_ptr<CancelToken> CurrentServiceJobToken() { return JobToken; }

bool StopServiceWork(DWORD boundMs)
{
    ServiceWork& work = Work();
    {
        const CriticalSectionLock hold(work.lock);
        work.ending = true;
        for (ServiceWorker* worker : work.workers)
            worker->Cancel();
    }
    return WaitForSingleObject(work.idle.get(), boundMs) == WAIT_OBJECT_0;
}
