#pragma once

#include <QAbstractButton>

/// A flat button with its caption and, to the right of it, a glyph, centred together. It shows
/// a raised edge while the pointer is over it and a lowered one while it is held down.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT

public:
    TSpeedButton(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
