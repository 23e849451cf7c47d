#include "app/ApplicationHint.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {

QString HintOfWidgetUnderPointer() {
    if (QApplication::activePopupWidget())
        return {};
    for (const QWidget* widget = QApplication::widgetAt(QCursor::pos()); widget;
         widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (!widget->statusTip().isEmpty())
            return widget->statusTip();
    }
    return {};
}

} // namespace

TApplicationHint::TApplicationHint(QObject* parent) : QObject(parent) {
    // The dispatcher announces every wait for events, in the program's own loop and in the loop of
    // each modal box; moments at which a run lets waiting events through are no wait.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TApplicationHint::Idle);
}

void TApplicationHint::Idle() {
    // A modal box waits for its answer in a loop of its own, across which the hint stands still.
    if (QApplication::activeModalWidget())
        return;
    const QString current = HintOfWidgetUnderPointer();
    if (current == hint)
        return;
    hint = current;
    if (OnHint)
        OnHint();
}
