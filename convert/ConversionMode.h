#pragma once

/// The direction of a conversion.
enum class ConversionMode {
    /// Each LF becomes CR LF; a file that already holds a CR is left alone.
    UnixToWindows,
    /// Every CR is removed.
    WindowsToUnix,
};
