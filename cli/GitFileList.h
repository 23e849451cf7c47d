#pragma once

#include <string>
#include <unordered_set>

/// The files that git tracks or would track under `folder`: those of its index (a deleted one
/// included) and the untracked ones that its ignore rules let through, as paths relative to
/// `folder`, byte for byte as git names them. Files of a submodule belong to the submodule's own
/// repository and are not among them. Throws UsageError when git cannot list them (`folder` lies
/// outside a work tree, inside a repository's metadata, ...), with git's own word on it, and
/// EPlatformError when git cannot be run at all.
std::unordered_set<std::string> GitListedFiles(const std::string& folder);
