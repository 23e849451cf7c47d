#pragma once

#include <QString>
#include <QWidget>

/// A group frame: an etched rectangle whose top edge runs through the middle of the caption,
/// which sits on it eight pixels from the left. Children are placed freely inside.
class TGroupBox : public QWidget {
public:
    TGroupBox(const QString& name, const QString& caption, QWidget* parent);

    const QString& Caption() const { return caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption;
};
