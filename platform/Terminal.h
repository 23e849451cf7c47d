#pragma once

#include <cstddef>

/// The standard streams that may be terminals.
enum class StandardStream { Output, Error };

/// True when `stream` is a terminal, so that what is meant for eyes only may be written there.
bool IsTerminal(StandardStream stream);

/// The width in columns of the terminal on standard error; 80 when it cannot be told.
std::size_t StandardErrorColumns();
