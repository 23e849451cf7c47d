#include "platform/FileManagerEntryTexts.h"

#include "platform/DesktopExec.h"

namespace {

const std::string entryName = "Ostrel Eolvert";
const std::string comment = "Change the line endings of text files";
const std::string heading = "# Written by Eolvert for its context-menu entries; rewritten when "
                            "they change.\n";

/// Every character of `text` that equals `from` written as `to`.
std::string Replaced(const std::string& text, char from, const std::string& to) {
    std::string result;
    for (const char c : text) {
        if (c == from)
            result += to;
        else
            result += c;
    }
    return result;
}

/// `value` as a string value of a key file, whose reader takes a backslash as an escape.
std::string KeyFileString(const std::string& value) {
    return Replaced(value, '\\', "\\\\");
}

std::string NemoCommand(const std::string& program) {
    if (program.find('%') == std::string::npos)
        return ShellWord(program) + " %F";
    // Nemo stops expanding its codes at the first "%" that is none of them. printf gives the
    // program path back from a format in which "\045" stands for each "%".
    const std::string format = Replaced(Replaced(program, '\\', "\\\\"), '%', "\\045");
    return "sh -c 'exec \"$(printf \"$0\")\" \"$1\"' " + ShellWord(format) + " %F";
}

} // namespace

std::string ShellWord(const std::string& text) {
    return "'" + Replaced(text, '\'', "'\\''") + "'";
}

// KDE's own examples say Type=Service, which the desktop entry rules do not define for these keys;
// KDE reads the actions and MIME types whatever the type, so the file stays a valid application.
// Its MimeType only filters the menu: KDE reads no service menu as an application.
std::string ServiceMenuText(const std::string& program, const std::string& mimeTypes) {
    const std::string exec = *DesktopExecArgument(program) + " %f";
    return heading + "[Desktop Entry]\nType=Application\nName=" + entryName + "\nExec=" + exec +
           "\nIcon=eolvert\nMimeType=" + mimeTypes +
           "\nActions=eolvert;\nX-KDE-Priority=TopLevel\n" + ManagedMark +
           "\n\n[Desktop Action eolvert]\nName=" + entryName + "\nIcon=eolvert\nExec=" + exec +
           "\n";
}

std::string NemoActionText(const std::string& program, const std::string& mimeTypes) {
    return heading + "[Nemo Action]\nActive=true\nName=" + entryName + "\nComment=" + comment +
           "\nIcon-Name=eolvert\nSelection=s\nMimetypes=" + mimeTypes +
           "\nQuote=double\nExec=" + KeyFileString(NemoCommand(program)) + "\n" + ManagedMark +
           "\n";
}

// Parameters are expanded before the command line is split: "%%" gives "%", and "%f" gives the
// chosen path already quoted for the split.
std::string FileManagerActionText(const std::string& program, const std::string& mimeTypes) {
    const std::string command = Replaced(ShellWord(program), '%', "%%") + " %f";
    return heading + "[Desktop Entry]\nType=Action\nName=" + entryName + "\nTooltip=" + comment +
           "\nIcon=eolvert\nProfiles=eolvert;\n" + ManagedMark +
           "\n\n[X-Action-Profile eolvert]\nMimeTypes=" + mimeTypes +
           "\nSelectionCount==1\nExec=" + KeyFileString(command) + "\n";
}

std::string NautilusScriptText(const std::string& program) {
    return "#!/bin/sh\n" + heading + "# " + ManagedMark + "\n" +
           R"(# Nautilus runs this in the folder it shows, with the chosen items as arguments: names
# relative to that folder, or addresses for items that are not local files.
refuse() {
    zenity --error --title='Ostrel Eolvert' --text="$1" 2>/dev/null ||
        notify-send 'Ostrel Eolvert' "$1" 2>/dev/null ||
        printf '%s\n' "$1" >&2
    exit 1
}
[ "$#" -eq 1 ] || refuse 'Ostrel Eolvert opens one folder or one file at a time.'
case $1 in
/*) target=$1 ;;
*://*) refuse 'Ostrel Eolvert opens only folders and files on this computer.' ;;
*) target=$PWD/$1 ;;
esac
exec )" + ShellWord(program) +
           " \"$target\"\n";
}
