/*
 * Asks the EditorConfig library which properties apply to a file, after making its path absolute
 * and normalized, and maps `end_of_line` to a conversion direction. A failed parse becomes an
 * EPlatformError naming the .editorconfig line, or the library's message.
 */
#include "cli/DeclaredLineEnd.h"

#include "platform/CurrentDir.h"
#include "platform/PlatformError.h"

#include <editorconfig/editorconfig.h>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

// The library matches its section globs against the whole path, so "./" or "../" parts would keep
// sections with a "/" from matching.
std::string FullPath(const std::string& path) {
    // A path that does not start with '/' is joined to the current folder: "../src/a.c" in
    // /w/build becomes /w/build/../src/a.c, which the next line reduces to /w/src/a.c.
    const std::string full = path.front() == '/' ? path : GetCurrentDir() + "/" + path;
    return std::filesystem::path(full).lexically_normal().string();
}

std::string ParseProblem(int failure, editorconfig_handle handle, const std::string& path) {
    // A positive result is the failing line of an .editorconfig file; the handle names that file,
    // and ".editorconfig" stands in when it names none.
    if (failure > 0) {
        const char* file = editorconfig_handle_get_err_file(handle);
        return std::string(file ? file : ".editorconfig") + ": line " + std::to_string(failure) +
               " cannot be parsed";
    }
    // A negative result: the library's own message for that code, led by the path asked about.
    return path + ": " + editorconfig_get_error_msg(failure);
}

} // namespace

std::optional<ConversionMode> DeclaredDirection(const std::string& path) {
    const std::unique_ptr<void, int (*)(editorconfig_handle)> handle(editorconfig_handle_init(),
                                                                     &editorconfig_handle_destroy);
    if (!handle)
        throw EOutOfMemory();
    if (const int failure = editorconfig_parse(FullPath(path).c_str(), handle.get()); failure != 0)
        throw EPlatformError(ParseProblem(failure, handle.get(), path));
    const int count = editorconfig_handle_get_name_value_count(handle.get());
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* value = nullptr;
        editorconfig_handle_get_name_value(handle.get(), i, &name, &value);
        // The library gives the names and the values of the known properties in lower case.
        if (std::string_view(name) != "end_of_line")
            continue;
        // The first `end_of_line` entry decides; "cr" or any other value gives no direction, just
        // as a missing property does.
        if (std::string_view(value) == "lf")
            return ConversionMode::WindowsToUnix;
        if (std::string_view(value) == "crlf")
            return ConversionMode::UnixToWindows;
        return std::nullopt;
    }
    return std::nullopt;
}
