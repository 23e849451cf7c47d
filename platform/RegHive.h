#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// Registry value types, numbered as the registry numbers them; any other number may be met too.
namespace RegType {
constexpr std::uint32_t None = 0;
constexpr std::uint32_t String = 1;       // REG_SZ
constexpr std::uint32_t ExpandString = 2; // REG_EXPAND_SZ
constexpr std::uint32_t Binary = 3;       // REG_BINARY
constexpr std::uint32_t DWord = 4;        // REG_DWORD, little-endian
} // namespace RegType

/// True when two key or value names are equal regardless of letter case (ASCII letters only, so
/// names in any 8-bit encoding compare byte for byte otherwise).
bool SameRegName(std::string_view a, std::string_view b);

/// One typed value: its name (empty for the default value), its type number and its raw bytes.
struct RegValue {
    std::string Name;
    std::uint32_t Type = RegType::None;
    std::string Data;

    friend bool operator==(const RegValue&, const RegValue&) = default;
};

/// A key with its values and sub-keys: the tree of one registry root held in memory. Sub-keys are
/// kept ordered by name regardless of case, values in the order they were first set, so that a
/// hive is always written in the same order. Finding, adding and setting take logarithmic time,
/// so that a large hive is read in time proportional to its size.
class RegKey {
public:
    /// The sub-keys, each under its name folded to lower case, in the order of those names.
    using SubKeyMap = std::map<std::string, RegKey, std::less<>>;

    RegKey() = default;
    explicit RegKey(std::string name) : name(std::move(name)) {}

    /// The name as it was given when the key was created.
    const std::string& Name() const { return name; }
    const std::vector<RegValue>& Values() const { return values; }
    const SubKeyMap& SubKeys() const { return subKeys; }

    /// The sub-key of that name, or null.
    const RegKey* FindSubKey(std::string_view subKeyName) const;
    /// The sub-key of that name, created with the case given when missing.
    RegKey& AddSubKey(std::string_view subKeyName);
    /// Removes the sub-key of that name with everything below it; false when there is none.
    bool RemoveSubKey(std::string_view subKeyName);

    /// The key at `path` (names from this key down), or null when any of them is missing.
    const RegKey* Find(const std::vector<std::string>& path) const;
    RegKey* Find(const std::vector<std::string>& path);

    /// The value of that name, or null.
    const RegValue* FindValue(std::string_view valueName) const;
    /// Sets a value; an existing value of that name keeps its place and its name's case.
    void SetValue(RegValue value);

    friend bool operator==(const RegKey&, const RegKey&) = default;

private:
    std::string name;
    std::vector<RegValue> values;
    // The place in `values` of each value, under its name folded to lower case.
    std::map<std::string, std::size_t, std::less<>> valueIndex;
    SubKeyMap subKeys;
};
