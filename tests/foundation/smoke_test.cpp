/*
 * Checks that a shell line's exit status and output come back and that a Z: path maps to a host
 * path.
 */
#include <gtest/gtest.h>
#include "support/unix_tool.h"

TEST(UnixTool, RunsHostCommandAndReportsStatus)
{
    const auto ok = RunUnixTool("echo hello; exit 3");
    ASSERT_TRUE(ok.finished);
    EXPECT_EQ(ok.status, 3);
    EXPECT_EQ(ok.output, "hello\n");
    EXPECT_EQ(HostPath(L"Z:\\tmp"), "/tmp");
}
