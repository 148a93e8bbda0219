#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The shared random engine (main thread). Starts from the standard default
// seed, so runs are repeatable until someone seeds it.
std::mt19937& randomEngine();
void seedRandom(std::uint32_t seed);
// Uniform in [lo, hi], both included.
int randomInt(int lo, int hi);
// Uniform in [0, 1).
float random01();
// Uniform in [lo, hi).
float randomFloat(float lo, float hi);

}  // namespace engine
