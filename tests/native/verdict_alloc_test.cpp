// A rating must not touch the heap. The sanitizer runtime reports every
// allocation of the process (malloc, operator new, from any library) to a hook.
#include <gtest/gtest.h>

#include "checking/verdict.h"

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>

// Part of the sanitizer runtime's public interface (gcc ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

volatile long allocationCount = 0;
volatile bool counting = false;

void CountAllocation(const volatile void*, size_t) {
  if (counting) allocationCount = allocationCount + 1;
}
void IgnoreFree(const volatile void*) {}

TEST(JudgeAnswer, AllocatesNothing) {
  ASSERT_NE(0, __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree));
  const char* pairs[][2] = {{"CHAT", "chat"},
                            {"CHAT", "CAHT"},
                            {"ARC DE TRIOMPHE", "TRIOMPHE"},
                            {"CHAT", "   "},
                            {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMXYZ"},
                            {"AAB", "XYZAAB"}};
  allocationCount = 0;
  counting = true;
  const char* last = nullptr;
  for (auto& pair : pairs) last = JudgeAnswer(pair[0], pair[1]).word;
  counting = false;
  EXPECT_EQ(0, allocationCount);
  EXPECT_NE(nullptr, last);
  // The hook itself works: a deliberate allocation is seen.
  counting = true;
  int* volatile probe = new int(1);
  delete probe;
  counting = false;
  EXPECT_EQ(1, allocationCount);
}

}  // namespace
#else
TEST(JudgeAnswer, AllocatesNothing) {
  GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
}
#endif
