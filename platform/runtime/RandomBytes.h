#pragma once
// The one pseudo-random source of the process, for record filler and salts. Filler hides the
// entry text's length and nothing more: it needs a uniform spread, not cryptographic quality.

#include <cstdint>
#include <span>

namespace quorsec {

// A value from 1 to 254, uniformly. One generator serves the process, seeded once from the system
// at first use.
std::uint8_t RandomFillerByte();

// Every byte of Bytes set to a value from 1 to 254, uniformly and independently.
void FillRandomFiller(std::span<std::uint8_t> Bytes);

}  // namespace quorsec
