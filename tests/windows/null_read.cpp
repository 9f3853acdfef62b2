// Reads through a null pointer and so dies of an access violation: the test
// crash_ends_at_once runs it to show that a crashing Windows program ends its
// test at once under the tree's Wine prefix instead of waiting on a debugger.
int main() {
  volatile int* volatile nowhere = nullptr;
  return *nowhere;
}
