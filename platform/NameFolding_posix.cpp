#include "platform/NameFolding.h"
#include "platform/UserLocale_posix.h"

#include <cwchar>
#include <wctype.h>

namespace {

constexpr wchar_t UndecodableByteBase = 0xDC00;

// mbrtowc has no variant that takes a locale, so the thread borrows the user's for the call.
class ThreadLocaleScope {
public:
    explicit ThreadLocaleScope(locale_t locale) : previous(uselocale(locale)) {}
    ~ThreadLocaleScope() { uselocale(previous); }
    ThreadLocaleScope(const ThreadLocaleScope&) = delete;
    ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

private:
    locale_t previous;
};

// ASCII letters fold the same in every locale (no dotless i in Turkish), as the file system's
// matching on other platforms does.
wchar_t FoldAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c;
}

bool IsAscii(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::wstring FoldCase(std::string_view name, const UserLocale& locale) {
    std::wstring folded;
    folded.reserve(name.size());
    if (IsAscii(name)) {
        for (const char c : name)
            folded.push_back(FoldAscii(static_cast<unsigned char>(c)));
        return folded;
    }
    const ThreadLocaleScope scope(LocaleOf(locale));
    std::mbstate_t state{};
    std::size_t position = 0;
    while (position < name.size()) {
        wchar_t character = 0;
        const std::size_t length =
            std::mbrtowc(&character, name.data() + position, name.size() - position, &state);
        if (length == 0 || length > name.size() - position) {
            // Undecodable or cut short: this byte stands for itself and decoding starts afresh.
            folded.push_back(UndecodableByteBase + static_cast<unsigned char>(name[position]));
            state = std::mbstate_t{};
            ++position;
            continue;
        }
        folded.push_back(character < 0x80
                             ? FoldAscii(character)
                             : static_cast<wchar_t>(towlower_l(character, LocaleOf(locale))));
        position += length;
    }
    return folded;
}

std::wstring CollationKey(const std::wstring& folded, const UserLocale& locale) {
    std::wstring key(folded.size() + 1, L'\0');
    std::size_t length = wcsxfrm_l(key.data(), folded.c_str(), key.size(), LocaleOf(locale));
    if (length >= key.size()) {
        key.assign(length + 1, L'\0');
        length = wcsxfrm_l(key.data(), folded.c_str(), key.size(), LocaleOf(locale));
    }
    key.resize(length);
    return key;
}
