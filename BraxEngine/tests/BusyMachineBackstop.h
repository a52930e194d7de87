#pragma once

#include "models/import/ImportBounds.h"
#include "models/import/ImportHelper.h"

#include <cstdint>

// While it lives, the engine waits twenty times the processor bound of a file
// counted at countedBytes, and a minute more, before it stops its import (the
// import's own backstop is twice that bound and 10 s). On a busy machine the
// worker gets a fraction of a processor, and an import that meets its
// processor or memory bound, or ends well within them, could otherwise run
// into the wall clock first: a test whose verdict is about those bounds or
// about what loads must not turn on how busy the machine is.
class BusyMachineBackstop
{
public:
    explicit BusyMachineBackstop(std::uint64_t countedBytes)
    {
        using namespace BraxEngine;
        ImportHelper::SetWallClock(20 * ImportBounds::ProcessorMicroseconds(countedBytes) / 1000 + 60000);
    }
    ~BusyMachineBackstop() { BraxEngine::ImportHelper::SetWallClock(0); }
    BusyMachineBackstop(const BusyMachineBackstop&) = delete;
    BusyMachineBackstop& operator=(const BusyMachineBackstop&) = delete;
};
