// The one converter between the system's GBK texts and UTF-8, used where a
// text crosses into the toolkit or the file system.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "values/text.h"

namespace values {

// GBK to UTF-8; a byte sequence that is not GBK becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// UTF-8 to GBK; a character that GBK lacks becomes '?'.
Text Utf8ToGbk(std::string_view utf8);

// Strict forms: std::nullopt when any part does not convert.
std::optional<std::string> GbkToUtf8Strict(std::string_view gbk);
std::optional<Text> Utf8ToGbkStrict(std::string_view utf8);

}  // namespace values

// GBK texts written in the source as UTF-8: "日期"_gbk. Each use converts
// once; keep a text used in a loop in a static. A literal with a character
// that GBK lacks is a programming error and throws std::invalid_argument.
namespace values::literals {
Text operator""_gbk(const char* utf8, std::size_t size);
}  // namespace values::literals
