#include <cstdio>

int main() {
  std::puts("brindlewick");
  return 0;
}
