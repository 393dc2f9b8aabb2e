/*
 * Builds a PDF from JPEG files, one page per file. One entry point copies the texts of the shared
 * list into strings and calls the other, which works on its arguments alone: it reads and adds the
 * files in order, finishes the document in the writer, and only then turns to the target path.
 */
#include "foundation/pdf_export.h"

#include <vector>

#include "foundation/jpeg_pdf_writer.h"
#include "foundation/path_helpers.h"

CPtrListCtrl ExportJpegList;

bool ExportImagesToPdf(const std::wstring& path, double pageWidth, double pageHeight)
{
    std::vector<std::wstring> files;
    for (int i = 0; i < ExportJpegList.GetCount(); ++i) {
        const auto* file = static_cast<const wchar_t*>(ExportJpegList.GetAt(i));
        // A null entry becomes an empty name, which the other function skips without failing the
        // export.
        files.emplace_back(file ? file : L"");
    }
    return ExportJpegFilesToPdf(files, path, pageWidth, pageHeight);
}

bool ExportJpegFilesToPdf(const std::vector<std::wstring>& files, const std::wstring& path, double pageWidth,
                          double pageHeight)
{
    if (files.empty() || path.empty())
        return false;
    JpegPdfWriterPtr writer = CreateJpegPdfWriter(pageWidth, pageHeight);
    if (!writer)
        return false;

    for (const std::wstring& file : files) {
        if (file.empty())
            continue;
        // The picture's size comes from the JPEG's frame header; the data goes in as it is.
        std::vector<BYTE> bytes;
        if (ReadWholeFile(bytes, file) == 0)
            return false;
        // The frame must be read first, as the next line moves the bytes away.
        const JpegFrame frame = ReadJpegFrame(bytes.data(), bytes.size());
        if (!frame.valid || AddJpegPage(writer.get(), std::move(bytes), frame.width, frame.height) != 0)
            return false;
    }
    if (FinishPdf(writer.get()) == 0)
        return false;
    return WriteFileReplacingWith(path, [&writer](HANDLE file) {
        return WritePdfAndFree(file, std::move(writer), nullptr) == 0;
    });
}
