#pragma once
// The quiz's questions as a doubly linked list in question order. Portable.
#include "quiz/limits.h"

struct QuestionNode {
  TextSlot answer;     // the expected answer
  TextSlot altAnswer;  // second expected answer, empty unless the quiz has two per question
  TextSlot thirdText;  // third text of every question of the payload
  TextSlot hint;       // text chosen by the quiz's hint mode; displayed nowhere
  unsigned found;      // 1 when the last rating of this question was "BRAVO"
  QuestionNode* prev;
  QuestionNode* next;
};

struct QuestionList {
  QuestionNode* head;  // null when the list is empty
  QuestionNode* tail;  // null when the list is empty
};

// Adds a question at the tail with copies of the three texts (each at most
// 259 characters), an empty hint and found 0. When no node can be allocated
// the list stays as it was.
void AppendQuestion(QuestionList& list, const char* answer, const char* altAnswer, const char* thirdText);

// The node of a 0-based index: follows next from head index times but stops at
// the last node, so any index at or past the end gives the last node. Null for
// an empty list.
QuestionNode* QuestionAt(const QuestionList& list, unsigned index);

// Frees every node from head along next and leaves the list empty.
void DestroyQuestionList(QuestionList& list);
