/*
 * Defines the shell's shared globals with their start values: handles null, flags clear and the
 * screen number 0.
 */
#include "foundation/shell_state.h"

std::wstring SkinFontName;
bool RightToLeft = false;
HINSTANCE InstanceHandle = nullptr;
HMODULE LanguageModule = nullptr;
HMODULE FallbackLanguageModule = nullptr;
HWND MainWindow = nullptr;
volatile LONG ExitRequested = 0;
BYTE DeviceLost = 0;
bool CubeportVisible = false;

int CurrentScreen = 0;
unsigned CurrentFileMask = 2047;

std::wstring AlbumWorkFolder;
