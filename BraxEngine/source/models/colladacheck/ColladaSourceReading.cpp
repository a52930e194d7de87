/*
 * Reads a <source> into the libraries: its data arrays by their own ids and its accessor by the
 * source's id, replacing earlier entries. Each array is priced by its declared count, and name
 * arrays also by their text's length. Name arrays are also scanned for a form feed that would make
 * the importer fill the rest of the count with empty names.
 */
#include "ColladaSourceReading.h"

#include "ColladaCostWeights.h"
#include "ColladaLimits.h"
#include "ColladaNumbers.h"
#include "ColladaXML.h"

#include <cctype>

namespace BraxEngine
{
    namespace ColladaSourceReading
    {
        namespace
        {
            using namespace ColladaXML;

            // The importer reads a name up to a space, a line end or a form
            // feed, then skips spaces and line ends but not a form feed: at
            // one it reads empty names, as many as the count asks for.
            bool ReadsNamesWithoutEnd(const char* text, std::size_t count)
            {
                // Surrounding whitespace, form feeds included, is trimmed first, so a trailing
                // form feed never triggers a fault.
                const char* end = text + std::char_traits<char>::length(text);
                while (text < end && std::isspace(static_cast<unsigned char>(*text)))
                    ++text;
                while (end > text && std::isspace(static_cast<unsigned char>(end[-1])))
                    --end;
                // Text that runs out before the count is reached ends the scan without a fault.
                for (std::size_t read = 0; read < count && text < end; ++read)
                {
                    while (text < end && *text != ' ' && *text != '\t' && *text != '\r' && *text != '\n' && *text != '\f')
                        ++text;
                    ColladaNumbers::SkipSpaces(text);
                    // After a form feed the importer's names are all empty. The rest of the count,
                    // count - read - 1, is then set against how many strings the sized-allocation
                    // limit holds. For example, with a count of 5 and a form feed after the first
                    // name, 4 empty names are weighed. Since read < count, the subtraction cannot
                    // wrap.
                    if (text < end && *text == '\f')
                        return count - read - 1 > ColladaLimits::sizedAllocation / sizeof(std::string);
                }
                return false;
            }

            void ReadDataArray(pugi::xml_node array, Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost)
            {
                Collada::Data data;
                data.isStringArray = IsNamed(array, "IDREF_array") || IsNamed(array, "Name_array");
                // The importer reads exactly this many values, or fails; it
                // reserves room for all of them first.
                data.count = Has(array, "count") ? array.attribute("count").as_uint() : 0;
                if (data.isStringArray)
                {
                    // Names cost per item and also per byte of their text; numbers are priced by
                    // count alone.
                    cost.AddItems(data.count, ColladaCostWeights::nameBytes, ColladaCostWeights::nameSteps);
                    cost.AddBytes(std::char_traits<char>::length(Text(array)));
                }
                else
                    cost.AddItems(data.count, ColladaCostWeights::numberBytes, ColladaCostWeights::numberSteps);
                data.element = array;
                if (data.isStringArray && ReadsNamesWithoutEnd(Text(array), data.count))
                    faults.Add("The array '" + String(array, "id") + "' holds a form feed, at which the importer reads " +
                               std::to_string(data.count) + " empty names.");
                // An array replaces any earlier one stored under the same id.
                libraries.data[String(array, "id")] = data;
            }

            void ReadAccessor(pugi::xml_node element, const std::string& sourceID, Collada::Libraries& libraries)
            {
                Collada::Accessor accessor;
                // A negative count turns into a huge unsigned one.
                accessor.count = static_cast<std::size_t>(static_cast<long long>(Has(element, "count") ? element.attribute("count").as_int() : 0));
                // With no attributes, offset is 0 and stride is 1.
                accessor.offset = Has(element, "offset") ? element.attribute("offset").as_uint() : 0;
                accessor.stride = Has(element, "stride") ? element.attribute("stride").as_uint() : 1;
                const std::string source = String(element, "source");
                // The url's first character, the number sign, is dropped to leave the source id.
                accessor.source = source.empty() ? std::string() : source.substr(1);
                std::size_t params = 0;
                // Every param below the accessor, nested ones included, takes the next position.
                // Its name maps that position to a component.
                ForEachDescendant(element, [&](pugi::xml_node param) {
                    if (!IsNamed(param, "param"))
                        return;
                    if (Has(param, "name"))
                    {
                        const std::string name = String(param, "name");
                        // Each row holds the names meaning one component, such as X, R or S for
                        // the first. A later param with a matching name overwrites an earlier
                        // one's position.
                        static const char* const components[4][3] = {{"X", "R", "S"}, {"Y", "G", "T"}, {"Z", "B", "P"}, {"A", nullptr, nullptr}};
                        for (int component = 0; component < 4; ++component)
                        {
                            for (const char* candidate : components[component])
                            {
                                if (candidate != nullptr && name == candidate)
                                    accessor.subOffset[component] = params;
                            }
                        }
                        if (name == "U")
                            accessor.subOffset[0] = params;
                        else if (name == "V")
                            accessor.subOffset[1] = params;
                    }
                    // A float4x4 adds 16 to the size and any other typed param adds 1. A param
                    // without a type still takes a position. For example, X, Y and Z as floats
                    // give sub-offsets 0, 1, 2 and a size of 3.
                    if (Has(param, "type"))
                        accessor.size += String(param, "type") == "float4x4" ? 16 : 1;
                    ++params;
                });
                libraries.accessors[sourceID] = accessor;
            }
        }

        void ReadSource(pugi::xml_node source, Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost)
        {
            const std::string sourceID = String(source, "id");
            // Arrays are read wherever they sit below the source. Only the first accessor child of
            // each technique_common is read.
            ForEachDescendant(source, [&](pugi::xml_node element) {
                if (IsNamed(element, "float_array") || IsNamed(element, "IDREF_array") || IsNamed(element, "Name_array"))
                    ReadDataArray(element, libraries, faults, cost);
                else if (IsNamed(element, "technique_common"))
                {
                    pugi::xml_node accessor = element.child("accessor");
                    if (accessor)
                        ReadAccessor(accessor, sourceID, libraries);
                }
            });
        }
    }
}
