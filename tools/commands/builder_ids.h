#pragma once
// Ids of quiz-builder.exe's own resources (also read by its .rc script).
#define IDR_CARRIED_PLAYER 100  // RCDATA: the bytes of the stripped quiz.exe
#define IDR_PAGE_TEMPLATE 101   // RCDATA: the quiz page's template, with the player's code as WebAssembly
