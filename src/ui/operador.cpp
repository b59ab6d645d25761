/*
 * Sends every standard box and text prompt either to a real Qt dialog or, while TesteDialogos is
 * active, to a recorder. The recorder appends each dialog to a list, calls an optional observer
 * and takes the next queued answer. This state lives in file-level globals shared by every caller.
 * Texts shown for real pass through textoExibicao first.
 */
#include "ui/operador.h"

#include <QInputDialog>
#include <QMessageBox>

namespace korva::ui {

namespace {
bool g_ativo = false;
QList<QVariant> g_respostas;
QList<DialogoMostrado> g_mostrados;
std::function<void(const DialogoMostrado &)> g_observador;
} // namespace

void TesteDialogos::aoMostrar(std::function<void(const DialogoMostrado &)> observador) { g_observador = std::move(observador); }

void TesteDialogos::ativar(bool ativo)
{
    g_ativo = ativo;
    // Switching the hook either way drops the observer and both lists, so a test starts from
    // nothing.
    g_observador = nullptr;
    limpar();
}

bool TesteDialogos::ativo() { return g_ativo; }

void TesteDialogos::proximaResposta(const QVariant &resposta) { g_respostas.append(resposta); }

QVariant TesteDialogos::responder(const DialogoMostrado &d)
{
    g_mostrados.append(d);
    if (g_observador)
        g_observador(d);
    // An empty queue answers with an invalid variant, and each caller reads that as its own
    // default.
    return g_respostas.isEmpty() ? QVariant() : g_respostas.takeFirst();
}

QList<DialogoMostrado> TesteDialogos::mostrados() { return g_mostrados; }

QString TesteDialogos::ultimoTexto() { return g_mostrados.isEmpty() ? QString() : g_mostrados.last().texto; }

void TesteDialogos::limpar()
{
    g_respostas.clear();
    g_mostrados.clear();
}

static void caixa(QWidget *pai, QMessageBox::Icon icone, const char *tipo, const QString &texto, const QString &titulo)
{
    if (TesteDialogos::ativo()) {
        TesteDialogos::responder({QString::fromLatin1(tipo), titulo, texto, 0});
        return;
    }
    QMessageBox box(icone, titulo, textoExibicao(texto), QMessageBox::Ok, pai);
    box.exec();
}

void erro(QWidget *pai, const QString &texto, const QString &titulo) { caixa(pai, QMessageBox::Critical, "erro", texto, titulo); }
void aviso(QWidget *pai, const QString &texto, const QString &titulo) { caixa(pai, QMessageBox::Warning, "aviso", texto, titulo); }
void informacao(QWidget *pai, const QString &texto, const QString &titulo)
{
    caixa(pai, QMessageBox::Information, "informacao", texto, titulo);
}

bool pergunta(QWidget *pai, const QString &texto, const QString &titulo)
{
    if (TesteDialogos::ativo()) {
        const QVariant r = TesteDialogos::responder({QStringLiteral("pergunta"), titulo, texto, 0});
        // An invalid answer counts as OK, so an unanswered question is confirmed; a queued false
        // cancels it.
        return !r.isValid() || r.toBool();
    }
    QMessageBox box(QMessageBox::Question, titulo, textoExibicao(texto), QMessageBox::Ok | QMessageBox::Cancel, pai);
    return box.exec() == QMessageBox::Ok;
}

bool entradaTexto(QWidget *pai, const QString &titulo, const QString &rotulo, QString &resposta)
{
    if (TesteDialogos::ativo()) {
        const QVariant r = TesteDialogos::responder({QStringLiteral("entrada"), titulo, rotulo, 0});
        // Unlike pergunta, an invalid answer here means cancel, and resposta is left untouched.
        if (!r.isValid())
            return false;
        resposta = r.toString();
        return true;
    }
    QInputDialog d(pai);
    d.setWindowTitle(titulo);
    d.setLabelText(rotulo);
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    if (d.exec() != QDialog::Accepted)
        return false;
    resposta = d.textValue();
    return true;
}

QString textoExibicao(const QString &texto)
{
    QString t = texto;
    // CR LF is replaced first so that it becomes one break, not two: "a\r\nb" gives "a\nb", where
    // the lone-CR pass alone would give "a\n\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

} // namespace korva::ui
