#pragma once

#include <string>

/// The process's current folder as an absolute path. "." when the folder cannot be named (it was
/// removed, or its path is unreachable), so that whatever starts from it stays inside it rather
/// than falling back on some other folder.
std::string GetCurrentDir();
