/*
 * Checks how an upload run counts, reports and ends, with no network or threads. RunPhotos goes
 * through the paths and calls back for sending and for progress; its counts are what the progress
 * line shows, what ResumeIndex turns into the next start and what JudgeRunEnd weighs.
 * ProgressMailbox is tested apart, as the place where a count waits for the GUI thread.
 */
#include <gtest/gtest.h>

#include <string>

#include "upload/upload_progress.h"

TEST(UploadProgress, LineAndResume)
{
    EXPECT_EQ(UploadProgressText(0, 1), L"(Done:0  of  1)");
    EXPECT_EQ(UploadProgressText(2, 5), L"(Done:2  of  5)");
    EXPECT_EQ(UploadProgressText(100, 250), L"(Done:100  of  250)");
    // A negative count shows as 0.
    EXPECT_EQ(UploadProgressText(-3, 4), L"(Done:0  of  4)");

    struct Row {
        int done, total, expected;
    };
    // The index is kept within 0 and total: 7 of 5 gives 5 and -1 gives 0. An index equal to total
    // is valid and means that no photo is left to send.
    const Row rows[] = {{0, 5, 0}, {2, 5, 2}, {5, 5, 5}, {7, 5, 5}, {-1, 5, 0}, {0, 0, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(ResumeIndex(row.done, row.total), row.expected) << row.done << " of " << row.total;

    // The line's repaint covers the panel's width, wider than any count's text.
    EXPECT_EQ(ProgressLineRect.left, 137);
    EXPECT_EQ(ProgressLineRect.right, 887);
}

// A full count of a run that is not empty wins first, even over a cancel; then a cancel counts,
// and what remains is a failure. So 5 of 5 with a cancel is Done, 4 of 5 with one is Cancelled,
// and 0 of 0 is Failed although nothing stopped it.
TEST(UploadProgress, RunEnds)
{
    struct Row {
        const char* what;
        int done, total;
        bool stopped, cancelled;
        RunEnd expected;
    };
    const Row rows[] = {
        {"every photo stored", 5, 5, false, false, RunEnd::Done},
        {"failure at photo 3 of 5", 2, 5, true, false, RunEnd::Failed},
        {"failure at the last photo", 4, 5, true, false, RunEnd::Failed},
        {"nothing sent and no failure said (a service that sends nothing)", 0, 5, false, false, RunEnd::Failed},
        {"an empty run is not done", 0, 0, false, false, RunEnd::Failed},
        {"cancelled midway", 2, 5, true, true, RunEnd::Cancelled},
        {"a cancel after the last photo", 5, 5, false, true, RunEnd::Done},
        {"cancelled at the last photo", 4, 5, true, true, RunEnd::Cancelled},
    };
    for (const Row& row : rows)
        EXPECT_EQ(JudgeRunEnd(row.done, row.total, row.stopped, row.cancelled), row.expected) << row.what;
}

// True from Offer asks the caller to notify, and Take makes room for the next notification. If
// Take did not do so, the line would stay at the first count read; if Offer always returned true,
// notifications would pile up behind a slow reader.
TEST(UploadProgress, MailboxKeepsOneNotificationWithTheLatestCount)
{
    ProgressMailbox mailbox;
    EXPECT_TRUE(mailbox.Offer(1)) << "the first count notifies";
    EXPECT_FALSE(mailbox.Offer(2)) << "one notification is already waiting";
    EXPECT_FALSE(mailbox.Offer(3));
    EXPECT_EQ(mailbox.Take(), 3) << "the GUI thread reads the latest count";
    EXPECT_TRUE(mailbox.Offer(4)) << "taken: the next count notifies again";
    EXPECT_EQ(mailbox.Take(), 4);
    EXPECT_EQ(mailbox.Take(), 4) << "a late notification reads the same count";
}

// Done counts from the start of the list, not of the run: resuming at index 2 reports 3, 4, 5. A
// title is handed over before the answer is known, so a run that stops has one title more than it
// has progress counts.
TEST(UploadProgress, PhotoLoopStopsAtTheFirstPhotoNotStoredAndResumes)
{
    const std::vector<std::wstring> paths = {L"C:\\a\\p1.jpg", L"C:\\a\\p2.jpg", L"C:\\b\\p3.jpg", L"C:\\b\\p4.jpg",
                                             L"C:\\b\\p5.jpg"};
    struct Row {
        const char* what;
        int from;
        int failAt;   // index of the photo the service refuses, -1 none
        int status;   // what it answers for that photo
        int done;
        bool stopped, cancelled;
        std::vector<int> progress;
        std::vector<std::wstring> titles;
    };
    const Row rows[] = {
        {"all five", 0, -1, 0, 5, false, false, {1, 2, 3, 4, 5}, {L"p1.jpg", L"p2.jpg", L"p3.jpg", L"p4.jpg", L"p5.jpg"}},
        {"failure at photo 3 of 5", 0, 2, 500, 2, true, false, {1, 2}, {L"p1.jpg", L"p2.jpg", L"p3.jpg"}},
        {"try again resumes at photo 3", 2, -1, 0, 5, false, false, {3, 4, 5}, {L"p3.jpg", L"p4.jpg", L"p5.jpg"}},
        {"cancelled at photo 2", 0, 1, 2, 1, true, true, {1}, {L"p1.jpg", L"p2.jpg"}},
        {"a local error on the first photo", 0, 0, -1, 0, true, false, {}, {L"p1.jpg"}},
        {"nothing left to send", 5, -1, 0, 5, false, false, {}, {}},
    };
    for (const Row& row : rows) {
        std::vector<int> progress;
        std::vector<std::wstring> titles;
        // Follows the photo expected next, starting where the run starts, so a skipped or repeated
        // path fails the comparison in the callback.
        int index = row.from;
        const RunReport report = RunPhotos(
            paths, row.from,
            [&](const std::wstring& path, const std::wstring& title) {
                EXPECT_EQ(path, paths[static_cast<size_t>(index)]) << row.what;
                titles.push_back(title);
                // The index is compared before it moves on, so failAt names the photo being sent
                // now. Of the answers used here, 201 (HTTP Created) means stored, 2 cancels, and
                // 500 and -1 stop the run as failures.
                return ReadPhotoStatus(index++ == row.failAt ? row.status : 201);
            },
            [&](int done) { progress.push_back(done); });
        EXPECT_EQ(report.done, row.done) << row.what;
        EXPECT_EQ(report.stopped, row.stopped) << row.what;
        EXPECT_EQ(report.cancelled, row.cancelled) << row.what;
        EXPECT_EQ(progress, row.progress) << row.what;
        EXPECT_EQ(titles, row.titles) << row.what;
    }
    // A path as long as a path may be still gives its own name, never an earlier photo's.
    const std::wstring longName(240, L'n');
    EXPECT_EQ(PhotoTitle(L"C:\\photos\\" + longName + L".jpg"), longName + L".jpg");
    // Without a backslash the whole text is the title.
    EXPECT_EQ(PhotoTitle(L"bare.jpg"), L"bare.jpg");
}
