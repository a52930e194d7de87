#pragma once

#include <cstddef>
#include <string>

struct aiString;

namespace BraxEngine
{
    // A bone is keyed by its name in a dictionary that reads names as UTF-8
    // and takes a NUL, a byte it cannot decode or a cut sequence for their
    // end, and reads some malformed sequences as other characters: two names
    // that differ only there would be one key. Names from files are any
    // bytes, so each is given a form the dictionary tells apart from every
    // other: well-formed UTF-8 without a NUL is kept as it is, every other
    // byte becomes \xHH and a backslash becomes \\, so that no two names
    // share a form.
    std::string WellFormedName(const char* bytes, std::size_t length);

    // A name of the importer's in that form: every name of the file is
    // matched, keys its bone and is quoted in messages in this form only, so
    // that names that differ in any byte stay apart.
    std::string NameOf(const aiString& name);

    // Whether the bytes are well-formed UTF-8 without a NUL: a name that the
    // dictionary compares byte for byte.
    bool IsWellFormedName(const char* bytes, std::size_t length);

    // Whether a well-formed name (IsWellFormedName) is as WellFormedName
    // gives it: every backslash the start of an escape it writes, of a byte
    // that it writes escaped. A name it never gives, such as a lone
    // backslash or a letter spelled as an escape, could pass in a log for
    // another name.
    bool IsNameForm(const char* bytes, std::size_t length);

    // Appends \xHH, the spelling of a byte that names and log lines escape.
    void AppendEscapedByte(unsigned char byte, std::string& text);

    // The length of the well-formed UTF-8 sequence without a NUL that starts
    // the bytes (left > 0 of them), or 0 when they start with none.
    std::size_t WellFormedSequenceLength(const char* bytes, std::size_t left);

    // -1, 0 or 1 as the first name sorts before, with or after the second,
    // by their bytes. For well-formed names this is the dictionary's order,
    // code point by code point, without decoding a character.
    int CompareNames(const char* first, std::size_t firstLength, const char* second, std::size_t secondLength);
}
