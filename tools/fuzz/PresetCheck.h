// Arbitrary bytes read as a preset file into the flash effect's records and
// into a set holding one record of every value type, then saved and read
// back, with what must hold afterwards checked against a small model of the
// format.
//
// What a read must give: the file is taken line by line (line feeds only);
// the first line and lines without a colon name nothing; reading stops
// before the first line whose key or value part, or whole line when it has
// no colon, exceeds 255 bytes. Every record then holds its default updated
// by the lines read, in order, whose trimmed key is its name: a number text
// that is not whole (or out of range) changes nothing, a colour or point
// changes exactly the cells its line gives and none when one of them does
// not parse. Disabled records are read like any other; records without a
// value, and the bytes of a value block its type does not use, keep their
// defaults.
//
// What a save and a second read must give: the saved file read into a fresh
// set, saved and read again gives the same values to the bit and, when no
// line of it is too long to read, the same file. When no saved line is too
// long, the second read also carries every value over: integers, booleans
// and strings exactly (a string read from a file never holds a line feed;
// any other byte, NUL included, must survive), doubles to the six
// significant digits they are written with, NaN, infinities and the sign of
// zero kept; disabled records are left out and so come back at their
// defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Short descriptions of what did not hold; empty when everything did.
std::vector<std::string> checkPreset(const uint8_t* data, size_t size);

}  // namespace fuzz
