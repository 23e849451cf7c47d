/*
 * Opens the locale the environment names, or else the C locale, and frees it on destruction.
 */
#include "platform/UserLocale_posix.h"

UserLocale::UserLocale() : handle(std::make_unique<Handle>()) {
    handle->locale = newlocale(LC_ALL_MASK, "", locale_t{});
    if (!handle->locale)
        handle->locale = newlocale(LC_ALL_MASK, "C", locale_t{});
}

UserLocale::~UserLocale() {
    if (handle->locale)
        freelocale(handle->locale);
}
