/*
 * Reads and writes the REGEDIT4 text of one registry root's tree. Parsing splits the text into
 * lines and walks them once, keeping the key of the latest section as the target of value lines;
 * hex data that ends in a backslash pulls in the following lines by moving the shared line index,
 * so the main loop resumes after them and errors name the right line. Each error goes through
 * Fail, which throws with the line number counted from 1. Writing walks the tree depth-first, one
 * section per key, and picks for each value the quoted, dword or hex form that reading turns back
 * into the same type and bytes.
 */
#include "platform/RegFile.h"

#include "platform/PlatformError.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view Header = "REGEDIT4";
// The widest a line of hex data may grow, counting the backslash that continues it; a line always
// takes at least one byte, so a long value name can push a first line past it.
constexpr std::size_t WrapColumn = 80;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// At most eight digits, so the number always fits 32 bits: "ffffffff" gives 4294967295, while nine
// digits are refused rather than wrapped.
std::optional<std::uint32_t> ParseHexNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t number = 0;
    for (char c : digits) {
        int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return number;
}

/// Text of the file quoted in an error message, cut short so that a damaged file of any size
/// gives a message that can be shown.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t shown = 60;
    return text.size() <= shown ? std::string(text) : std::string(text.substr(0, shown)) + "...";
}

/// Splits the text into lines without their line ends, CR LF or LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // A last line with no line end is kept, and a text ending in a line end gives no empty last
    // line, so "a\nb\n" gives two lines.
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

class Parser {
public:
    Parser(std::string_view text, std::string_view rootName, const std::string& fileName)
        : lines(SplitLines(text)), rootName(rootName), fileName(fileName) {}

    RegKey Parse() {
        RegKey root;
        RegKey* key = nullptr;
        bool headerSeen = false;
        // The loop runs on the member lineIndex, which HexBytes moves past continued lines and
        // Fail reports.
        for (lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
            std::string_view line = TrimRight(TrimLeft(lines[lineIndex]));
            // Blank and comment lines are skipped before the header too, so a file may open with
            // comments; a file of nothing else gives an empty root.
            if (line.empty() || line.front() == ';')
                continue;
            // The first line that is neither blank nor a comment must be the header exactly.
            if (!headerSeen) {
                if (line != Header)
                    Fail("the file does not begin with \"REGEDIT4\"");
                headerSeen = true;
            } else if (line.front() == '[') {
                // Later value lines go to this key until the next section.
                key = &SectionKey(root, line);
            } else {
                if (!key)
                    Fail("a value stands before the first [key] line");
                key->SetValue(ValueLine(line));
            }
        }
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& reason) const {
        throw ERegistryException("Damaged registry file " + fileName + ", line " +
                                 std::to_string(lineIndex + 1) + ": " + reason);
    }

    RegKey& SectionKey(RegKey& root, std::string_view line) {
        if (line.back() != ']')
            Fail("a [key] line does not end with \"]\"");
        // The brackets are dropped: "[HKEY_CURRENT_USER\Software]" gives the path
        // "HKEY_CURRENT_USER\Software" and the root part "HKEY_CURRENT_USER".
        std::string_view path = line.substr(1, line.size() - 2);
        std::string_view rootPart = path.substr(0, path.find('\\'));
        if (!SameRegName(rootPart, rootName))
            Fail("the key [" + Excerpt(path) + "] does not lie under " + std::string(rootName));
        RegKey* key = &root;
        std::size_t depth = 0;
        // What follows the root part is either empty (the root itself) or starts with a backslash,
        // removed on each turn before the next name is cut off; so a doubled or final backslash
        // gives an empty name and fails.
        path.remove_prefix(rootPart.size());
        while (!path.empty()) {
            path.remove_prefix(1);
            std::string_view name = path.substr(0, path.find('\\'));
            if (name.empty())
                Fail("a key name in [" + Excerpt(line.substr(1, line.size() - 2)) + "] is empty");
            // Depth counts the names below the root: a section with MaxKeyDepth names passes, one
            // more fails.
            if (++depth > MaxKeyDepth)
                Fail("a key lies more than " + std::to_string(MaxKeyDepth) + " levels deep");
            key = &key->AddSubKey(name);
            path.remove_prefix(name.size());
        }
        return *key;
    }

