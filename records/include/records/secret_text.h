// Secrets (a password, a key derived from it) kept in locked memory that is
// wiped when they are dropped or replaced: the program's one home for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace records {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view bytes);
  ~SecretText() { Wipe(); }
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(SecretText&& other) noexcept;
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;

  // Zeroed room for `size` bytes of a secret to be made in place (a derived
  // key); std::nullopt when locked memory cannot be had.
  static std::optional<SecretText> OfSize(std::size_t size);

  std::string_view view() const {
    return data_ ? std::string_view(static_cast<const char*>(data_), size_) : std::string_view();
  }
  uint8_t* data() { return static_cast<uint8_t*>(data_); }
  const uint8_t* data() const { return static_cast<const uint8_t*>(data_); }
  std::size_t size() const { return size_; }
  // Zeroes and frees the memory; the text is empty afterwards.
  void Wipe();

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// Zeroes memory that held a secret, in a way the compiler does not drop.
void WipeMemory(void* data, std::size_t size);

}  // namespace records
