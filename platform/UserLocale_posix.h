/*
 * Defines the handle as a locale_t, so POSIX routines can take it.
 */
#pragma once

#include "platform/UserLocale.h"

#include <locale.h>

struct UserLocale::Handle {
    locale_t locale;
};

inline locale_t LocaleOf(const UserLocale& userLocale) {
    return userLocale.Get().locale;
}
