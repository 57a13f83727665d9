// The frames of a session: the Source filled as the session says, the
// Output poisoned before each render so that every byte a render writes (or
// leaves) shows, and snapshots to tell whether an image changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fuzz/SessionScript.h"
#include "tools/testhost/Effect.h"
#include "tools/testhost/Frame.h"

namespace fuzz {

// The clip's properties and frame as the plan says; a Source gets its pixels.
void setUpClip(testhost::Clip& clip, const ClipPlan& c, bool source);

// Every pixel byte and row-padding byte gets a value of (x, y, byte, salt),
// plus `shift`: poisons of one salt and shifts 0, 1 and 2 differ in every
// byte, so no value a render writes can hold all three.
void poisonFrame(testhost::Frame& frame, uint32_t salt, int shift = 0);
bool poisoned(testhost::Frame& frame, int x, int y, uint32_t salt, int shift = 0);
uint8_t poisonByte(int x, int y, int byte, uint32_t salt, int shift = 0);
bool paddingPoisoned(testhost::Frame& frame, uint32_t salt);

// Every byte of the frame's pixels and padding, row by row; empty without pixels.
std::vector<uint8_t> snapshot(testhost::Frame* frame);

}  // namespace fuzz
