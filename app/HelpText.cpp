/*
 * Builds the help page from a fixed table of Latin-1 lines joined by line feeds.
 */
#include "app/HelpText.h"

#include <QStringList>

namespace {

const char* const HelpLines[] = {
    "   This Program change files from \"UNIX",
    "style\" to \"WINDOWS style\" and from \"WINDOWS",
    "style\" to \"UNIX style\". Search for Files is",
    "done Recursively.",
    "",
    "  In Windows Text Files, at END of the Line,",
    "are two characters :",
    " \"CR\"  =  C(arriage)R(eturn)",
    " \"LF\"  =  L(ine)F(eed)",
    "",
    "  In UNIX, only \"LF\" is used, not \"CR\".",
    "",
    "--------------------------------------------",
    "                 ATTENTION !",
    "--------------------------------------------",
    " Use Program ONLY with TEXT Type of Files,",
    "   NOT with Executable or Archive files !",
    "--------------------------------------------",
    "   Run this Program from Explorer, from",
    " \"Right-Click\" Menu on a Folder, and choose",
    "       \"Ostrel  Eolvert\"",
    "--------------------------------------------",
    // The last line is one blank, so that the text ends on an empty-looking line.
    " ",
};

} // namespace

QString HelpText() {
    QStringList lines;
    for (const char* line : HelpLines)
        lines.append(QString::fromLatin1(line));
    // join puts a feed only between lines, so the 23 lines give 22 feeds and no feed after the
    // last.
    return lines.join('\n');
}
