#pragma once

#include <QIcon>
#include <QSize>
#include <QWidget>

/// A picture shown at its own size in the middle of the control. It takes no clicks of its own:
/// they reach the control beneath it.
class TImage : public QWidget {
public:
    TImage(const QString& name, QWidget* parent);

    const QIcon& Picture() const { return picture; }
    /// Shows `newPicture`, drawn `size` pixels large.
    void SetPicture(const QIcon& newPicture, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon picture;
    QSize pictureSize;
};
