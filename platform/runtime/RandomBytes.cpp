#include "platform/runtime/RandomBytes.h"

#include <cstring>
#include <random>

namespace quorsec {

namespace {

// SplitMix64: a counter stepped by an odd constant, then mixed. Fast (a save draws filler for
// every record of the file) and evenly spread; filler needs nothing stronger.
class TFillerGenerator {
 public:
  TFillerGenerator() {
    std::random_device Seed;
    FState = (static_cast<std::uint64_t>(Seed()) << 32) ^ Seed();
  }
  std::uint64_t Next() {
    std::uint64_t Z = (FState += 0x9E3779B97F4A7C15ULL);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
  }

 private:
  std::uint64_t FState;
};

TFillerGenerator &Generator() {
  static TFillerGenerator Seeded;
  return Seeded;
}

// Dropping 0 and 255 leaves the other 254 values equally likely.
bool IsFiller(std::uint8_t Byte) {
  return Byte != 0 && Byte != 255;
}

bool HasZeroByte(std::uint64_t Word) {
  return ((Word - 0x0101010101010101ULL) & ~Word & 0x8080808080808080ULL) != 0;
}

}  // namespace

std::uint8_t RandomFillerByte() {
  for (;;) {
    const auto Byte = static_cast<std::uint8_t>(Generator().Next());
    if (IsFiller(Byte)) return Byte;
  }
}

// Eight candidates per draw. A draw holding neither 0 nor 255 (99% of them) is taken whole;
// otherwise its bytes are sifted one by one.
void FillRandomFiller(std::span<std::uint8_t> Bytes) {
  TFillerGenerator &Random = Generator();
  std::size_t Filled = 0;
  while (Filled < Bytes.size()) {
    std::uint64_t Bits = Random.Next();
    if (Bytes.size() - Filled >= sizeof Bits && !HasZeroByte(Bits) && !HasZeroByte(~Bits)) {
      std::memcpy(Bytes.data() + Filled, &Bits, sizeof Bits);
      Filled += sizeof Bits;
      continue;
    }
    for (int I = 0; I < 8 && Filled < Bytes.size(); ++I, Bits >>= 8) {
      const auto Byte = static_cast<std::uint8_t>(Bits);
      if (IsFiller(Byte)) Bytes[Filled++] = Byte;
    }
  }
}

}  // namespace quorsec
