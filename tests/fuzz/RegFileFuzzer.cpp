// The registry file reader and writer: any text is either refused with ERegistryException, or
// read to a tree that, written and read again, gives the same keys and values, and the same text
// when written once more.

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "platform/PlatformError.h"
#include "platform/RegFile.h"

#include <optional>
#include <string>

namespace {

constexpr std::string_view Root = "HKEY_CURRENT_USER";

std::optional<RegKey> ParseOrNothing(std::string_view text) {
    try {
        return ParseRegFile(text, Root, "fuzz.reg");
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto tree = ParseOrNothing({reinterpret_cast<const char*>(data), size});
    if (!tree)
        return 0;
    const std::string written = FormatRegFile(*tree, Root);
    const auto again = ParseOrNothing(written);
    FuzzCheck(again.has_value(), "a written tree cannot be read back");
    FuzzCheck(*again == *tree, "a written tree reads back with other keys or values");
    FuzzCheck(FormatRegFile(*again, Root) == written, "writing the tree again gives another text");
    return 0;
}
