// The log-in and new-album dialogs' rules without a window: what a press hits (strictly inside,
// the keyboard plates and the new-album keyboard's grown rectangle), when OK takes a press, the
// texts by service, the field labels' places and Tab's order.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "resources/text_ids.h"
#include "upload/upload_login_dialog.h"
#include "upload/upload_new_album_dialog.h"
#include "upload/upload_state.h"

namespace {

// Calls the dialogs' rule functions directly, so no test here needs a window or leaves state
// behind for another. The tests with tables put a row's name or inputs into the failure text,
// which tells a broken case from its neighbours. Pixel positions are literals and not the dialogs'
// own rectangles, so a change of layout has to be made here as well.
TEST(UploadLoginRules, APressHitsTheCheckBoxAndTheKeyboardPlatesStrictlyInside)
{
    // All edges are outside, the left one too: x 365 misses the check box and 705 misses the
    // password's plate, while 794 still hits the user name's plate and 795 does not. PtInRect
    // counts the left and top edges as inside, so it would fail the left-edge rows.
    const struct {
        const char* what;
        POINT point;
        LoginSpot spot;
    } rows[] = {
        {"the check box", {385, 394}, LoginSpot::CheckBox},
        {"the check box's left edge", {365, 394}, LoginSpot::None},
        {"the check box's bottom edge", {385, 414}, LoginSpot::None},
        {"the user name's plate beside its icon", {710, 180}, LoginSpot::UserNameKeyboard},
        {"the user name's plate, last pixel", {794, 231}, LoginSpot::UserNameKeyboard},
        {"the user name's plate's right edge", {795, 200}, LoginSpot::None},
        {"the password's plate", {750, 300}, LoginSpot::PasswordKeyboard},
        {"the password's plate's left edge", {705, 300}, LoginSpot::None},
        {"the user-name field", {500, 205}, LoginSpot::None},
        {"between the plates", {750, 250}, LoginSpot::None},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LoginSpotAt(row.point), row.spot) << row.what;
}

TEST(UploadLoginRules, TheTitleAndTheUserNameLabelFollowTheService)
{
    // Types 4 and -1 stand for numbers outside the four services and must fall back to the texts
    // of type 0. Type 3 has a subtitle of its own but shares the plain user name label.
    const struct {
        int type;
        UINT subtitle, label;
    } rows[] = {
        {0, TextServiceStorage, TextUserName},      {1, TextServiceFlickr, TextFlickrUserName},
        {2, TextServiceFacebook, TextEmail},        {3, TextServicePicasa, TextUserName},
        {4, TextServiceStorage, TextUserName},      {-1, TextServiceStorage, TextUserName},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LoginSubtitle(row.type), row.subtitle) << "type " << row.type;
        EXPECT_EQ(LoginUserNameLabel(row.type), row.label) << "type " << row.type;
    }
}

TEST(UploadLoginRules, TheWiderLabelEndsAtTheFieldsAndBothStartTogether)
{
    // The common left is 365 less the wider width: 100 and 80 give 265, so the narrower password
    // label ends at 345. Two widths of 0 leave both boxes empty at 365.
    const struct {
        int userName, password;
        LONG left;
    } rows[] = {{100, 80, 265}, {60, 120, 245}, {90, 90, 275}, {0, 0, 365}};
    for (const auto& row : rows) {
        const LoginLabelBoxes boxes = PlaceLoginLabels(row.userName, row.password);
        const std::string what = std::to_string(row.userName) + " / " + std::to_string(row.password);
        EXPECT_EQ(boxes.userName.left, row.left) << what;
        EXPECT_EQ(boxes.password.left, row.left) << what;
        EXPECT_EQ(boxes.userName.right, row.left + row.userName) << what;
        EXPECT_EQ(boxes.password.right, row.left + row.password) << what;
        EXPECT_EQ(std::max(boxes.userName.right, boxes.password.right), 365) << what;
        // Heights and rows do not depend on the text: both boxes are 57 high, the password's 97
        // below the user name's.
        EXPECT_EQ(boxes.userName.top, 175) << what;
        EXPECT_EQ(boxes.userName.bottom, 232) << what;
        EXPECT_EQ(boxes.password.top, 272) << what;
        EXPECT_EQ(boxes.password.bottom, 329) << what;
    }
}

TEST(UploadLoginRules, TabGoesBackAndForthBetweenTheFields)
{
    EXPECT_EQ(NextLoginField(LoginUserNameEditId), LoginPasswordEditId);
    EXPECT_EQ(NextLoginField(LoginPasswordEditId), LoginUserNameEditId);
    // An id of 0 also leads to the user name, so the order has a defined start.
    EXPECT_EQ(NextLoginField(0), LoginUserNameEditId);
}

TEST(UploadNewAlbumRules, OkTakesAPressOnlyWithANameAndEveryButtonOnlyStrictlyInside)
{
    // The first two rows press the same point, so only nameGiven decides between Ok and None.
    // Cancel and the keyboard must work without a name. The grown keyboard rectangle takes x 655
    // but not its edge at 653.
    const struct {
        const char* what;
        POINT point;
        bool nameGiven;
        NewAlbumButton button;
    } rows[] = {
        {"OK with a name", {424, 340}, true, NewAlbumButton::Ok},
        {"OK without a name", {424, 340}, false, NewAlbumButton::None},
        {"OK's left edge", {347, 340}, true, NewAlbumButton::None},
        {"OK's last pixel", {501, 374}, true, NewAlbumButton::Ok},
        {"cancel without a name", {600, 340}, false, NewAlbumButton::Cancel},
        {"cancel's right edge", {677, 340}, false, NewAlbumButton::None},
        {"between OK and cancel", {510, 340}, true, NewAlbumButton::None},
        {"the keyboard beside its picture", {655, 220}, false, NewAlbumButton::Keyboard},
        {"the keyboard's grown left edge", {653, 240}, false, NewAlbumButton::None},
        {"the keyboard's grown bottom edge", {700, 274}, false, NewAlbumButton::None},
        {"the field", {480, 248}, true, NewAlbumButton::None},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NewAlbumButtonAt(row.point, row.nameGiven), row.button) << row.what;
}

TEST(UploadNewAlbumRules, AnyNameButAnEmptyOneWillDo)
{
    // Only the length matters: a single blank counts as a name, and quotes and markup are not
    // filtered.
    const struct {
        const wchar_t* name;
        bool given;
    } rows[] = {{L"", false}, {L" ", true}, {L"Trip", true}, {L"<b>\"Tom's\" & co</b>", true}};
    // The failure text gives the name's length, which differs in each row: 0, 1, 4 and 19.
    for (const auto& row : rows)
        EXPECT_EQ(NewAlbumNameGiven(row.name), row.given) << "\"" << std::wstring(row.name).size() << " characters\"";
}

}  // namespace
