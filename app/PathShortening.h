#pragma once

#include <QString>
#include <string>

class QFontMetrics;
class QLabel;

/// `path` shortened until it is at most `maxWidth` pixels wide in `metrics`: the leading folders
/// are dropped one at a time, "/.../" standing for them ("/.../c/name"); when none is left the
/// root goes too (".../name"), and last the ".../" as well. The bare file name is returned even
/// when it does not fit. A path that fits is returned unchanged.
QString MinimizeName(const QString& path, const QFontMetrics& metrics, int maxWidth);

/// Shows `path` (raw bytes, decoded only for display) in `label`, shortened to the label's current
/// width in its own font.
void ShowShortened(QLabel* label, const std::string& path);

/// `path`, raw bytes from the file system, as text for the screen.
QString DisplayPath(const std::string& path);
