// Export of a list of JPEG files as one PDF file, one page per file.
#pragma once

#include <string>
#include <vector>

#include "foundation/ptr_containers.h"

// Paths (zero-terminated UTF-16 texts) of the JPEG files to put into a PDF, in page order.
// Filled and owned by the album export.
extern CPtrListCtrl ExportJpegList;

// Writes every file of ExportJpegList as a page of pageWidth x pageHeight points (the
// picture stretched over the page). Writes nothing and returns false when any file cannot
// be read as a JPEG image, there are more than 256, or the file cannot be written whole;
// an existing file at the path is then left as it was.
bool ExportImagesToPdf(const std::wstring& path, double pageWidth, double pageHeight);
// The same for the files named (empty names are passed over); any thread.
bool ExportJpegFilesToPdf(const std::vector<std::wstring>& files, const std::wstring& path, double pageWidth,
                          double pageHeight);
