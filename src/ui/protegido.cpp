#include "ui/protegido.h"

#include "db/erros.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <exception>

namespace korva::ui {

static void mostra(QWidget *pai, const QString &texto) noexcept
{
    try {
        erro(pai, texto);
    } catch (...) {
        // Showing the box failed too: nothing more can be done from here.
    }
}

bool protegido(QWidget *pai, const std::function<void()> &f) noexcept
{
    try {
        f();
        return true;
    } catch (const Abortado &) {
        // The message (if any) was shown before the abort.
    } catch (const Erro &e) {
        mostra(pai, e.mensagem());
    } catch (const std::exception &e) {
        mostra(pai, QString::fromUtf8(e.what()));
    } catch (...) {
        mostra(pai, QStringLiteral("Erro inesperado."));
    }
    return false;
}

CursorEspera::CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }

CursorEspera::~CursorEspera() { QApplication::restoreOverrideCursor(); }

} // namespace korva::ui
