/*
 * Reads the bytes that an import worker wrote after exiting with 0. The first byte names the
 * result's kind. A Failure then carries a 64-bit length and the importer's text; a Definition
 * carries the rest of the bytes, which DefinitionFormat reads into the answer. Any way the bytes
 * disagree with this layout ends in Malformed, which says what was wrong and marks the failure as
 * not the file's own, so that it is never taken as a verdict on the model.
 */
#include "WorkerResult.h"

#include "ImportProtocol.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        const char malformedResult[] = "The import process sent a malformed result";

        bool Malformed(ChildImport::Failure& failure, const std::string& what)
        {
            failure.reason = std::string(malformedResult) + ": " + what;
            failure.ofTheFile = false;
            return false;
        }
    }

    bool WorkerResult::Read(const std::vector<char>& output, DefinitionFormat::Answer& answer,
                            ChildImport::Failure& failure)
    {
        // Reset first, so that no field of an earlier failure is left over after a success or a
        // malformed answer.
        failure = ChildImport::Failure();
        if (output.empty())
            return Malformed(failure, "it is empty.");
        const char* rest = output.data() + 1;
        const std::size_t left = output.size() - 1;
        switch (output[0])
        {
        case ImportProtocol::Failure:
        {
            std::uint64_t size;
            if (left < sizeof(size))
                return Malformed(failure, "its failure is cut short.");
            // Copied rather than cast: the length starts one byte into the buffer, so it is
            // unaligned, and it is in the machine's own byte order.
            std::memcpy(&size, rest, sizeof(size));
            // Subtracting from left cannot underflow after the check above, where adding 8 to size
            // could overflow. Example: a 5-byte text makes 1 + 8 + 5 = 14 bytes, so left is 13 and
            // size must be 5.
            if (size != left - sizeof(size))
                return Malformed(failure, "its failure's text is not as long as it says.");
            const std::string reason(rest + sizeof(size), static_cast<std::size_t>(size));
            // An empty text is still the importer's refusal of the file, so it keeps ofTheFile
            // true and gets a reason of its own.
            failure.reason = reason.empty() ? "The importer gave no reason." : reason;
            failure.ofTheFile = true;
            return false;
        }
        case ImportProtocol::Definition:
        {
            std::string error;
            if (!DefinitionFormat::Read(rest, left, answer, error))
                return Malformed(failure, error);
            return true;
        }
        default:
            return Malformed(failure, "it is of no kind the engine knows.");
        }
    }
}
