#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TestZipEntry
{
    std::string name;
    std::string bytes;
    bool deflated = true;
    bool wrongCRC = false;   // stored, with a CRC that does not match its bytes
    // With no bytes: this many zero bytes, deflated, written from one
    // deflated block repeated so that an entry of many megabytes is quick.
    std::size_t zeros = 0;
};

// Writes a zip archive of the entries in order; false when it cannot be written.
bool WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries);
