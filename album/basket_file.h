// The photo basket's file, "FileList.txt", and its life in the program: a little-endian i32
// record count, then the records back to back, each a path of BasketPathChars UTF-16 units,
// NUL-terminated and NUL-filled. The codec works on bytes and knows no Windows file; the
// basket list itself is photo_basket.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t BasketPathChars = 260;
constexpr size_t BasketRecordBytes = BasketPathChars * sizeof(uint16_t);
constexpr size_t BasketCountBytes = 4;

// The non-empty paths of the file's records, in order. Nothing is trusted: a count that is
// negative reads nothing, one larger than the records the bytes hold reads the whole records
// there are, a record cut short ends the reading, and a record without a NUL within its
// BasketPathChars units is passed over. Nothing is allocated beyond what the bytes hold.
std::vector<std::wstring> DecodeBasketFile(const uint8_t* bytes, size_t size);
// The file's bytes for the paths, in order; a path too long for a record (BasketPathChars
// units or more) or empty is left out, and the count says how many records follow.
std::vector<uint8_t> EncodeBasketFile(const std::vector<std::wstring>& paths);

// A zero-filled new[] buffer of BasketPathChars units with the path (cut to fit), the form of
// every entry of the basket and of the panels' name lists; null when memory runs out.
wchar_t* NewPathBuffer(const std::wstring& path);
// The text of such an entry (empty for null).
std::wstring PathBufferText(const void* entry);

// Where the basket is kept: the application-data folder's TAVO\Pictova\FileList.txt, found
// (and its folders made) by the first load or save of the run. Tests set their own first.
extern std::wstring BasketFilePath;

// The basket's life: made by the program's start-up; at shut-down a basket read this run and
// not written since is written, then its entries are freed and the list deleted.
void CreatePhotoBasket();
void DestroyPhotoBasket();
