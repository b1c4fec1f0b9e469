// Unicode text at the edges of the program: UTF-8 decoding, UTF-8 to UTF-16 and back (the
// host's wide file and window calls), and the game's Windows-1252 bytes as UTF-8.
#pragma once

#include <cstdint>
#include <string>

// The character that stands for input that cannot be decoded.
constexpr uint32_t PXReplacementCharacter = 0xFFFD;

// Decodes the UTF-8 sequence at `text` (a zero-terminated string); returns how many bytes
// it used (at least 1) and the code point, or PXReplacementCharacter for a malformed
// sequence (a stray continuation byte, a truncated or overlong sequence, a surrogate, a value
// past U+10FFFF). A sequence cut short by a byte that is not a continuation ends before that
// byte, so the byte starts the next character; `valid` tells a decoded U+FFFD from a fault.
int PXDecodeUtf8(const unsigned char* text, uint32_t& codePoint, bool& valid);

// Appends the UTF-8 bytes of a code point (at most U+10FFFF).
void PXAppendUtf8(std::string& out, uint32_t codePoint);

// UTF-8 up to the first zero byte, as UTF-16; malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& utf8);
// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& utf16);
