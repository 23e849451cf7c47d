#pragma once

#include "platform/RunningProgram.h"
#include "settings/Ostrel_Reg.h"

#include <string>
#include <vector>

/// Makes `newMask` the stored mask in place of `storedMask` and moves the context-menu verbs with
/// it, in one VerbChanges group: the verbs leave the file types of `storedMask`; then `storedMask`
/// takes `newMask`, which is saved in `store`; then the verbs go to its file types, starting
/// `programPath`. An error while the old verbs are removed leaves `storedMask` as it was, so that
/// the next change repeats the work; a later error finds it changed already. `extensionList` is
/// where the masks are split (SplitExtensions); it holds the entries of `newMask` afterwards.
/// Throws as the steps do.
void ChangeStoredMask(const TOstrel_Registry& store, std::string& storedMask,
                      const std::string& newMask, std::vector<std::string>& extensionList,
                      const std::string& programPath = RunningProgramPath());
