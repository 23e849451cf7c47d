#pragma once

#include "convert/ConversionMode.h"

#include <optional>
#include <string>

/// The direction that the `end_of_line` property of the .editorconfig files gives the file `path`
/// (read by the EditorConfig library from the file's folder upwards, up to one that says
/// `root = true`): "lf" to Unix, "crlf" to Windows, letter case ignored; none for "cr", any other
/// value or no property. A relative `path` is taken from the current folder, its "." and ".."
/// parts resolved by name. Throws EPlatformError, its message naming the .editorconfig file and
/// line, for one that cannot be parsed.
std::optional<ConversionMode> DeclaredDirection(const std::string& path);
