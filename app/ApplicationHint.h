#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

/// The application's current hint: the status tip of the widget under the pointer or, when it
/// has none, of its nearest ancestor in the same window that has one; empty when none has. Over an
/// open menu it is therefore empty, since no menu item carries a hint. Follows the pointer through
/// the enter and leave events of every widget of the application.
class TApplicationHint : public QObject {
public:
    explicit TApplicationHint(QObject* parent = nullptr);

    const QString& Hint() const { return hint; }

    /// Called each time `Hint()` changes, and only then; unset, the change goes unannounced.
    std::function<void()> OnHint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointerNowOver(const QWidget* widget);

    QString hint;
};
