// The page loader: a worker thread that builds the cards of the entries the 16 page items show
// and hands their textures to the GUI thread.
//
// The GUI thread restarts a pass by replacing the requests (under a short lock, never held
// during a card build) and bumping the request generation; the worker checks the generation
// before each card and drops work that was asked for by an older generation. Results go into a
// queue under the same lock; the posted message (MessagePageImagesLoaded) only rings the GUI thread, which takes
// the queue and checks each result against what it shows now (list generation, page item,
// entry path) before using it. Messages carry no pointers.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/win_handles.h"
#include "scene/file_list.h"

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

// The program's page loader (created by the scene set-up, stopped at clean-up).
extern CPageLoader* PageLoader;

// Scene set-up and clean-up of the loaders; StartLoaders resumes them. CreateLoaders without a
// builder makes the entries' cards (MakeCardForEntry); the benchmark gives its own builder.
bool CreateLoaders();
bool CreateLoaders(CardBuilder build);
void StartLoaders();
void StopLoaders();
// Restarts the page loader with the entries the 16 page items show now.
void RestartPageLoad();
// MessagePageImagesLoaded: attach every result that still matches what the page items show.
void OnPageImagesLoaded();

// The number of request slots a pass visits (the 16 page items).
constexpr int PageLoadSlots = 16;
// The requests for what the page items show now: for each item whose entry lies inside the list
// and has no card yet (and has a path and a name), in item order.
std::vector<PageLoadRequest> PageLoadRequestsFor(const FileListState& list, const int (&itemEntries)[PageLoadSlots]);
// Whether a finished card still belongs where it was asked for: the same list generation, a slot
// of 0 ... 15 whose page item shows an entry inside the list, and that entry's full path. Sets
// entry to that entry's index.
bool PageResultMatches(const PageLoadResult& result, const FileListState& list,
                       const int (&itemEntries)[PageLoadSlots], int* entry);
// The card of an entry as the program makes it: the card image by kind, its texture, and for a
// photo whose card could not be made (or ran out of memory) a card-sized texture straight from
// the file.
bool BuildEntryCard(const PageLoadRequest& request, PageLoadResult& result);
