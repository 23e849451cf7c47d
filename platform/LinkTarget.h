#pragma once

#include <string>

/// The path that `path` ends at once every symbolic link in its last component is followed: the
/// link's target, joined to the link's folder when relative. Only the last component is resolved,
/// so the result stays as close to `path` as it can. Returns `path` itself when it is no link, and
/// the last path reached when a link cannot be read or links chain too deep (opening it then fails
/// with the proper error).
std::string FinalLinkTarget(const std::string& path);

/// The folder part of `path` ("." when it has none, "/" for an entry of the root).
std::string FolderOf(const std::string& path);

/// The last component of `path`.
std::string NameOf(const std::string& path);
