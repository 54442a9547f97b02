// Hex digits, read and written.
#pragma once

#include <string>

// The value of a hex digit of either case, -1 for any other character.
int HexValue(char c);

enum class HexCase { Lower, Upper };

// Appends the byte as two hex digits, the high one first.
void AppendHexByte(std::string& out, unsigned char byte, HexCase letters);
