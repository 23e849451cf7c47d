/*
 * Ends every line with CR LF, the last one included, and writes the whole text in one call.
 */
#include "app/ListFile.h"

#include "platform/ReplaceFile.h"

void SaveLinesToFile(const std::vector<std::string>& lines, const std::string& fileName) {
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    WriteWholeFile(fileName, text);
}
