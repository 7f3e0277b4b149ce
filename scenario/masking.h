// The file value masking of the three scenario files: every constant in one place.
//
// A stored number is value + offset. For a masked item with key K and element indices
// (i, j, k) (missing indices count as absent):
//
//   offset = K MOD (base + (grows ? i : 0))          the key term
//          + addend
//          + linear x i + linearK x k               linear index terms
//          + ((i + shift) x j x k x mixMul) MOD mix  the mix term (when mix > 0; an
//                                                     absent j or k counts as 1)
//
// K is 3000..9999 and every operand is a non-negative whole number, so each term is a
// plain non-negative remainder and every offset lies from 0 to 4,999.
#pragma once

#include <cstdint>

namespace scenario::masking {

struct Item {
  int base;         // key modulus (the base that grows with the first index, or fixed)
  bool grows;       // the modulus grows with the first index
  int addend;
  int linear;       // x i
  int linearK;      // x k (third index)
  int mix;          // 0: no mix term
  int mixMul;
  int shift;
  bool hasJ;        // the item has a second index (enters the mix product)
  bool hasK;        // the item has a third index
};

// grows  addend  linear linearK mix mixMul shift hasJ hasK
constexpr Item kIdentity{997, false, 1000, 0, 0, 0, 1, 0, false, false};  // definition file
constexpr Item kPinHalf{997, false, 1000, 211, 0, 0, 1, 0, false, false};   // i = h (1, 2)
constexpr Item kGrowthA{883, false, 1234, 0, 0, 0, 1, 0, false, false};
constexpr Item kGrowthB{769, false, 2345, 0, 0, 0, 1, 0, false, false};
constexpr Item kL{101, true, 300, 0, 0, 97, 1, 0, true, false};
constexpr Item kG{113, true, 400, 0, 0, 89, 1, 0, true, false};
constexpr Item kS{127, true, 500, 7, 0, 0, 1, 0, false, false};             // i = j (1..73)
constexpr Item kE{131, true, 600, 0, 0, 83, 1, 0, true, false};
constexpr Item kT{137, true, 700, 0, 0, 79, 1, 0, true, false};
constexpr Item kW{139, true, 800, 0, 0, 73, 1, 0, true, false};
constexpr Item kQ{149, true, 900, 0, 0, 71, 1, 0, true, false};
constexpr Item kTL{151, true, 1000, 0, 0, 67, 1, 0, true, false};
constexpr Item kI{157, true, 1100, 0, 0, 61, 1, 0, true, false};
constexpr Item kM{163, true, 1200, 0, 0, 59, 1, 0, true, false};
constexpr Item kBO{167, true, 1300, 0, 0, 53, 13, 0, false, false};

// Roster file.
constexpr Item kC{173, true, 1400, 0, 0, 47, 1, 0, true, false};
constexpr Item kZC{179, true, 1500, 0, 0, 43, 1, 0, true, false};
constexpr Item kRosterIdentity{991, false, 1600, 0, 0, 0, 1, 0, false, false};
constexpr Item kRosterChecksum{983, false, 1700, 0, 0, 0, 1, 0, false, false};
constexpr Item kD{181, true, 0, 0, 37, 41, 1, 0, true, true};
constexpr Item kP{191, true, 1800, 0, 0, 31, 17, 0, false, false};
constexpr Item kB{193, true, 1900, 0, 0, 29, 19, 0, false, false};

// Floor file: plane p of F(x, y, p), x the first index, y the second.
constexpr Item kPlane[4] = {
    {197, true, 2000, 0, 0, 23, 1, 0, true, false},
    {199, true, 2100, 0, 0, 19, 1, 0, true, false},
    {211, true, 2200, 0, 0, 17, 1, 0, true, false},
    {223, true, 2300, 0, 0, 13, 1, 0, true, false},
};
constexpr Item kFloorIdentity{977, false, 2400, 0, 0, 0, 1, 0, false, false};
constexpr Item kFloorNumber{971, false, 2500, 0, 0, 0, 1, 0, false, false};
constexpr Item kFS{227, true, 2600, 11, 0, 0, 1, 0, false, false};
constexpr Item kMessageCode{229, true, 2700, 0, 0, 11, 1, 3, true, false};  // (m, k)

// Moduli of the check values.
constexpr int kFieldModulus[5] = {7, 11, 13, 17, 19};           // C(c,f): f MOD 5
constexpr int kCounterModulus[6] = {23, 29, 31, 37, 41, 43};    // ZC(c,f)
constexpr int kAutoMapModulus = 47;                             // D
constexpr int kShopStockModulus = 53;                           // B(1..120)

constexpr int32_t kMinKey = 3000;
constexpr int32_t kMaxKey = 9999;

// The offset of one element. Indices not used by the item are ignored.
constexpr int64_t offset(const Item& it, int64_t key, int64_t i = 0, int64_t j = 0,
                         int64_t k = 0) {
  int64_t q = it.base + (it.grows ? i : 0);
  int64_t off = key % q + it.addend + it.linear * i + it.linearK * k;
  if (it.mix > 0) {
    int64_t prod = (i + it.shift) * it.mixMul;
    if (it.hasJ) prod *= j;
    if (it.hasK) prod *= k;
    off += prod % it.mix;
  }
  return off;
}

}  // namespace scenario::masking
