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
        ViewerScreen::ViewerPlatform = ViewerScreen::DefaultPlatform();
        ViewerScreen::ViewerPlatform.messageBox = ScriptedAnswers::Box;
        ViewerScreen::ViewerPlatform.showBusy = [](const wchar_t*) {};
        ViewerScreen::ViewerPlatform.finishBusy = [](const wchar_t*, bool) {};
        CurrentScreen = ScreenViewer;
        FileList.entries.clear();
        ViewerShared = ViewerSharedState{};
        ViewerScreen::View = ViewerScreen::State{};
        ViewerScreen::View.fitMode = ViewerGeometry::FitHeight;
        for (int k = 0; k <= ViewerScreen::ContrastButton; ++k)
            ViewerScreen::SetControlState(LookNormal, k);
        ViewerScreen::ResetContrastPanel();
        PlacePhoto(1024, 600, 1.0f);
    }
    void TearDown() override { ViewerScreen::ViewerPlatform.messageBox = nullptr; }

    // The photo item showing a w x h texture at scale s, centred, not moving.
    static void PlacePhoto(float w, float h, float s)
    {
        ViewerGeometry::WritePhotoQuad(ViewerVertices, w, h);
        SceneTransform key = ViewerGeometry::CentredTarget(w, h);
        key.x = key.y = 0;
        key.sx = key.sy = s;
        ViewerPhotoItem.SetKey(key);
        ViewerScreen::View.fitScaleX = ViewerScreen::View.fitScaleY = s;
    }
    // The entry shown: a file of the list.
    static void ShowFile(const std::wstring& path, BitmapPtr photo)
    {
        CFileItem entry;
        entry.path = path;
        entry.kind = FileKindPng;
        FileList.entries.assign(1, entry);
        ViewerShared.viewerEntry = 0;
        ViewerScreen::View.photoBitmap = std::move(photo);
    }
    // The scale the photo item is heading for.
    static float TargetScale() { return ViewerPhotoItem.keys.back().transform.sx; }
};
