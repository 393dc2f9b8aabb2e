// Resource numbers of the program's dialog templates and icon.
#pragma once

#define DialogMain 1600
#define DialogRenderWindow 1602
#define DialogSkinMessageBox 1628
#define IconApp 128