    /// Reads a quoted text from the front of `rest`, undoing the \\ and \" escapes.
    std::string QuotedText(std::string_view& rest) {
        std::string text;
        // Skips the opening quote, which the caller has already seen.
        rest.remove_prefix(1);
        while (!rest.empty() && rest.front() != '"') {
            if (rest.front() == '\\') {
                if (rest.size() < 2 || (rest[1] != '\\' && rest[1] != '"'))
                    Fail("a backslash in quotes is not followed by \\ or \"");
                rest.remove_prefix(1);
            }
            text += rest.front();
            rest.remove_prefix(1);
        }
        if (rest.empty())
            Fail("a quoted text is not closed");
        rest.remove_prefix(1);
        return text;
    }

    RegValue ValueLine(std::string_view line) {
        RegValue value;
        std::string_view rest = line;
        // @ stands for the default value, whose name is left empty; FormatRegFile writes an empty
        // name back as @.
        if (rest.front() == '@')
            rest.remove_prefix(1);
        else if (rest.front() == '"')
            value.Name = QuotedText(rest);
        else
            Fail("expected a [key] line, \"name\"= or @=");
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=')
            Fail("expected \"=\" after the value name");
        rest = TrimLeft(rest.substr(1));
        if (!rest.empty() && rest.front() == '"') {
            value.Type = RegType::String;
            // A quoted text is kept as REG_SZ bytes with one closing zero byte: "ab" gives the
            // three bytes a, b, 0.
            value.Data = QuotedText(rest) + '\0';
            if (!TrimLeft(rest).empty())
                Fail("unexpected text after the quoted value");
        } else if (rest.starts_with("dword:")) {
            // Blanks may stand between "dword:" and the digits; none can follow them, since the
            // line was trimmed before. "dword:0000002a" gives 42.
            auto number = ParseHexNumber(TrimLeft(rest.substr(6)));
            if (!number)
                Fail("a dword needs 1 to 8 hex digits");
            value.Type = RegType::DWord;
            // Stored lowest byte first: 42 gives the bytes 2a 00 00 00.
            for (int i = 0; i < 4; ++i)
                value.Data += static_cast<char>((*number >> (8 * i)) & 0xff);
        } else if (rest.starts_with("hex:")) {
            value.Type = RegType::Binary;
            value.Data = HexBytes(rest.substr(4));
        } else if (rest.starts_with("hex(")) {
            std::size_t close = rest.find("):");
            // With no "):" the type digits are taken as empty and fail, so rest.substr(close + 2)
            // is reached only when the close was found; "hex(7):" gives type 7.
            auto type = ParseHexNumber(rest.substr(4, close == rest.npos ? 0 : close - 4));
            if (!type)
                Fail("expected hex(N): with a type number N in hex");
            value.Type = *type;
            value.Data = HexBytes(rest.substr(close + 2));
        } else {
            Fail("unknown kind of value (expected \"text\", dword:, hex: or hex(N):)");
        }
        return value;
    }

    /// Reads comma-separated hex bytes, following lines continued with a final backslash.
    std::string HexBytes(std::string_view first) {
        std::string list(first);
        std::size_t startLine = lineIndex;
        // A final backslash, blanks allowed after it, continues the data on the next line; each
        // following line is joined trimmed, so the comma ending one line separates its last byte
        // from the next line's first.
        while (!list.empty() && TrimRight(list).ends_with('\\')) {
            list = TrimRight(list);
            list.pop_back();
            if (++lineIndex == lines.size()) {
                // The error names the value's first line rather than a line past the end of the
                // file.
                lineIndex = startLine;
                Fail("the hex data is continued past the end of the file");
            }
            list += TrimRight(TrimLeft(lines[lineIndex]));
        }
        std::string bytes;
        std::string_view rest = TrimRight(TrimLeft(list));
        while (!rest.empty()) {
            std::size_t comma = rest.find(',');
            std::string_view item = TrimRight(TrimLeft(rest.substr(0, comma)));
            auto byte = ParseHexNumber(item);
            // Each item must be one or two hex digits; an empty item, as from two commas in a row,
            // fails too.
            if (!byte || item.size() > 2)
                Fail("\"" + Excerpt(item) + "\" is not a hex byte");
            bytes += static_cast<char>(*byte);
            rest.remove_prefix(comma == rest.npos ? rest.size() : comma + 1);
            // A comma with nothing after it is damage: "01,02," fails while "01,02" gives two
            // bytes.
            if (comma != std::string_view::npos && TrimLeft(rest).empty())
                Fail("the hex data ends with a comma");
        }
        return bytes;
    }

