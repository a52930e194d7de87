#pragma once

#include <BraxCore/StringBuilder.h>

#include <cstdint>

namespace BraxCore
{
    // A path as a list of segments split at '/'. The segments refer to the texts
    // they came from (nothing is copied), so every text given to a Path, the
    // base of MakeAbsolute included, must stay unchanged while the Path lives.
    // A segment is never empty and never holds '/'.
    class Path
    {
    public:
        Path();
        ~Path();

        Path(const Path&) = delete;
        Path& operator=(const Path&) = delete;

        // Replaces the segments with those of the text; a leading '/' makes the
        // path absolute. Runs of '/' collapse; a null text gives no segment.
        void Set(const char* text);

        // Adds the segments of the text at the end. Each leading ".." of the text
        // removes the path's last segment while there is one; a ".." that finds
        // the path empty stays, and so does every ".." after another segment.
        void Append(const char* text);

        // Puts the segments of an absolute base ('/srv/game' or 'C:/Games') in
        // front of a relative path, folding the path's leading ".." into the
        // base. A null, empty or relative base, or an absolute path, changes nothing.
        void MakeAbsolute(const char* base);

        void RemoveLastSegment();

        // Bytes that ToString writes, its NUL included.
        std::int32_t GetStringSize() const;

        // Writes the path and a NUL into a buffer of GetStringSize() bytes.
        void ToString(char* buffer) const;

        // The path as text, valid until the next c_str or the Path's destruction.
        const char* c_str();

        StringBuilder segments;
        std::int32_t segmentCount;
        bool isAbsolute;
        char* cachedString;

    private:
        void AppendSegments(const char* text);
    };
}
