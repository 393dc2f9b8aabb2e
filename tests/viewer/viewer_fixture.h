// A viewer without a device, for tests that drive its logic directly: each test starts from a
// fresh screen state, with the platform's dialogs answered by script, and shows one photo.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "foundation/gdiplus_handles.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "scene/file_list.h"
#include "scene/scene_hooks.h"
#include "viewer/screen_viewer.h"
#include "viewer/viewer_edits.h"
#include "viewer/viewer_geometry.h"
#include "viewer/viewer_state.h"

// Answers the save prompt without a dialog, counts the questions and keeps the last text.
struct ScriptedAnswers {
    static int answer;
    static int asked;
    static std::wstring lastText;
    static int Box(const wchar_t* text, HWND, int type)
    {
        ++asked;
        lastText = text ? text : L"";
        return type == MessageBoxOk ? MessageBoxThirdButton : answer;
    }
};

class ViewerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ScriptedAnswers::answer = MessageBoxSecondButton;
        ScriptedAnswers::asked = 0;
        ViewerScreen::Viewer.platform = ViewerScreen::DefaultPlatform();
        ViewerScreen::Viewer.platform.messageBox = ScriptedAnswers::Box;
        ViewerScreen::Viewer.platform.showBusy = [](const wchar_t*) {};
        ViewerScreen::Viewer.platform.finishBusy = [](const wchar_t*, bool) {};
        CurrentScreen = ScreenViewer;
        FileList.entries.clear();
        ViewerShared = ViewerSharedState{};
        ViewerScreen::Viewer.state = ViewerScreen::State{};
        ViewerScreen::Viewer.state.fitMode = ViewerGeometry::FitHeight;
        for (int k = 0; k <= ViewerScreen::ContrastButton; ++k)
            ViewerScreen::SetControlState(LookNormal, k);
        ViewerScreen::ResetContrastPanel();
        PlacePhoto(1024, 600, 1.0f);
    }
    void TearDown() override { ViewerScreen::Viewer.platform.messageBox = nullptr; }

    // The photo item showing a w x h texture at scale s, centred, not moving.
    static void PlacePhoto(float w, float h, float s)
    {
        ViewerGeometry::WritePhotoQuad(ViewerScreen::Viewer.vertices, w, h);
        SceneTransform key = ViewerGeometry::CentredTarget(w, h);
        key.x = key.y = 0;
        key.sx = key.sy = s;
        ViewerScreen::Viewer.photoItem.SetKey(key);
        ViewerScreen::Viewer.state.fitScaleX = ViewerScreen::Viewer.state.fitScaleY = s;
    }
    // The entry shown: a file of the list.
    static void ShowFile(const std::wstring& path, BitmapPtr photo)
    {
        CFileItem entry;
        entry.path = path;
        entry.kind = FileKindPng;
        FileList.entries.assign(1, entry);
        ViewerShared.viewerEntry = 0;
        ViewerScreen::Viewer.state.photoBitmap = std::move(photo);
    }
    // The scale the photo item is heading for.
    static float TargetScale() { return ViewerScreen::Viewer.photoItem.keys.back().transform.sx; }
};