    // Views into the text given to the constructor, which must outlive the parser, as the file
    // name referred to below must.
    std::vector<std::string_view> lines;
    std::string_view rootName;
    const std::string& fileName;
    std::size_t lineIndex = 0;
};

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Escapes exactly the two characters QuotedText undoes, so a quoted name or text reads
        // back unchanged.
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

/// The text of a REG_SZ value that the quoted form keeps exactly: one zero byte at its end and
/// none before it, and no line breaks.
std::optional<std::string_view> QuotableText(const RegValue& value) {
    std::string_view data = value.Data;
    // Any other value, such as a REG_SZ with an inner zero or line break or with no closing zero,
    // is written in hex form so that its bytes come back exactly.
    if (value.Type != RegType::String || !data.ends_with('\0'))
        return std::nullopt;
    data.remove_suffix(1);
    if (data.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
        return std::nullopt;
    return data;
}

void AppendHexBytes(std::string& out, std::string line, std::string_view data) {
    static constexpr char Digits[] = "0123456789abcdef";
    bool lineHasBytes = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        auto byte = static_cast<unsigned char>(data[i]);
        // Each byte but the last carries its comma, so a wrap always falls after a comma and the
        // joined lines parse as one list.
        std::string item{Digits[byte >> 4], Digits[byte & 15]};
        if (i + 1 < data.size())
            item += ',';
        // Room is kept for the continuation backslash, as a registry export does.
        if (lineHasBytes && line.size() + item.size() + 1 > WrapColumn) {
            out += line + "\\\n";
            // Continuation lines are indented by two blanks, which ParseRegFile's trimming
            // removes.
            line = "  ";
        }
        line += item;
        lineHasBytes = true;
    }
    out += line + '\n';
}

void AppendValue(std::string& out, const RegValue& value) {
    std::string line = value.Name.empty() ? "@=" : Quoted(value.Name) + "=";
    if (auto text = QuotableText(value)) {
        out += line + Quoted(*text) + '\n';
    } else if (value.Type == RegType::DWord && value.Data.size() == 4) {
        std::uint32_t number = 0;
        // Rebuilt lowest byte first, undoing the parse: the bytes 2a 00 00 00 give dword:0000002a.
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<unsigned char>(value.Data[i]);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", number);
        out += line + "dword:" + digits + '\n';
    } else if (value.Type == RegType::Binary) {
        AppendHexBytes(out, line + "hex:", value.Data);
    } else {
        char type[16];
        std::snprintf(type, sizeof type, "hex(%x):", value.Type);
        AppendHexBytes(out, line + type, value.Data);
    }
}

void AppendKey(std::string& out, const RegKey& key, const std::string& path, bool isRoot) {
    // The root's own section is left out when it holds no values, but its sub-keys are still
    // written below it.
    if (!isRoot || !key.Values().empty()) {
        out += "[" + path + "]\n";
        for (const auto& value : key.Values())
            AppendValue(out, value);
        out += '\n';
    }
    // Each section path is built from the sub-key's own Name(), not from the folded name it is
    // stored under.
    for (const auto& [folded, subKey] : key.SubKeys())
        AppendKey(out, subKey, path + "\\" + subKey.Name(), false);
}

} // namespace

bool IsStorableValueName(std::string_view name) {
    return name.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

bool IsStorableKeyName(std::string_view name) {
    return !name.empty() && name.find('\\') == std::string_view::npos && IsStorableValueName(name);
}

RegKey ParseRegFile(std::string_view text, std::string_view rootName, const std::string& fileName) {
    return Parser(text, rootName, fileName).Parse();
}

std::string FormatRegFile(const RegKey& root, std::string_view rootName) {
    // The header and a blank line come first; an empty tree gives only these, which ParseRegFile
    // reads back as an empty root.
    std::string out = std::string(Header) + "\n\n";
    AppendKey(out, root, std::string(rootName), true);
    return out;
}
