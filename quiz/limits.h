#pragma once
// The fixed sizes every part of the player shares. Portable: no windows.h.

// A text slot holds a zero-terminated code page 1252 string of at most 259 bytes.
constexpr int kTextSlotSize = 260;
constexpr int kMaxTextLength = kTextSlotSize - 1;

// The record holds at most this many questions, reward codes and typed answers.
constexpr int kMaxQuestions = 96;

// The author's web address: at most 24 characters and the terminator.
constexpr int kWebAddressSize = 25;

using TextSlot = char[kTextSlotSize];
