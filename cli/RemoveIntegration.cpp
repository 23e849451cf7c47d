/*
 * Removes the verbs, printing each name reported, or a single note when none was removed.
 */
#include "cli/RemoveIntegration.h"

#include "settings/ContextMenuVerbs.h"

#include <cstdio>
#include <string>

void RemoveIntegration() {
    bool anyRemoved = false;
    RemoveVerbs([&](const std::string& name) {
        std::printf("removed %s\n", name.c_str());
        anyRemoved = true;
    });
    if (!anyRemoved)
        std::puts("nothing to remove");
}
