// Keys derived from passwords, kept for the rest of the run in locked,
// guarded memory (SecretText) together with the password bytes they came
// from, so that an opening with a password already seen never derives again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include "records/secret_text.h"
#include "store_format.h"

namespace records {

struct DerivedKey {
  format::Salt salt{};
  KeyCost cost{0, 0};
  SecretText password;  // the bytes it was derived from
  SecretText key;
};

// Argon2id of the password with this salt and cost; nullptr when the memory
// cannot be had.
std::shared_ptr<const DerivedKey> DeriveKey(std::string_view password, const format::Salt& salt,
                                            const KeyCost& cost);

// Derivations made so far in this process; lets tests show that openings
// with a known password reuse the cached key.
uint64_t KeyDerivationCount();

class KeyCache {
 public:
  // The cached key for exactly this salt, cost and password; nullptr if none.
  std::shared_ptr<const DerivedKey> Find(const format::Salt& salt, const KeyCost& cost,
                                         std::string_view password) const;
  // Keeps a key that has proved right (or was just set as the file's key).
  void Keep(std::shared_ptr<const DerivedKey> key);
  // Whether deriving a key of `cost` takes no more memory and no more work
  // than a kept key took.
  bool Covers(const KeyCost& cost) const;

 private:
  static constexpr size_t kCapacity = 8;
  std::deque<std::shared_ptr<const DerivedKey>> keys_;
};

}  // namespace records
