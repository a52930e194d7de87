#pragma once

#include <string>
#include <vector>

struct TestZipEntry
{
    std::string name;
    std::string bytes;
    bool deflated = true;
    bool wrongCRC = false;   // stored, with a CRC that does not match its bytes
};

// Writes a zip archive of the entries in order; false when it cannot be written.
bool WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries);
