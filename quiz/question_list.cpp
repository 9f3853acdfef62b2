/*
 * Owns the heap nodes of the question list: appending links each new node behind the tail, lookup
 * walks from the head, and destruction frees every node, so a node pointer is good only until
 * then.
 */
#include "quiz/question_list.h"

#include <cstring>
#include <new>

void AppendQuestion(QuestionList& list, const char* answer, const char* altAnswer, const char* thirdText) {
  QuestionNode* node = new (std::nothrow) QuestionNode();  // value-initialised: all zero
  if (node == nullptr) return;
  std::strcpy(node->answer, answer);
  std::strcpy(node->altAnswer, altAnswer);
  std::strcpy(node->thirdText, thirdText);
  node->prev = list.tail;
  node->next = nullptr;
  if (list.tail != nullptr) list.tail->next = node;
  if (list.head == nullptr) list.head = node;
  list.tail = node;
}

QuestionNode* QuestionAt(const QuestionList& list, unsigned index) {
  QuestionNode* node = list.head;
  if (node == nullptr) return nullptr;
  for (unsigned step = 0; step < index && node->next != nullptr; ++step) node = node->next;
  return node;
}

void DestroyQuestionList(QuestionList& list) {
  QuestionNode* node = list.head;
  while (node != nullptr) {
    // The link is read before the delete, because it goes with the node.
    QuestionNode* next = node->next;
    delete node;
    node = next;
  }
  list.head = nullptr;
  list.tail = nullptr;
}
