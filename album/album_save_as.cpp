#include "album/album_save_as.h"

#include <windows.h>

#include "album/album_editor.h"
#include "album/editor_title_bar.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

constexpr wchar_t AlbumExtension[] = L".album";
constexpr size_t AlbumExtensionLength = ARRAYSIZE(AlbumExtension) - 1;
// A target of this many characters or more is refused: with its terminator it would not leave
// the room the album's path needs.
constexpr size_t SaveAsPathLimit = 258;

bool IsAlbumExtension(const std::wstring& path, size_t dot)
{
    const size_t length = path.size() - dot;
    return length == AlbumExtensionLength &&
           CompareStringOrdinal(path.c_str() + dot, static_cast<int>(length), AlbumExtension,
                                static_cast<int>(AlbumExtensionLength), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<std::wstring> AlbumSaveAsTarget(const std::wstring& chosen)
{
    const size_t separator = chosen.find_last_of(L"\\/");
    const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    if (nameStart >= chosen.size())
        return std::nullopt;
    const size_t dot = chosen.find_last_of(L'.');
    const bool hasExtension = dot != std::wstring::npos && dot >= nameStart;
    if (hasExtension && IsAlbumExtension(chosen, dot))
        return chosen.size() < SaveAsPathLimit ? std::optional<std::wstring>(chosen) : std::nullopt;
    const size_t stem = hasExtension ? dot : chosen.size();
    if (stem + AlbumExtensionLength >= SaveAsPathLimit)
        return std::nullopt;
    return chosen.substr(0, stem) + AlbumExtension;
}

void AlbumSaveAs()
{
    CAlbum* const album = AlbumEditor.album.get();
    if (!album || Handover.EditorPath.empty())
        return;
    const std::optional<std::wstring> target = AlbumSaveAsTarget(Handover.EditorPath);
    if (!target) {
        TitleBarPlatform.messageBox(LoadText(TextSaveFailed).c_str(), MainWindow, MessageBoxOk);
        return;
    }
    TitleBarPlatform.showBusy(BusyBackground(), LoadText(TextSaving).c_str());
    // The album takes the new name only once it is written there: after a failed write it stays
    // where it was, and so does a later Save.
    const bool saved = album->Save(*target) != 0;
    if (saved) {
        album->path = *target;
        AlbumEditor.hasFile = true;
        AlbumEditor.modified = false;
    }
    TitleBarPlatform.finishBusy(LoadText(saved ? TextDone : TextSaveFailed).c_str(), BusyEndOf(saved));
}
