#pragma once

#include <QString>
#include <QWidget>

/// A panel: up to two one-pixel bevels around a face that shows a centred caption. Its contents
/// margins are its bevels, so a layout inside fills what the bevels leave.
class TPanel : public QWidget {
    Q_OBJECT

public:
    enum class Bevel { None, Raised, Lowered };

    TPanel(const QString& name, QWidget* parent);

    /// Sets the edges drawn around the face, outer first; the margins follow them.
    void SetBevels(Bevel outer, Bevel inner);
    const QString& Caption() const { return caption; }
    void SetCaption(const QString& text);

signals:
    /// A left-button click that was released over the panel.
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Bevel outerBevel = Bevel::Raised;
    Bevel innerBevel = Bevel::None;
    QString caption;
    bool pressed = false;
};
