/*
 * Shortens a path to fit a label by dropping its leading folders, and decodes raw file-system
 * bytes for display. MinimizeName repeatedly calls CutFirstFolder until the text fits. For
 * example, the folder part "/a/b/" becomes "/.../b/", then "/.../", then ".../", and then nothing,
 * leaving the bare name.
 */
#include "app/PathShortening.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>

namespace {

const QString Ellipsis = QStringLiteral(".../");

// Drops the first folder of `folder` (which ends in "/"), together with the ".../" that may
// already stand for folders dropped before; a leading "/" stays.
QString CutFirstFolder(QString folder) {
    if (folder == "/")
        return QString();
    const bool root = folder.startsWith('/');
    if (root)
        folder.remove(0, 1);
    if (folder.startsWith(Ellipsis))
        folder.remove(0, Ellipsis.size());
    const qsizetype slash = folder.indexOf('/');
    folder = slash < 0 ? QString() : Ellipsis + folder.mid(slash + 1);
    return root ? "/" + folder : folder;
}

} // namespace

QString MinimizeName(const QString& path, const QFontMetrics& metrics, int maxWidth) {
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    QString folder = path.left(nameStart);
    const QString name = path.mid(nameStart);
    QString result = path;
    while (!folder.isEmpty() && metrics.horizontalAdvance(result) > maxWidth) {
        // Without this case "/.../" would be cut to "/", showing "/name"; this way the root goes
        // before the last ".../".
        folder = folder == "/" + Ellipsis ? Ellipsis : CutFirstFolder(folder);
        result = folder + name;
    }
    return result;
}

void ShowShortened(QLabel* label, const std::string& path) {
    label->setText(
        MinimizeName(DisplayPath(path), label->fontMetrics(), label->contentsRect().width()));
}

QString DisplayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
