// Code page 437, the character set of the PC's display adapters and of the shell's
// font file: the Unicode characters each of its 256 codes stands for.
#pragma once
#include <cstdint>
#include <span>

namespace voktools {

// The characters that may draw code `code`, best first. The first is the code's own
// character; the others are look-alikes that fonts often carry instead (beta for the
// sharp s at 0xE1, micro sign or mu at 0xE6, ...). Code 0 has none: it stays blank.
std::span<const char32_t> Cp437Candidates(uint8_t code);

}  // namespace voktools
