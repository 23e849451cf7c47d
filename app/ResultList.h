#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

/// The read-only list of modified files, one path a line. It keeps each path as the bytes it
/// was given, so that saving the list writes back exactly the names the file system knows.
class TResultList : public QPlainTextEdit {
public:
    TResultList(const QString& name, QWidget* parent);

    void Clear();
    /// Appends `path` as a new last line.
    void Add(const std::string& path);
    const std::vector<std::string>& Lines() const { return lines; }

private:
    std::vector<std::string> lines;
};
