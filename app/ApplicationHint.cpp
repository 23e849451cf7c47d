#include "app/ApplicationHint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TApplicationHint::TApplicationHint(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool TApplicationHint::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    // Qt sends every leave before the enters of one pointer move, innermost widget first, and
    // then the enters outermost first: after the last of them the pointer is over the widget
    // entered last, or over the parent of the widget left last.
    if (event->type() == QEvent::Enter)
        PointerNowOver(widget);
    else if (event->type() == QEvent::Leave)
        PointerNowOver(widget->isWindow() ? nullptr : widget->parentWidget());
    return false;
}

void TApplicationHint::PointerNowOver(const QWidget* widget) {
    QString current;
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        current = widget->statusTip();
        if (!current.isEmpty())
            break;
    }
    if (current == hint)
        return;
    hint = current;
    if (OnHint)
        OnHint();
}
