#pragma once

#include <cstdint>

// The game's one random generator: a linear congruential generator over a
// state that each user keeps for itself, so that the users never disturb each
// other's sequences and a level can be replayed from its seed.

// Steps the state and returns a value in [0, 1), in single precision.
float Random(std::int32_t& state);

// A whole number in min..max (both included when 0 <= min <= max).
int RandomInt(std::int32_t& state, int min, int max);

// A whole number in 0..n.
int RandomIndex(std::int32_t& state, int n);

// A value in [a, b), computed in single precision.
float RandomRange(std::int32_t& state, float a, float b);

// The current time in seconds (its low 32 bits), as the game seeds its states.
std::int32_t RandomTimeSeed();
