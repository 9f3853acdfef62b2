#pragma once
// Ids of quiz-builder.exe's own resources (also read by its .rc script).
#define IDR_CARRIED_PLAYER 100  // RCDATA: the bytes of the stripped quiz.exe
