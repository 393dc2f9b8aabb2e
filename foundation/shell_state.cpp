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

std::wstring EditorPath;
int EditorReturnScreen = 0;
int PickerReturnScreen = 0;
std::wstring SaveAsDefaultName;
int SaveAsKind = 0;
int ViewerReturnCode = 0;
int AlbumBookReturnCode = 0;
int SlideshowReturnScreen = 0;

int CurrentScreen = 0;
unsigned CurrentFileMask = 2047;

std::wstring AlbumWorkFolder;
