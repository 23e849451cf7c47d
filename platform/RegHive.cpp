/*
 * Looks up registry keys and values by name regardless of letter case. Each is indexed under its
 * name with ASCII letters folded to lower case, while the stored name keeps the case it was given.
 * Sub-keys live in a map ordered by folded name. Values live in a vector in the order they were
 * first set, with a separate map from folded name to position in that vector.
 */
#include "platform/RegHive.h"

#include <algorithm>
#include <utility>

namespace {

// Only the ASCII capitals change, so bytes of any 8-bit encoding above 127 pass through as they
// are.
char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The name under which a key or value is found: equal for names that SameRegName finds equal, and
// ordered as the names are regardless of case (std::string compares bytes as unsigned).
std::string Folded(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
    return folded;
}

} // namespace

bool SameRegName(std::string_view a, std::string_view b) {
    // The size test comes first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

const RegKey* RegKey::FindSubKey(std::string_view subKeyName) const {
    const auto found = subKeys.find(Folded(subKeyName));
    return found != subKeys.end() ? &found->second : nullptr;
}

RegKey& RegKey::AddSubKey(std::string_view subKeyName) {
    // try_emplace builds the key only when the folded name is missing, so AddSubKey("Software")
    // after "SOFTWARE" returns the existing key, still named "SOFTWARE", with its contents intact.
    return subKeys.try_emplace(Folded(subKeyName), std::string(subKeyName)).first->second;
}

bool RegKey::RemoveSubKey(std::string_view subKeyName) {
    return subKeys.erase(Folded(subKeyName)) > 0;
}

const RegKey* RegKey::Find(const std::vector<std::string>& path) const {
    const RegKey* key = this;
    // An empty path ends the loop at once and returns this key itself.
    for (const auto& part : path)
        if (!(key = key->FindSubKey(part)))
            return nullptr;
    return key;
}

RegKey* RegKey::Find(const std::vector<std::string>& path) {
    // The const_cast is sound here because the object reached through the non-const this is itself
    // non-const.
    return const_cast<RegKey*>(std::as_const(*this).Find(path));
}

const RegValue* RegKey::FindValue(std::string_view valueName) const {
    const auto found = valueIndex.find(Folded(valueName));
    return found != valueIndex.end() ? &values[found->second] : nullptr;
}

void RegKey::SetValue(RegValue value) {
    // The index is given values.size() before the push, which is exactly the place the new value
    // takes.
    const auto [place, added] = valueIndex.try_emplace(Folded(value.Name), values.size());
    if (added) {
        values.push_back(std::move(value));
        return;
    }
    // Only the type and data are replaced, so the value keeps its place and its first name's case.
    RegValue& stored = values[place->second];
    stored.Type = value.Type;
    stored.Data = std::move(value.Data);
}
