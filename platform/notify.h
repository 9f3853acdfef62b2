#pragma once
// The one way a portable module tells the player something: a modal message
// box with no owner window under Windows, a line on standard error natively.
// Texts are code page 1252 bytes.
void ShowNotice(const char* text, const char* caption);
