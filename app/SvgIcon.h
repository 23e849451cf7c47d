#pragma once

class QIcon;
class QString;

/// An icon drawn from the SVG picture at `path` (a file or a resource) at the size and resolution
/// it is asked for, so that it stays sharp on a screen of any scale. Every mode and state shows
/// the picture as it is.
QIcon SvgIcon(const QString& path);
