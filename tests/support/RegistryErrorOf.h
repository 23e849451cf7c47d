#pragma once

#include "platform/PlatformError.h"

#include <string>

/// The message of the ERegistryException `action` raises, "" when it raises none.
template <typename Action> std::string RegistryErrorOf(Action action) {
    try {
        action();
    } catch (const ERegistryException& error) {
        return error.what();
    }
    return "";
}
