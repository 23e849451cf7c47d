/*
 * Wraps prepare and ConvertFile in TextFromChild, reporting the verdict as "true" or "false" or an
 * exception's message.
 */
#include "ConvertInChild.h"

#include "ChildProcess.h"
#include "convert/LineEndingConverter.h"

std::string ConvertInChild(const std::function<void()>& prepare, const std::string& path,
                           ConversionMode mode) {
    return TextFromChild([&]() -> std::string {
        try {
            // A throw from prepare is caught as well.
            prepare();
            WorkBuffer workBuffer;
            return ConvertFile(path, mode, workBuffer) ? "true" : "false";
        } catch (const std::exception& error) {
            return error.what();
        }
    });
}
