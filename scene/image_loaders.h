// The page loader: a worker thread that builds the cards it is asked for and hands them to the
// GUI thread. It knows nothing of the file list, the page items or the window: the page items
// ask for cards and take them (page_items.h, page_loading.h), a builder makes each card, and a
// ring tells the GUI thread that results wait.
//
// The GUI thread restarts a pass by replacing the requests (under a short lock, never held
// during a card build) and bumping the request generation; the worker checks the generation
// before each card and drops work that was asked for by an older generation. Results go into a
// queue under the same lock; the posted message (MessagePageImagesLoaded) only rings the GUI thread, which takes
// the queue and checks each result against what it shows now (list generation, page item,
// entry path) before using it. Messages carry no pointers.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>
#include <d3d9.h>
#include <functional>
#include <memory>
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
    // MessagePageImagesLoaded to the 3-D window; tests count.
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
    // Everything the thread touches. The thread holds a reference of its own, so a thread that
    // was left running after Stop timed out never sees freed members.
    struct State;
    static DWORD WINAPI ThreadMain(void* reference);
    std::shared_ptr<State> state_;
    UniqueHandle thread_;
    bool resumed_ = false;
};
