#pragma once

#include <QObject>
#include <QString>
#include <functional>

/// The application's current hint. At each idle moment of the program, when its event loop is
/// about to wait for the user, it becomes the status tip of the widget under the pointer or, when
/// that widget has none, of its nearest ancestor in the same window that has one; it is empty when
/// none has, when the pointer is over no window of the program, and while a menu is open (no menu
/// item carries a hint).
///
/// It stands still between idle moments: while a command runs, including the moments at which a
/// run lets events through, and while a modal box or dialog waits for its answer.
class TApplicationHint : public QObject {
public:
    explicit TApplicationHint(QObject* parent = nullptr);

    const QString& Hint() const { return hint; }

    /// Called each time `Hint()` changes, and only then; unset, the change goes unannounced.
    std::function<void()> OnHint;

private:
    void Idle();

    QString hint;
};
