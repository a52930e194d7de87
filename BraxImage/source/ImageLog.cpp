/*
 * Creates the image log on first use and returns that single instance.
 */
#include <BraxImage/ImageLog.h>

namespace BraxImage
{
    BraxCore::Log& GetImageLog()
    {
        static BraxCore::Log log;
        return log;
    }
}
