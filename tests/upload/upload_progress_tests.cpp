#include <gtest/gtest.h>

#include <string>

#include "upload/upload_progress.h"

TEST(UploadProgress, LineAndResume)
{
    EXPECT_EQ(UploadProgressText(0, 1), L"(Done:0  of  1)");
    EXPECT_EQ(UploadProgressText(2, 5), L"(Done:2  of  5)");
    EXPECT_EQ(UploadProgressText(100, 250), L"(Done:100  of  250)");
    EXPECT_EQ(UploadProgressText(-3, 4), L"(Done:0  of  4)");

    struct Row {
        int done, total, expected;
    };
    const Row rows[] = {{0, 5, 0}, {2, 5, 2}, {5, 5, 5}, {7, 5, 5}, {-1, 5, 0}, {0, 0, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(ResumeIndex(row.done, row.total), row.expected) << row.done << " of " << row.total;

    // The line's repaint covers the panel's width, wider than any count's text.
    EXPECT_EQ(ProgressLineRect.left, 137);
    EXPECT_EQ(ProgressLineRect.right, 887);
}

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
