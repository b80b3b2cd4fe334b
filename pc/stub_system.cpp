// Placeholder until the command interpreter is fitted.
#include "pc/crt.h"

namespace crt {
int system(const char*) { return -1; }
}  // namespace crt
