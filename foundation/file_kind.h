// File kinds of the folder file list and the save and export targets (bit values).
#pragma once

using FileKind = unsigned;

constexpr FileKind FileKindBmp = 1;
constexpr FileKind FileKindJpeg = 2;
constexpr FileKind FileKindGif = 4;
constexpr FileKind FileKindTiff = 8;
constexpr FileKind FileKindPng = 16;
constexpr FileKind FileKindAlbum = 32;
constexpr FileKind FileKindFolder = 64;
constexpr FileKind FileKindDrive = 128;
constexpr FileKind FileKindMyDocuments = 256;
constexpr FileKind FileKindDesktop = 512;
constexpr FileKind FileKindMyPictures = 1024;
constexpr FileKind FileKindPdf = 2048;

// List masks.
constexpr FileKind FileKindAnyImage = 31;
constexpr FileKind FileKindAlbums = 32;
constexpr FileKind FileKindAllButPdf = 2047;
