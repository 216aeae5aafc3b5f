/*
 * Derives Argon2id keys through libsodium and keeps up to eight of them in a cache that is
 * searched by salt, cost and password. DeriveKey stores a copy of the password beside the key, so
 * that Find can compare both later with sodium_memcmp. A process-wide counter records each
 * derivation attempt. Keep evicts the oldest key first, and Covers reports whether a cost needs no
 * more memory or work than some kept key.
 */
#include "key_cache.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

namespace records {
namespace {
std::atomic<uint64_t> derivations{0};
}  // namespace

uint64_t KeyDerivationCount() {
  return derivations.load();
}

std::shared_ptr<const DerivedKey> DeriveKey(std::string_view password, const format::Salt& salt,
                                            const KeyCost& cost) {
  // sodium_init runs only once. If it fails, every later call returns nullptr.
  static const bool ready = sodium_init() >= 0;
  if (!ready) return nullptr;
  auto k = std::make_shared<DerivedKey>();
  k->salt = salt;
  k->cost = cost;
  std::optional<SecretText> copy = SecretText::OfSize(password.size());
  std::optional<SecretText> key = SecretText::OfSize(format::kKeySize);
  if (!copy || !key) return nullptr;
  // The copy is skipped for an empty password, whose data pointer may be null.
  if (!password.empty()) std::memcpy(copy->data(), password.data(), password.size());
  k->password = std::move(*copy);
  k->key = std::move(*key);
  // The count rises before crypto_pwhash runs, so a failed derivation is counted too.
  derivations.fetch_add(1);
  if (crypto_pwhash(k->key.data(), format::kKeySize, password.data(), password.size(), salt.data(),
                    cost.opslimit, cost.memlimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return nullptr;
  }
  return k;
}

std::shared_ptr<const DerivedKey> KeyCache::Find(const format::Salt& salt, const KeyCost& cost,
                                                 std::string_view password) const {
  for (const auto& k : keys_) {
    if (k->cost.opslimit != cost.opslimit || k->cost.memlimit != cost.memlimit) continue;
    if (sodium_memcmp(k->salt.data(), salt.data(), salt.size()) != 0) continue;
    // sodium_memcmp compares a given length, so the lengths must be checked first.
    if (k->password.size() != password.size()) continue;
    if (!password.empty() &&
        sodium_memcmp(k->password.data(), password.data(), password.size()) != 0) {
      continue;
    }
    return k;
  }
  return nullptr;
}

bool KeyCache::Covers(const KeyCost& cost) const {
  // The work as the file format bounds it: passes times memory, which for
  // any cost a file may carry fits in 64 bits many times over; a cost
  // beyond that is no cost a kept key covers.
  const auto work = [](const KeyCost& c) -> std::optional<uint64_t> {
    uint64_t w = 0;
    // For example, 3 passes at 65536 KiB give a work of 196608. A product that overflows counts as
    // uncovered.
    if (__builtin_mul_overflow(c.opslimit, uint64_t{c.memlimit}, &w)) return std::nullopt;
    return w;
  };
  const std::optional<uint64_t> asked = work(cost);
  return asked && std::any_of(keys_.begin(), keys_.end(), [&](const auto& k) {
           const std::optional<uint64_t> kept = work(k->cost);
           // The memory and the work must both be within the kept key's. A kept 2 × 262144 covers
           // 4 × 65536, because both the memory and the work are smaller.
           return kept && cost.memlimit <= k->cost.memlimit && *asked <= *kept;
         });
}

void KeyCache::Keep(std::shared_ptr<const DerivedKey> key) {
  if (key == nullptr) return;
  // The same pointer is never kept twice.
  if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return;
  keys_.push_back(std::move(key));
  // Eviction is first in, first out: the ninth key pushes out the first one kept, however often
  // that key was found.
  if (keys_.size() > kCapacity) keys_.pop_front();
}

}  // namespace records
