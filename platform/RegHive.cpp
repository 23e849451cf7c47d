#include "platform/RegHive.h"

#include <algorithm>
#include <utility>

namespace {

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NameLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
    });
}

auto LowerBound(auto& subKeys, std::string_view name) {
    return std::lower_bound(
        subKeys.begin(), subKeys.end(), name,
        [](const RegKey& key, std::string_view n) { return NameLess(key.Name(), n); });
}

} // namespace

bool SameRegName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

const RegKey* RegKey::FindSubKey(std::string_view subKeyName) const {
    auto it = LowerBound(subKeys, subKeyName);
    return it != subKeys.end() && SameRegName(it->name, subKeyName) ? &*it : nullptr;
}

RegKey& RegKey::AddSubKey(std::string_view subKeyName) {
    auto it = LowerBound(subKeys, subKeyName);
    if (it != subKeys.end() && SameRegName(it->name, subKeyName))
        return *it;
    return *subKeys.insert(it, RegKey(std::string(subKeyName)));
}

bool RegKey::RemoveSubKey(std::string_view subKeyName) {
    auto it = LowerBound(subKeys, subKeyName);
    if (it == subKeys.end() || !SameRegName(it->name, subKeyName))
        return false;
    subKeys.erase(it);
    return true;
}

const RegKey* RegKey::Find(const std::vector<std::string>& path) const {
    const RegKey* key = this;
    for (const auto& part : path)
        if (!(key = key->FindSubKey(part)))
            return nullptr;
    return key;
}

RegKey* RegKey::Find(const std::vector<std::string>& path) {
    return const_cast<RegKey*>(std::as_const(*this).Find(path));
}

const RegValue* RegKey::FindValue(std::string_view valueName) const {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const RegValue& v) { return SameRegName(v.Name, valueName); });
    return it != values.end() ? &*it : nullptr;
}

void RegKey::SetValue(RegValue value) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const RegValue& v) { return SameRegName(v.Name, value.Name); });
    if (it == values.end()) {
        values.push_back(std::move(value));
        return;
    }
    it->Type = value.Type;
    it->Data = std::move(value.Data);
}
