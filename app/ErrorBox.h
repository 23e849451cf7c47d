#pragma once

class QString;
class QWidget;

/// The application's error report: a modal message box with the error icon and an OK button.
class TErrorBox {
public:
    virtual ~TErrorBox() = default;

    /// Shows `text` under `caption` over `owner` (none while the window is not yet shown) and
    /// returns when the user has dismissed it.
    virtual void Show(QWidget* owner, const QString& caption, const QString& text);
};
