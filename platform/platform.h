#pragma once
// The one seam between the portable modules and the system under them, chosen
// at link time: platform_win.cpp in the Windows tree, platform_native.cpp in
// the native, fuzz and release trees. Nothing else in the portable modules
// knows which system it runs on.

#include <cstddef>

// Tells the player something: a modal message box with no owner window under
// Windows, a line on standard error natively. Texts are code page 1252 bytes.
void ShowNotice(const char* text, const char* caption);

// A block of memory for the PNG decoder's buffers: the process heap under
// Windows, the C heap natively. Null when there is no memory; a request for 0
// bytes gives a block of one. Releasing null does nothing.
void* PlatformAllocate(size_t byteCount);
void PlatformRelease(void* block);
