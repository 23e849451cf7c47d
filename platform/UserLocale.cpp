/*
 * Opens the environment's locale for all categories, falling back to the C locale.
 */
#include "platform/UserLocale.h"

UserLocale::UserLocale() : handle(newlocale(LC_ALL_MASK, "", locale_t{})) {
    if (!handle)
        handle = newlocale(LC_ALL_MASK, "C", locale_t{});
}

UserLocale::~UserLocale() {
    if (handle)
        freelocale(handle);
}
