#include "app/ResultList.h"

#include "app/PathShortening.h"

TResultList::TResultList(const QString& name, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(name);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TResultList::Clear() {
    lines.clear();
    clear();
}

void TResultList::Add(const std::string& path) {
    lines.push_back(path);
    appendPlainText(DisplayPath(path));
    // The view follows the new line, but at its start: that is where paths differ.
    moveCursor(QTextCursor::End);
    moveCursor(QTextCursor::StartOfBlock);
}
