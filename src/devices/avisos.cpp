/*
 * Walks up the parent chain to the first widget and returns its window, or null.
 */
#include "devices/avisos.h"

#include <QWidget>

namespace korva::devices {

QWidget *janelaDe(QObject *componente)
{
    for (QObject *o = componente; o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    return nullptr;
}

} // namespace korva::devices
