// The page loader: a worker thread that builds the cards of the entries the 16 page items show
// and hands their textures to the GUI thread.
//
// The GUI thread restarts a pass by replacing the requests (under a short lock, never held
// during a card build) and bumping the request generation; the worker checks the generation
// before each card and drops work that was asked for by an older generation. Results go into a
// queue under the same lock; the posted message (2142) only rings the GUI thread, which takes
// the queue and checks each result against what it shows now (list generation, page item,
// entry path) before using it. Messages carry no pointers.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <functional>
#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/win_handles.h"

// What the loader is asked to build for one page item.
struct PageLoadRequest {
    int slot = -1;  // the page item 0 ... 15
    unsigned listGeneration = 0;
    std::wstring path;
    std::wstring name;
    FileKind kind = 0;
};

// A finished card.
struct PageLoadResult {
    int slot = -1;
    unsigned listGeneration = 0;
    std::wstring path;
    ComPtr<IDirect3DTexture9> texture;  // null when nothing could be made
    int imageWidth = 0;
    int imageHeight = 0;
    BYTE loadFailed = 0;
};

// Builds one card: returns false when no texture could be made. Runs on the loader thread.
using CardBuilder = std::function<bool(const PageLoadRequest&, PageLoadResult&)>;

class CPageLoader {
public:
    // ring is called (on the loader thread) after results were queued: the program posts
    // message 2142 to the 3-D window; tests count.
    CPageLoader(CardBuilder build, std::function<void()> ring);
    ~CPageLoader();  // Stop()
    CPageLoader(const CPageLoader&) = delete;
    CPageLoader& operator=(const CPageLoader&) = delete;

    // Creates the thread suspended (false when it cannot), then Resume lets it run.
    bool Create();
    void Resume();
    // Replaces the requests and wakes the thread; a pass in progress stops before its next card.
    void Restart(std::vector<PageLoadRequest> requests);
    // Cancels the pass; nothing more is queued until the next Restart.
    void Cancel();
    // Takes the queued results (GUI thread).
    std::vector<PageLoadResult> TakeResults();
    // Asks the thread to end and waits up to timeoutMs for it; true when it ended. A thread
    // that does not end is left alone (never terminated).
    bool Stop(DWORD timeoutMs = 6000);

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    bool NextRequest(PageLoadRequest& out, unsigned& generation);
    bool StillWanted(unsigned generation) const;

    CardBuilder build_;
    std::function<void()> ring_;
    CriticalSection lock_;
    // Guarded by lock_.
    std::vector<PageLoadRequest> requests_;
    size_t nextRequest_ = 0;
    std::vector<PageLoadResult> results_;
    // Written by the GUI thread only; read by the loader.
    volatile LONG generation_ = 0;
    UniqueHandle wake_;
    UniqueHandle exit_;
    UniqueHandle thread_;
    bool resumed_ = false;
};

// The program's page loader (created by the scene set-up, stopped at clean-up).
extern CPageLoader* PageLoader;

// Scene set-up and clean-up of the loaders; StartLoaders resumes them.
bool CreateLoaders();
void StartLoaders();
void StopLoaders();
// Restarts the page loader with the entries the 16 page items show now.
void RestartPageLoad();
// Message 2142: attach every result that still matches what the page items show.
void OnPageImagesLoaded();
