#pragma once
// The resource of quiz-builder.exe that holds the player it writes quizzes into.
constexpr int IDR_CARRIED_PLAYER = 100;  // RCDATA: the bytes of the stripped quiz.exe
