/*
 * Replays a skin's weight counts and joint and weight index pairs in the order the importer reads
 * them. Each reader walks the element's text and counts what it has handed out. Once it has handed
 * out as many as were read, or its text stops advancing, it hands out zeros.
 */
#include "ColladaSkinWeights.h"

#include "ColladaNumbers.h"
#include "ColladaXML.h"

namespace BraxEngine
{
    namespace ColladaSkinWeights
    {
        Counts::Counts(const Collada::ReadNumbers& numbers)
            : text(ColladaXML::Text(numbers.element)), index(0), read(numbers.read), stalled(false)
        {
        }

        bool Counts::Active() const
        {
            return this->index < this->read && !this->stalled;
        }

        std::size_t Counts::Next()
        {
            // Even when inactive the index still moves on, so positions stay in step with the
            // importer's and SkipTo can count on them.
            if (!Active())
            {
                ++this->index;
                return 0;
            }
            ++this->index;
            const char* start = this->text;
            const std::size_t count = ColladaNumbers::ReadUnsigned(this->text);
            ColladaNumbers::SkipSpaces(this->text);
            // Stalled when reading the number and the spaces after it moved the text not at all.
            // From then on Active is false for good.
            this->stalled = this->text == start;
            return count;
        }

        Pairs::Pairs(const Collada::ReadNumbers& numbers)
            : text(ColladaXML::Text(numbers.element)), index(0), read(numbers.read), stalled(false)
        {
        }

        bool Pairs::Active() const
        {
            return this->index < this->read && !this->stalled;
        }

        // Skipped pairs are read and dropped while they are real. Once reading ends or stalls, the
        // rest would all be (0, 0), so the index jumps straight on. For example, with 10 read and
        // a stall on the third pair, SkipTo(8) leaves the loop at index 3 and sets it to 8.
        void Pairs::SkipTo(std::size_t pair)
        {
            while (this->index < pair && Active())
                Next();
            if (this->index < pair)
                this->index = pair;
        }

        std::pair<std::size_t, std::size_t> Pairs::Next()
        {
            if (!Active())
            {
                ++this->index;
                return std::make_pair(std::size_t(0), std::size_t(0));
            }
            ++this->index;
            const char* start = this->text;
            const std::size_t joint = ColladaNumbers::ReadUnsigned(this->text);
            ColladaNumbers::SkipSpaces(this->text);
            const std::size_t weight = ColladaNumbers::ReadUnsigned(this->text);
            ColladaNumbers::SkipSpaces(this->text);
            // Only a pair that moved the text not at all stalls. One that read a joint but no
            // weight still counts as progress.
            this->stalled = this->text == start;
            return std::make_pair(joint, weight);
        }
    }
}
