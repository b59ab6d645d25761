#include "devices/avisos.h"

#include "db/erros.h"
#include "ui/operador.h"

#include <QWidget>
#include <exception>

namespace korva::devices {

QWidget *janelaDe(QObject *componente)
{
    for (QObject *o = componente; o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    return nullptr;
}

void mostrarExcecaoAtual(QObject *contexto) noexcept
{
    try {
        try {
            throw;
        } catch (const Abortado &) {
        } catch (const Erro &e) {
            ui::erro(janelaDe(contexto), e.mensagem());
        } catch (const std::exception &e) {
            ui::erro(janelaDe(contexto), QString::fromLocal8Bit(e.what()));
        }
    } catch (...) {
        qWarning("korva: falha ao mostrar um erro do leitor");
    }
}

} // namespace korva::devices
