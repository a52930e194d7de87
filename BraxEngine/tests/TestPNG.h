#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit RGBA PNG file of the given rows (top row first); false when
// the file cannot be written.
bool WriteTestPNG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgbaRows);

// A fresh path under the system's temporary folder, unique to this process.
std::string TestFilePath(const char* name);
