#include <iostream>

#include "engine/runtime.h"

int main(int argc, char** argv) {
  lo::resetRuntime(1);
  std::cout << "lorisa\n";
  return 0;
}
