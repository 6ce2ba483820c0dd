#include <cstdio>

int main() {
  std::puts("mrv: the host of the trust-fund module");
  return 0;
}
