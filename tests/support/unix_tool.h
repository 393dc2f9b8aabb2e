// Runs a tool of the Linux host (pdfinfo, pdftoppm, lpstat...) from a test under Wine.
// Wine starts Unix programs but does not wait for them, so the command's exit status
// and output are written to files that the test waits for.
#pragma once

#include <set>
#include <string>

struct UnixToolResult {
    bool finished = false;  // the command ended within the time-out
    int status = -1;        // its exit status
    std::string output;     // standard output and standard error
};

// Runs /bin/sh -c COMMAND on the host and waits up to timeoutMs for it to end.
UnixToolResult RunUnixTool(const std::string& command, unsigned timeoutMs = 60000);
// The host path of a Windows path (Z:\tmp\x -> /tmp/x, C:\... -> the prefix's drive_c).
std::string HostPath(const std::wstring& windowsPath);

// The names in a host folder.
std::set<std::string> ListHostFolder(const std::string& folder);
// The host path of a file ending in suffix that appears in the folder and was not among
// before, waiting up to timeoutMs for it (and, for a PDF, for its end to be written); empty
// when none came.
std::string WaitForNewHostFile(const std::string& folder, const std::set<std::string>& before,
                               const std::string& suffix, unsigned timeoutMs = 30000);
